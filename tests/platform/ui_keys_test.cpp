// Keys typed into a window's text box, sent as real key events: every character a keyboard
// layout types reaches the box, its KeyPress carries the character's code, and its KeyDown
// the code of the key that carries it.
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "support/FormTestBed.h"

using namespace tolvane;
using namespace tolvane::ui;
using test::FormTestBed;

namespace {

class frmTyping : public Form {
  public:
    explicit frmTyping(FormContext& ctx) : Form(ctx, "frmTyping") {
        Move(0, 0, 6000, 3000);
        Text1.Move(120, 120, 4000, 400);
        Text1.onKeyDown([this](int& code, int) { downs.push_back(code); });
        Text1.onKeyPress([this](int& ascii) { presses.push_back(ascii); });
    }
    TextBox Text1{*this, "Text1"};
    std::vector<int> downs;
    std::vector<int> presses;
};

// Types text as a keyboard does: QTest's own table knows ASCII only, so a letter of another
// layout goes as the key Qt gives it (its capital's code) with the letter as its text.
void type(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, static_cast<char>(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, static_cast<Qt::Key>(c.toUpper().unicode()),
                                QString(c), Qt::NoModifier);
    }
}

struct Typed {
    const char* utf8;
    std::vector<int> presses;  // the characters' codes
    std::vector<int> downs;    // the keys' codes
};

TEST(Keys, EveryTypedCharacterReachesTheTextBoxWithItsCode) {
    const Typed cases[] = {
        {"07:05", {'0', '7', ':', '0', '5'}, {'0', '7', 186, '0', '5'}},
        {"time.example.org",
         {'t', 'i', 'm', 'e', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e', '.', 'o', 'r', 'g'},
         {'T', 'I', 'M', 'E', 190, 'E', 'X', 'A', 'M', 'P', 'L', 'E', 190, 'O', 'R', 'G'}},
        {"\xC3\xA4", {0xE4}, {}},  // a letter of another layout: no key code of its own
        {"!", {'!'}, {'1'}},
        {"a-b/c_d", {'a', '-', 'b', '/', 'c', '_', 'd'}, {'A', 189, 'B', 191, 'C', 189, 'D'}},
    };
    for (const Typed& c : cases) {
        FormTestBed bed;
        auto& f = bed.forms.show<frmTyping>();
        type(f.Text1.widget(), QString::fromUtf8(c.utf8));
        EXPECT_EQ(f.Text1.Text(), c.utf8);
        EXPECT_EQ(f.presses, c.presses) << c.utf8;
        EXPECT_EQ(f.downs, c.downs) << c.utf8;
        EXPECT_FALSE(bed.forms.failed()) << bed.forms.fatalError();
    }
}

TEST(Keys, AKeyPressHandlerThatClearsTheCharacterStillKeepsItOut) {
    FormTestBed bed;
    auto& f = bed.forms.show<frmTyping>();
    f.Text1.onKeyPress([](int& ascii) {
        if (ascii == ':') ascii = 0;
    });
    type(f.Text1.widget(), QStringLiteral("12:34"));
    EXPECT_EQ(f.Text1.Text(), "1234");
}

}  // namespace
