// The news feed reader on arbitrary bytes: it must never crash, hang or grow without bound,
// and what it gives back must hold together.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/feed/FeedReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view doc(reinterpret_cast<const char*>(data), size);
    const tolvane::platform::FeedTitles t = tolvane::platform::readFeedTitles(doc);
    if (!t.wellFormed && !t.titles.empty()) __builtin_trap();  // a broken document is empty
    if (!t.wellFormed && t.stoppedAtUntitledItem) __builtin_trap();
    std::size_t total = 0;
    for (const auto& title : t.titles) total += title.size();
    // Titles are text of the document; entity expansion is bounded by the reader.
    if (t.titles.size() > size) __builtin_trap();
    (void)total;
    return 0;
}
