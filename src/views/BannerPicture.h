#pragma once
// The screensaver view's banner, drawn at build time by tools/banner and built into the
// program as PNG data.
#include <cstddef>

namespace tolvane::views {

struct EmbeddedPicture {
    const unsigned char* data;
    std::size_t size;
};

// The banner: 1343 by 154 pixels.
EmbeddedPicture frmDesktopBanner();

}  // namespace tolvane::views
