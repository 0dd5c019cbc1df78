#pragma once
// The news ticker's arithmetic: the text it scrolls, the strip's measures and the scroll.
#include <string>
#include <vector>

namespace tolvane::chimes {

// The feed title, ":", then " ...  " + title + " " per item, then tickerSpeed / 2 blanks
// (nearest, half to even): "World: ...  A  ...  B      " at speed 10.
std::string tickerText(const std::string& feedTitle, const std::vector<std::string>& titles,
                       int tickerSpeed);

// The feed icon's top in the text strip: (strip height - 16) / 2, nearest, half to even.
int tickerIconTop(int stripHeightPx);

// The text strip's width in twips: the text's width in twips plus 270 (18 pixels).
int tickerStripWidthTwips(int textWidthTwips);

// One scroll step: moves x left by speed; true when the text has then left the strip
// completely (x below minus the strip's width), which fetches the feed again.
bool tickerStep(int& tickerX, int tickerSpeed, int stripWidthPx);

}  // namespace tolvane::chimes
