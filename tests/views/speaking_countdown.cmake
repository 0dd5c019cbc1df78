# The speaking clock and countdown views place SevenSegment digits from the control library
# that this build makes: build it first.
add_dependencies(test_views Lumivex)
# The pictures and sounds beside the program are checked by the tests.
add_dependencies(test_views celebrationpictures_files viewsounds_files)
