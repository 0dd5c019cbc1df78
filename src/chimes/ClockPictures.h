#pragma once
// The pictures of the clock windows, built into the program (drawn at build time).
#include <string>

#include "platform/ui/Picture.h"

namespace tolvane::chimes {

// A picture by its name: "face_day", "face_night", "hour_hand", "minute_hand", "countdown",
// "tolvane_back", "pro_back", "pro2_back", "digit0" to "digit9", "colon", "icon_hide",
// "icon_move", "icon_swap", "icon_help", "icon_exit". Empty when there is no such picture.
ui::StdPicture clockPicture(const std::string& name);

// A picture of the clock tower's media panel and ticker by its file name: "cabinet.png",
// "station.png", "caption.png", "feedicon.png". Empty when there is no such picture.
ui::StdPicture radioPicture(const std::string& name);

}  // namespace tolvane::chimes
