#pragma once
// What the speaking clock and countdown views take from outside their windows: the folder of
// the files beside the program, the pictures built into the program, and the media player
// that plays a sound file.
#include <functional>
#include <string>

#include "platform/ui/Picture.h"

namespace tolvane::views {

// Kept in the form registry for the whole run (forms().state<ViewFiles>()); tests point the
// folder elsewhere and put a recorder in place of the player.
struct ViewFiles {
    ViewFiles();
    std::string programFolder;  // the program's own folder, without a trailing "/"
    // Hands a sound file to the media player, which starts playing it; a missing file only
    // means no sound.
    std::function<void(const std::string& path)> play;
};

// A picture of a window's design, built into the program ("skyline", "moon" ...); an empty
// picture when there is none of that name.
ui::StdPicture designPicture(const std::string& name);

// A picture file, or an empty picture when the file is missing or cannot be read as a picture
// (the views go on without it).
ui::StdPicture loadPictureOrNothing(const std::string& path);

}  // namespace tolvane::views
