#pragma once
// The media panel of the clock tower window, with its news ticker and lotto draw: the radio
// and links (chimes::RadioPanel), the ticker strip and its feed (chimes::NewsTicker) and the
// seven lotto numbers (chimes::LottoPanel), each a part with its own controls on this window.
// The clock tower window derives from it and calls its load-step parts in their places:
//
//   mediaLoadTimersAndPlugin()  steps 3 to 5: panel timers off, the plug-in added, panel hidden
//   mediaLoadStationPicture()   step 8: the default station picture shown
//   seedLottoRandom()           step 11: the random generator seeded from the system timer
//   tickerOnlineDecision()      step 13, the last: ticker started, or the offline message
#include <string>

#include "chimes/LottoPanel.h"
#include "chimes/NewsTicker.h"
#include "chimes/RadioPanel.h"
#include "platform/ui/Ui.h"

namespace tolvane::chimes {

class TolvaneMedia : public ui::Form, public RadioPanel, public NewsTicker, public LottoPanel {
  public:
    TolvaneMedia(ui::FormContext& ctx, std::string name);

  protected:
    // Brings the panel, the ticker, the lotto and their buttons in front of the window's own
    // controls made after them.
    void raiseMediaControls();
};

}  // namespace tolvane::chimes
