#pragma once
// A video window: a live stream (an HTTP live-streaming playlist) played through the VLC
// plug-in, on black, captioned with the stream's programme. No menu or button opens it.
#include <memory>

#include "platform/media/PluginControl.h"
#include "platform/ui/Ui.h"

namespace tolvane::ui {

class Form6 : public Form {
  public:
    explicit Form6(FormContext& ctx);

    std::unique_ptr<PluginControl> vlcControl;
    std::unique_ptr<Label> lblNotPlaying;
    // Made with the playback: says when the address cannot be reached or does not answer.
    std::unique_ptr<Timer> tmrWatch;

  private:
    void Form_Load() override;
};

}  // namespace tolvane::ui
