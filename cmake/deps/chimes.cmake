# The chiming clocks: wave output through PulseAudio (or PipeWire's PulseAudio server).
find_package(PkgConfig REQUIRED)
pkg_check_modules(TOLVANE_PULSE REQUIRED IMPORTED_TARGET libpulse-simple libpulse)
list(APPEND TOLVANE_PLATFORM_LIBS PkgConfig::TOLVANE_PULSE)
