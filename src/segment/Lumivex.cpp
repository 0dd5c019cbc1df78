// Placeholder of the control library until the SevenSegment control lands.
extern "C" int DllCanUnloadNow() { return 0; }
