# The clock windows end to end under Xvfb with a sound server of their own (see the script).
add_test(NAME clocks_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/clocks_e2e.sh ${CMAKE_BINARY_DIR})
set_tests_properties(clocks_e2e PROPERTIES LABELS "chimes;e2e" TIMEOUT 480)

# The same with a sound server that accepts and never answers: the hands are still drawn.
add_test(NAME clocks_e2e_hung_sound
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/clocks_e2e.sh ${CMAKE_BINARY_DIR} "" hung-sound)
set_tests_properties(clocks_e2e_hung_sound PROPERTIES LABELS "chimes;e2e" TIMEOUT 480)
