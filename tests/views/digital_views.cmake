# The digital clock windows create their digits from the control library this build makes.
add_dependencies(test_views Lumivex)
