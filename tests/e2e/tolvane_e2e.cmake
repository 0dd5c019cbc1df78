# The clock tower window end to end: opened at start-up, "Classic Radio" shows the radio
# panel, the news feed comes from a loopback server (see the script).
add_test(NAME tolvane_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tolvane_e2e.sh ${CMAKE_BINARY_DIR})
set_tests_properties(tolvane_e2e PROPERTIES LABELS "e2e;media" TIMEOUT 120)
