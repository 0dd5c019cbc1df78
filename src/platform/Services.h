#pragma once
// The operating-system services that window code may use, handed over at start-up:
// app/ hands the real ones, tests hand doubles. Window code reaches the outside world
// only through these.

namespace tolvane::platform {

class EventLoop;
class PcClock;
class IniStore;
class TimeZoneService;
class RegionalFormats;
class MessageBoxes;
class SerialPorts;
class Network;
class PowerStatus;
class Desktop;
class Diagnostics;
class TextFiles;
class WebEngine;
class Media;
class Feeds;
class SoundOutput;
class Speech;
class PictureFolders;

struct Services {
    EventLoop* loop = nullptr;
    PcClock* clock = nullptr;
    IniStore* settings = nullptr;  // the program's settings (ReadSetting / WriteSetting)
    IniStore* registry = nullptr;  // per-user registry values
    TimeZoneService* timeZones = nullptr;
    RegionalFormats* regional = nullptr;
    MessageBoxes* messages = nullptr;
    SerialPorts* serial = nullptr;
    Network* network = nullptr;
    PowerStatus* power = nullptr;
    Desktop* desktop = nullptr;
    Diagnostics* diagnostics = nullptr;
    TextFiles* files = nullptr;         // text files appended to (the sync log)
    WebEngine* web = nullptr;           // the browser engine of the browser control
    Media* media = nullptr;             // media players (radio streams, sound and video files)
    SoundOutput* sound = nullptr;       // wave output (the chimes)
    Speech* speech = nullptr;           // the speaking clock's voice
    PictureFolders* folders = nullptr;  // folder choice and picture listings (slideshow)
    Feeds* feeds = nullptr;             // news feeds, fetched and read
};

}  // namespace tolvane::platform
