/*
 * Works out the ticker's text, measures and scroll position from plain values, so that NewsTicker
 * does only the drawing.
 */
#include "chimes/NewsTickerText.h"

#include "core/NumberText.h"

namespace tolvane::chimes {

std::string tickerText(const std::string& feedTitle, const std::vector<std::string>& titles,
                       int tickerSpeed) {
    std::string text = feedTitle + ":";
    for (const std::string& t : titles) text += " ...  " + t + " ";
    // Speed 9 gives 4.5 and so 4 blanks, speed 11 gives 5.5 and so 6; zero or a negative speed
    // adds none.
    const int blanks = static_cast<int>(roundHalfEven(tickerSpeed / 2.0));
    if (blanks > 0) text.append(static_cast<std::size_t>(blanks), ' ');
    return text;
}

int tickerIconTop(int stripHeightPx) {
    return static_cast<int>(roundHalfEven((stripHeightPx - 16) / 2.0));
}

int tickerStripWidthTwips(int textWidthTwips) {
    return textWidthTwips + 270;
}

bool tickerStep(int& tickerX, int tickerSpeed, int stripWidthPx) {
    tickerX -= tickerSpeed;
    // Strictly less: a 418 pixel strip at -418 is not yet done.
    return tickerX < -stripWidthPx;
}

}  // namespace tolvane::chimes
