# The built program end to end under Xvfb, without the right to set the clock (see the
# script): a receiver on a pseudo-terminal, the sync log, the refused sets, the settings file.
add_test(NAME hub_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/hub_e2e.sh ${CMAKE_BINARY_DIR})
set_tests_properties(hub_e2e PROPERTIES LABELS e2e TIMEOUT 330)

# The web page window from the hub's menu, its page from a loopback server (see the script).
add_test(NAME web_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/web_e2e.sh ${CMAKE_BINARY_DIR})
set_tests_properties(web_e2e PROPERTIES LABELS "e2e;web" TIMEOUT 120)
