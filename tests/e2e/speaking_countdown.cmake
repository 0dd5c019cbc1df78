# The speaking clock and countdown views end to end under Xvfb (see the script).
add_test(NAME speaking_countdown_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/speaking_countdown_e2e.sh ${CMAKE_BINARY_DIR})
set_tests_properties(speaking_countdown_e2e PROPERTIES LABELS "e2e;views" TIMEOUT 300)
