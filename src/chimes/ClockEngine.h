#pragma once
// The clock engine that the three clock windows share: the one-second schedule of chimes,
// strikes and hand drawing (Timer1), the sound enabling rules (Timer13, ApplyChimeRules),
// the sound switches, the hand drawing itself (Command1) and the digit clock with the GPS
// mirror (Timer9). It works on the window's own controls, handed to it by reference; the
// window wires its handlers to these members.
#include <cstdint>
#include <string>

#include "platform/ui/Ui.h"

namespace tolvane::chimes {

struct ClockControls {
    ui::Form& form;
    ui::PictureBox& Picture2;  // the face, and the drawing surface of the hands
    ui::PictureBox& Picture1;  // minute hand, upright
    ui::PictureBox& Picture3;  // hour hand, upright
    ui::PictureBox& Picture4;  // the countdown panel
    ui::Label& Label9;         // the countdown on the panel
    ui::Label& Label15;        // sound status
    ui::Label& Label16;        // shown: the chimes may play
    ui::Label& Label17;        // shown: the strikes may play
    ui::Label& Label25;        // sound state: "1", "0" or empty
    ui::CommandButton& SoundsOn;
    ui::CommandButton& SoundsOff;
    ui::Label& Label12;                   // the hub's Label13
    ui::Label& Label13;                   // the hub's GPS port text
    ui::Label& Label18;                   // the hub's GPS status
    ui::Label& Label19;                   // the hub's UTC time
    ui::ControlArray<ui::Image>& Image1;  // digit pictures 0 to 9
    ui::ControlArray<ui::Image>& Image2;  // the digit clock row
    ui::Label* Label27 = nullptr;         // a time-of-day label refreshed each second
};

// Status texts of the sound switches.
inline constexpr const char* kSoundsOn = "Tolvane Sounds On";
inline constexpr const char* kSoundsOff = "Tolvane Sounds Off";
inline constexpr const char* kNoSoundCard = "No Sound Card";

class ClockEngine {
  public:
    explicit ClockEngine(ClockControls c) : c_(c) {}

    void Timer1_Timer();
    void Timer13_Timer();
    void Timer9_Timer();
    void Command1_Click();
    void SoundsOn_Click();
    void SoundsOff_Click();
    // Command5 ("0") and Command6 ("1"): the user's choice, stored for the next start.
    void storeSoundState(const std::string& state);
    void ApplyChimeRules(int hour);

    // The chime and strike procedures.
    void FourQuarterhourChime() { play(c_.Label16, 16); }
    void ThreeQuarterhourChime() { play(c_.Label16, 15); }
    void HalfhourChime() { play(c_.Label16, 14); }
    void QuarterhourChime() { play(c_.Label16, 13); }
    void Bells(int strokes) { play(c_.Label17, static_cast<std::int16_t>(strokes)); }

    int waveDevices();

  private:
    void play(ui::Label& flag, std::int16_t id);
    ClockControls c_;
};

// Sets the minimise-box of a window.
void AddMinimizeBox(ui::Form& form);

}  // namespace tolvane::chimes
