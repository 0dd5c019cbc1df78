#pragma once
// The clock tower's lotto draw: the button and the seven coloured number labels. A part of
// the clock tower window (chimes::TolvaneMedia): its controls belong to that window.
#include <array>

#include "platform/ui/Ui.h"

namespace tolvane::chimes {

class LottoPanel {
  public:
    explicit LottoPanel(ui::Form& form);
    LottoPanel(const LottoPanel&) = delete;
    LottoPanel& operator=(const LottoPanel&) = delete;

    ui::CommandButton cmd659;
    ui::Label oneq;
    ui::Label twoq;
    ui::Label threeq;
    ui::Label sevenq;
    ui::Label fourq;
    ui::Label fiveq;
    ui::Label sixq;
    std::array<int, 7> lottoNumbers{};

  protected:
    // Load step 11: the random generator seeded from the system timer.
    void seedLottoRandom();

  private:
    void cmd659_Click();

    ui::Form& lottoForm_;
};

}  // namespace tolvane::chimes
