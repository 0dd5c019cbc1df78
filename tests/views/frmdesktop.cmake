# The screensaver view end to end under Xvfb (see the script): start-up view 8 rains and
# shows the live GPS lines.
add_test(NAME frmdesktop_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/frmdesktop_e2e.sh ${CMAKE_BINARY_DIR})
set_tests_properties(frmdesktop_e2e PROPERTIES LABELS "views;e2e" TIMEOUT 180)
