#pragma once
// The pictures that belong to the digital and receiver views' design, drawn at build time by
// tools/viewpictures and built into the program: "form10_background" (1024 x 768),
// "form8_lamp" (17 x 23), "form7_panel" (819 x 458). An unknown name gives an empty picture.
#include <string_view>

#include "platform/ui/Picture.h"

namespace tolvane::views {

ui::StdPicture viewPicture(std::string_view name);

}  // namespace tolvane::views
