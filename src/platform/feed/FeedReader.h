#pragma once
// Reading a news feed's item titles, as the news ticker shows them: every element named
// "item" anywhere in the document, in document order (an item inside an item counts too),
// and in each the text of the first element named "title" inside it (its own text and that of
// the elements in it, with the blanks at either end removed). The reading stops at the first
// item that has no title; the titles before it stand. A document that is not well formed
// counts as empty, as does a document with no items. Names are matched exactly, prefix
// included: "dc:title" is not "title".
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::platform {

struct FeedTitles {
    std::vector<std::string> titles;
    bool wellFormed = true;
    bool stoppedAtUntitledItem = false;
    std::string error;  // why the document is not well formed
};

FeedTitles readFeedTitles(std::string_view document);

}  // namespace tolvane::platform
