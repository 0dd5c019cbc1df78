# The speaking clock's voice: the flite synthesizer (run as a program) played through the
# sound server's simple blocking API.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TOLVANE_PULSE_SIMPLE REQUIRED IMPORTED_TARGET libpulse-simple)
list(APPEND TOLVANE_PLATFORM_LIBS PkgConfig::TOLVANE_PULSE_SIMPLE)
