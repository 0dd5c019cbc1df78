#pragma once
// What the speaking clock and countdown views take from outside their windows: the folder of
// the files beside the program and the pictures built into the program.
#include <string>

#include "platform/ui/Picture.h"

namespace tolvane::views {

// Kept in the form registry for the whole run (forms().state<ViewFiles>()); tests point the
// folder elsewhere.
struct ViewFiles {
    ViewFiles();
    std::string programFolder;  // the program's own folder, without a trailing "/"
    // The city pictures beside the program, read once per change of each file.
    ui::PictureFiles cities;
};

// A picture of a window's design, built into the program ("skyline", "moon" ...); an empty
// picture when there is none of that name.
ui::StdPicture designPicture(const std::string& name);

// A picture file, or an empty picture when the file is missing or cannot be read as a picture
// (the views go on without it).
ui::StdPicture loadPictureOrNothing(const std::string& path);
// The same, read only when the file changed since the last load through these files.
ui::StdPicture loadPictureOrNothing(ui::PictureFiles& files, const std::string& path);

}  // namespace tolvane::views
