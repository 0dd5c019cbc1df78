#include "chimes/Tolvane.h"

#include "chimes/ClockLayout.h"
#include "chimes/ClockPictures.h"
#include "core/Random.h"
#include "platform/clock/PcClock.h"
#include "platform/settings/IniStore.h"

namespace tolvane::ui {

using chimes::px;

chimes::ClockControls Tolvane::controls() {
    return {*this,   Picture2, Picture1, Picture3, Picture4,  Label9,  Label15,
            Label16, Label17,  Label25,  SoundsOn, SoundsOff, Label12, Label13,
            Label18, Label19,  Image1,   Image2,   &Label27};
}

Tolvane::Tolvane(FormContext& ctx) : TolvaneMedia(ctx, "Tolvane"), engine_(controls()) {
    setCaption("  TOLVANE TIME SERVER V1.3 NTP Server & NMEA 0183 GPS position & time decoder.");
    setBorderStyle(vbFixedSingle);
    setControlBox(true);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(true);
    setStartUpPosition(vbStartUpScreen);
    setBackColor(vbBlack);
    setPicture(chimes::clockPicture("tolvane_back"));
    Move(0, 0, 15015, 12450);

    auto c = controls();
    chimes::ClockButtons b{Command1, Command5, Command6, Shape1, Label20};
    // The face sits in the moulded surround of the tower's clock storey, below the upper
    // storey where the radio, ticker and lotto controls are; the digit row is never shown.
    chimes::designClock(c, b, "face_day", 154, 244, 150, 740);

    // The chime indicators and the time of day on the radio cabinet.
    Label16.setCaption("Bell Chimes On");
    Label17.setCaption("Bell Tolls");
    for (Label* l : {&Label16, &Label17, &Label27}) {
        l->setBackStyle(vbTransparent);
        l->setForeColor(RGB(255, 210, 120));
        l->setFontName("Liberation Sans");
        l->setFontSize(10);
        l->setFontBold(true);
    }
    Label16.Move(px(70), px(470), px(150), px(20));
    Label17.Move(px(240), px(470), px(140), px(20));
    Label27.Move(px(70), px(30), px(200), px(22));

    // Sound, exit and the GPS texts in the sky beside the tower.
    Label15.Move(px(822), px(470), px(176), px(22));
    Command6.Move(px(822), px(496), px(172), px(30));
    Command5.Move(px(822), px(532), px(172), px(30));
    Command14.setCaption("Exit");
    Command14.Move(px(822), px(568), px(172), px(30));
    SoundsOn.Move(0, 0, px(10), px(10));
    SoundsOff.Move(0, 0, px(10), px(10));
    Label18.setCaption("");
    Label19.setCaption("GMT ");
    Label18.Move(px(822), px(616), px(176), px(20));
    Label19.Move(px(822), px(640), px(176), px(20));
    Label12.Move(px(822), px(664), px(176), px(20));

    Timer1.onTimer([this] { engine_.Timer1_Timer(); });
    Timer9.onTimer([this] { engine_.Timer9_Timer(); });
    Timer13.onTimer([this] { engine_.Timer13_Timer(); });
    // The schedule, the digits and the sound rules read the PC's seconds: one tick in each.
    for (Timer* t : {&Timer1, &Timer9, &Timer13}) t->tickInMidSecond();
    Command1.onClick([this] { engine_.Command1_Click(); });
    SoundsOn.onClick([this] { engine_.SoundsOn_Click(); });
    SoundsOff.onClick([this] { engine_.SoundsOff_Click(); });
    Command5.onClick([this] { engine_.storeSoundState("0"); });
    Command6.onClick([this] { engine_.storeSoundState("1"); });
    Command14.onClick([this] { Command14_Click(); });
    raiseMediaControls();
}

void Tolvane::Form_Load() {
    const int devices = engine_.waveDevices();
    Label15.setVisible(true);
    Label16.setVisible(false);
    Label17.setVisible(false);
    mediaLoadTimersAndPlugin();
    Label15.setCaption(devices > 0 ? chimes::kSoundsOff : chimes::kNoSoundCard);
    Picture4.setVisible(true);
    mediaLoadStationPicture();
    // The stored choice: "1" switches the sounds on; nothing stored, or "0", leaves them off;
    // any other text leaves the state empty, so no rule acts on it.
    const std::string stored =
        services().settings ? services().settings->ReadSetting("tolvanesound", "state", "") : "";
    if (stored.empty() || stored == "0")
        Label25.setCaption("0");
    else if (stored == "1")
        Label25.setCaption("1");
    else
        Label25.setCaption("");
    auto c = controls();
    chimes::ClockButtons b{Command1, Command5, Command6, Shape1, Label20};
    chimes::showDigitClock(c, b, false);
    seedLottoRandom();
    engine_.ApplyChimeRules(services().clock->nowLocal().hour);
    tickerOnlineDecision();
}

void Tolvane::Command14_Click() {
    setWindowState(vbMinimized);
}

}  // namespace tolvane::ui
