// The rain of the screensaver view on its own: the grid, the placing of characters, the
// Symbol characters, and the steps of a tick, cell by cell on small grids.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Random.h"
#include "views/MatrixRain.h"
#include "views/SymbolCodes.h"

namespace tolvane::views {
namespace {

TEST(RainGrid, CountsDivideTheScreenInTwipsByTheCellAndBy15) {
    struct Case {
        std::int64_t widthTwips, heightTwips;
        std::int32_t columns, rows;
    };
    const Case cases[] = {
        {1920 * 15, 1080 * 15, 161, 73},  // the usual 15 twips to a pixel
        {1920 * 12, 1080 * 12, 129, 58},  // a larger display scale: the rain covers less
        {1280 * 15, 1024 * 15, 107, 69},
        {179, 224, 1, 1},  // less than one cell: still one column and one row
        {180, 225, 2, 2},  // exactly one cell
    };
    for (const Case& c : cases) {
        const RainGrid g = rainGridOf(c.widthTwips, c.heightTwips);
        EXPECT_EQ(g.columns, c.columns) << c.widthTwips;
        EXPECT_EQ(g.rows, c.rows) << c.heightTwips;
    }
}

TEST(RainGrid, SetUpPlacesTheLastCellJustOutsideA1080pScreen) {
    MatrixRain rain;
    rain.setUp(rainGridOf(1920 * 15, 1080 * 15));
    EXPECT_TRUE(rain.MatrixReady);
    ASSERT_EQ(rain.ColumnLeft.size(), 161u);
    ASSERT_EQ(rain.RowTop.size(), 73u);
    EXPECT_EQ(rain.ColumnLeft[1], 12);
    EXPECT_EQ(rain.ColumnLeft.back(), 1920);
    EXPECT_EQ(rain.RowTop[1], 15);
    EXPECT_EQ(rain.RowTop.back(), 1080);
    EXPECT_EQ(std::set<int>(rain.ColumnGlyph.begin(), rain.ColumnGlyph.end()), std::set<int>{-1});
    EXPECT_EQ(std::set<int>(rain.ColumnHeadRow.begin(), rain.ColumnHeadRow.end()),
              std::set<int>{0});
    EXPECT_EQ(std::set<int>(rain.ColumnDropping.begin(), rain.ColumnDropping.end()),
              std::set<int>{0});
}

TEST(RainGrid, AtAScaleOf12TwipsTheRainCoversTheLeft1548Pixels) {
    MatrixRain rain;
    rain.setUp(rainGridOf(1920 * 12, 1080 * 12));
    EXPECT_EQ(rain.ColumnLeft.back() + kCellWidth, 1548);
}

TEST(CharacterOffset, CentresTheRoundedWidthHalvingTowardZero) {
    const std::pair<double, int> cases[] = {
        {0.0, 6},  {8.19, 2},  {7.5, 2},   // 7.5 rounds to 8
        {6.5, 3},  {9.0, 1},   {12.0, 0},  // 6.5 rounds to 6; (12 - 9) / 2 is 1
        {13.0, 0}, {14.6, -1}, {11.5, 0},  // -1 / 2 is 0; -3 / 2 is -1; 11.5 rounds to 12
    };
    for (auto [width, offset] : cases) EXPECT_EQ(characterOffset(width), offset) << width;
}

TEST(SymbolCharacters, CodesShowGreekLettersAndMathematicalSigns) {
    const std::pair<int, char16_t> cases[] = {
        {33, u'!'},      {34, u'\u2200'}, {36, u'\u2203'},  {45, u'\u2212'},  {48, u'0'},
        {64, u'\u2245'}, {65, u'\u0391'}, {68, u'\u0394'},  {87, u'\u03A9'},  {90, u'\u0396'},
        {92, u'\u2234'}, {97, u'\u03B1'}, {109, u'\u03BC'}, {122, u'\u03B6'}, {126, u'\u223C'},
    };
    for (auto [code, ch] : cases) EXPECT_EQ(symbolCharacter(code), QChar(ch)) << code;
    for (int code : {0, 32, 127, 255, -1}) EXPECT_TRUE(symbolCharacter(code).isNull()) << code;
    std::set<char16_t> seen;
    for (int code = 33; code <= 126; ++code) {
        ASSERT_FALSE(symbolCharacter(code).isNull()) << code;
        seen.insert(symbolCharacter(code).unicode());
    }
    EXPECT_EQ(seen.size(), 94u);  // no two codes show the same character
    for (int code : {'A', 'Z', 'a', 'z', 'J', 'V', 'j', 'v'})
        EXPECT_EQ(symbolCharacter(code).script(), QChar::Script_Greek) << code;
}

// A canvas that keeps what each cell shows, and what each tick did.
class CellCanvas : public RainCanvas {
  public:
    struct Cell {
        int code = 0;  // 0: empty
        ui::Color colour = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    void eraseCell(int left, int top) override {
        cells[{left / kCellWidth, top / kCellHeight}] = Cell{};
        ops.push_back("erase " + where(left, top));
    }
    void printCharacter(int left, int top, int code, ui::Color colour) override {
        if (code != 0) cells[{left / kCellWidth, top / kCellHeight}] = Cell{code, colour};
        ops.push_back("print " + std::to_string(code) + " " + colourName(colour) + " " +
                      where(left, top));
    }
    Cell at(int column, int row) const {
        auto it = cells.find({column, row});
        return it == cells.end() ? Cell{} : it->second;
    }
    std::vector<std::string> takeOps() { return std::exchange(ops, {}); }

