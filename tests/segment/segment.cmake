# The tests load the control library that this build makes: build it first.
add_dependencies(test_segment Lumivex)
