# The clock tower window end to end, online and offline, each in a network namespace of its
# own: opened at start-up, "Classic Radio" shows the radio panel, the news feed comes from a
# loopback server online, the offline message box comes up offline (see the script).
add_test(NAME tolvane_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tolvane_e2e.sh ${CMAKE_BINARY_DIR})
set_tests_properties(tolvane_e2e PROPERTIES LABELS "e2e;media" TIMEOUT 480)