    std::map<std::pair<int, int>, Cell> cells;
    std::vector<std::string> ops;

  private:
    static std::string where(int left, int top) {
        return std::to_string(left / kCellWidth) + "," + std::to_string(top / kCellHeight);
    }
    static std::string colourName(ui::Color c) {
        switch (c) {
            case kHeadColor:
                return "head";
            case kTrailBright:
                return "bright";
            case kTrailDim:
                return "dim";
            case kTrailDark:
                return "dark";
            default:
                return "?";
        }
    }
};

// Numbers handed out in order; running out is a failure.
struct Script {
    std::deque<double> values;
    MatrixRain::Random random() {
        return [this] {
            if (values.empty()) {
                ADD_FAILURE() << "the rain asked for more numbers than scripted";
                return 0.5;
            }
            const double r = values.front();
            values.pop_front();
            return r;
        };
    }
};

using Cell = CellCanvas::Cell;
using Ops = std::vector<std::string>;

// Column 0 of a 2 x 4 grid lives one pass; column 1 stays idle (0.5 gives 51 each time).
TEST(RainStep, AColumnGoesFromIdleToBlankHeadToDropToTrailToTheBottom) {
    MatrixRain rain;
    rain.setUp(RainGrid{2, 4});
    CellCanvas canvas;
    Script s;
    auto tick = [&](std::initializer_list<double> column0) {
        s.values.assign(column0);
        s.values.push_back(0.5);  // column 1: stays idle
        rain.step(s.random(), canvas);
        EXPECT_TRUE(s.values.empty()) << "numbers left over";
        return canvas.takeOps();
    };

    // Idle: 0.02 gives 3, below 4: the column wakes with a blank head at row 0, drawing
    // nothing and not moving yet.
    EXPECT_EQ(tick({0.02}), Ops{});
    EXPECT_EQ(rain.ColumnGlyph[0], 0);
    EXPECT_EQ(rain.ColumnHeadRow[0], 0);
    EXPECT_EQ(rain.ColumnGlyph[1], -1);

    // Blank head at row 0: erases it; 51 starts no drop; the head moves to row 1.
    EXPECT_EQ(tick({0.5}), (Ops{"erase 0,0"}));
    EXPECT_EQ(rain.ColumnHeadRow[0], 1);

    // Blank head at row 1: erases it, prints "code 0" above (nothing); 6 starts a drop (code
    // 80 from 0.5: 79.5 to the even 80) that begins at row 0 on the next tick.
    EXPECT_EQ(tick({0.1, 0.05, 0.5}), (Ops{"erase 0,1", "print 0 bright 0,0"}));
    EXPECT_EQ(rain.ColumnDropping[0], 1);
    EXPECT_EQ(rain.ColumnGlyph[0], 80);
    EXPECT_EQ(rain.ColumnHeadRow[0], 0);

    // The drop's head at row 0: 51 keeps it going, 0.0 gives code 33 in the head colour.
    EXPECT_EQ(tick({0.5, 0.0}), (Ops{"erase 0,0", "print 33 head 0,0"}));
    EXPECT_EQ(canvas.at(0, 0), (Cell{33, kHeadColor}));

    // Row 1: 41 turns row 0 dim; 91 goes on; 0.99 gives code 125 (125.07).
    EXPECT_EQ(tick({0.4, 0.9, 0.99}), (Ops{"erase 0,1", "print 33 dim 0,0", "print 125 head 0,1"}));
    EXPECT_EQ(canvas.at(0, 0), (Cell{33, kTrailDim}));
    EXPECT_EQ(canvas.at(0, 1), (Cell{125, kHeadColor}));

    // Row 2: 71 turns row 1 dark; 2 ends the drop: the head runs on blank.
    EXPECT_EQ(tick({0.7, 0.01}), (Ops{"erase 0,2", "print 125 dark 0,1"}));
    EXPECT_EQ(rain.ColumnGlyph[0], 0);
    EXPECT_EQ(canvas.at(0, 1), (Cell{125, kTrailDark}));
    EXPECT_EQ(canvas.at(0, 2), Cell{});

    // Row 3, the last: 21 picks the bright shade for "code 0"; 6 would start a drop, but
    // this pass has had one. The pass is over: the column rests at row 0.
    EXPECT_EQ(tick({0.2, 0.05}), (Ops{"erase 0,3", "print 0 bright 0,2"}));
    EXPECT_EQ(rain.ColumnGlyph[0], -1);
    EXPECT_EQ(rain.ColumnHeadRow[0], 0);
    EXPECT_EQ(rain.ColumnDropping[0], 0);

    // Idle again (51): nothing drawn. The trail stays until a later pass runs over it.
    EXPECT_EQ(tick({0.5}), Ops{});
    EXPECT_EQ(canvas.at(0, 0), (Cell{33, kTrailDim}));
    EXPECT_EQ(canvas.at(0, 1), (Cell{125, kTrailDark}));
    for (int row = 0; row < 4; ++row) EXPECT_EQ(canvas.at(1, row), Cell{}) << row;
}

TEST(RainStep, TrailShadeFollowsTheThirds) {
    const std::pair<double, ui::Color> cases[] = {
        {0.0, kTrailBright}, {0.31, kTrailBright},  // 1 and 32
        {0.32, kTrailDim},   {0.64, kTrailDim},     // 33 and 65
        {0.65, kTrailDark},  {0.999, kTrailDark},   // 66 and 101
    };
    for (auto [r, colour] : cases) {
        MatrixRain rain;
        rain.setUp(RainGrid{1, 5});
        rain.ColumnGlyph[0] = 40;  // a drop whose head is at row 2
        rain.ColumnHeadRow[0] = 2;
        CellCanvas canvas;
        Script s{{r, 0.5, 0.5}};
        rain.step(s.random(), canvas);
        EXPECT_EQ(canvas.at(0, 1), (Cell{40, colour})) << r;
    }
}

// With the program's generator: every tick keeps to the rules, whatever the numbers.
TEST(RainStep, OnASeededGeneratorEveryTickTouchesAtMostTwoCellsPerColumn) {
    RandomGenerator gen;
    gen.rnd(-3);
    MatrixRain rain;
    rain.setUp(RainGrid{6, 8});
    CellCanvas canvas;
    int passesEnded = 0, dropsStarted = 0;
    for (int t = 0; t < 3000; ++t) {
        const MatrixRain before = rain;
        rain.step([&] { return gen.rnd(); }, canvas);
        // Group the tick's operations by column.
        std::map<int, std::vector<std::string>> byColumn;
        for (const std::string& op : canvas.takeOps()) {
            const auto comma = op.rfind(',');
            const auto space = op.rfind(' ', comma);
            byColumn[std::stoi(op.substr(space + 1, comma - space - 1))].push_back(op);
        }
        for (int i = 0; i < 6; ++i) {
            const int h = before.ColumnHeadRow[i];
            const auto& ops = byColumn[i];
            if (before.ColumnGlyph[i] == -1) {
                EXPECT_TRUE(ops.empty()) << "an idle column draws nothing";
                EXPECT_EQ(rain.ColumnHeadRow[i], 0);
                continue;
            }
            ASSERT_FALSE(ops.empty());
            EXPECT_EQ(ops[0], "erase " + std::to_string(i) + "," + std::to_string(h));
            std::set<int> rows;
            for (const std::string& op : ops) rows.insert(std::stoi(op.substr(op.rfind(',') + 1)));
            EXPECT_LE(rows.size(), 2u);
            for (int row : rows) EXPECT_TRUE(row == h || row == h - 1) << row;
            if (h > 0 && before.ColumnGlyph[i] > 0) {
                EXPECT_EQ(canvas.at(i, h - 1).code, before.ColumnGlyph[i]) << "trail";
            }
            if (rain.ColumnGlyph[i] > 0 && rain.ColumnHeadRow[i] == h + 1) {
                EXPECT_EQ(canvas.at(i, h), (Cell{rain.ColumnGlyph[i], kHeadColor}));
            }
            if (rain.ColumnGlyph[i] == -1) ++passesEnded;
            if (before.ColumnDropping[i] == 0 && rain.ColumnDropping[i] == 1) ++dropsStarted;
            EXPECT_GE(rain.ColumnGlyph[i], -1);
            EXPECT_LE(rain.ColumnGlyph[i], 126);
        }
    }
    // Three thousand ticks see many whole passes, most of them with a drop.
    EXPECT_GT(passesEnded, 60);
    EXPECT_GT(dropsStarted, passesEnded / 2);
}

TEST(RainStep, TheSameSeedRainsTheSame) {
    auto run = [](double seed) {
        RandomGenerator gen;
        gen.rnd(seed);
        MatrixRain rain;
        rain.setUp(RainGrid{5, 6});
        CellCanvas canvas;
        for (int t = 0; t < 400; ++t) rain.step([&] { return gen.rnd(); }, canvas);
        return canvas.cells;
    };
    EXPECT_EQ(run(-5), run(-5));
    EXPECT_NE(run(-5), run(-6));
}

}  // namespace
}  // namespace tolvane::views
