# The seven-segment clock and GPS receiver views end to end under Xvfb (see the script).
add_test(NAME views_digital_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/views_digital_e2e.sh ${CMAKE_BINARY_DIR})
set_tests_properties(views_digital_e2e PROPERTIES LABELS "e2e;views" TIMEOUT 300)
