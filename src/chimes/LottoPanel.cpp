/*
 * Puts the draw button and seven hidden number labels on the form. Each click reseeds the
 * program's shared random generator, draws the numbers and only then shows the labels. The seeding
 * step is separate because the window's load also runs it.
 */
#include "chimes/LottoPanel.h"

#include "chimes/LottoDraw.h"
#include "core/Random.h"
#include "platform/clock/PcClock.h"

namespace tolvane::chimes {

using namespace ui;

LottoPanel::LottoPanel(Form& form)
    : cmd659{form, "cmd659"},
      oneq{form, "oneq"},
      twoq{form, "twoq"},
      threeq{form, "threeq"},
      sevenq{form, "sevenq"},
      fourq{form, "fourq"},
      fiveq{form, "fiveq"},
      sixq{form, "sixq"},
      lottoForm_(form) {
    cmd659.setCaption("UK Lotto Draw");
    cmd659.Move(120, 120, 1230, 435);
    cmd659.onClick([this] { cmd659_Click(); });
    // Places follow the screen: sevenq ends the upper row, although it shows the last number
    // drawn.
    struct Place {
        Label* label;
        int left, top;
        Color color;
    } places[] = {
        {&oneq, 1440, 120, RGB(255, 0, 0)},     {&twoq, 1920, 120, RGB(255, 128, 0)},
        {&threeq, 2400, 120, RGB(255, 255, 0)}, {&sevenq, 2880, 120, RGB(255, 128, 128)},
        {&fourq, 1440, 480, RGB(0, 255, 255)},  {&fiveq, 1920, 480, RGB(0, 192, 0)},
        {&sixq, 2400, 480, RGB(255, 255, 0)},
    };
    for (const Place& p : places) {
        p.label->Move(p.left, p.top, 465, 390);
        p.label->setAlignment(vbCenter);
        p.label->setFontName("MS Sans Serif");
        p.label->setFontSize(13.5);
        p.label->setFontBold(true);
        p.label->setBackColor(vbBlack);
        p.label->setForeColor(p.color);
        p.label->setVisible(false);
    }
}

void LottoPanel::seedLottoRandom() {
    const CivilTime t = lottoForm_.services().clock->nowLocal();
    // Seconds since midnight with the milliseconds as a fraction: 01:02:03.500 gives 3723.5.
    programRandom().randomize(t.hour * 3600.0 + t.minute * 60.0 + t.second +
                              t.millisecond / 1000.0);
}

void LottoPanel::cmd659_Click() {
    seedLottoRandom();
    lottoNumbers = drawLotto(programRandom());
    // This is the order of the draw, so sevenq comes last and takes lottoNumbers[6].
    Label* labels[] = {&oneq, &twoq, &threeq, &fourq, &fiveq, &sixq, &sevenq};
    for (int i = 0; i < 7; ++i) {
        labels[i]->setVisible(true);
        labels[i]->setCaption(lottoCaption(lottoNumbers[i]));
    }
}

}  // namespace tolvane::chimes
