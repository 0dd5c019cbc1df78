// Only in the sanitized build: no library is ever unloaded.
//
// The leak check runs as a program ends and names each leak by the library whose code took
// the memory. Outside libraries that are loaded and unloaded again while the program runs (the
// media players' plug-ins that libvlc opens with each player and closes with it, and the
// libraries those pull in) take memory in their start-up code that they never give back; once
// unloaded, their code has no name, and such a report could not be told apart from one in the
// program's own code, nor left out by library. This dlclose, found before the C library's by
// every library that unloads another, keeps every library loaded to the end instead.
extern "C" int dlclose(void*) {
    return 0;
}
