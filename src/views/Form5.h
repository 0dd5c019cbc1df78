#pragma once
// A video window: "Tolvane Behind The Scenes", a video page of a video-sharing site played
// through the VLC plug-in. No menu or button of the program opens it.
#include <memory>

#include "platform/media/PluginControl.h"
#include "platform/ui/Ui.h"

namespace tolvane::ui {

class Form5 : public Form {
  public:
    explicit Form5(FormContext& ctx);

    // Added by the load step; held for the window's lifetime.
    std::unique_ptr<PluginControl> vlcControl;
    // Made only when nothing can play: says why.
    std::unique_ptr<Label> lblNotPlaying;
    // Made with the playback: says when the address cannot be reached or does not answer.
    std::unique_ptr<Timer> tmrWatch;

  private:
    void Form_Load() override;
};

}  // namespace tolvane::ui
