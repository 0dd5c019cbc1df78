# The speaking clock's voice: the flite synthesizer, run as a program; its waves play through
# the program's sound output (chimes.cmake), so the voice needs no library of its own.
