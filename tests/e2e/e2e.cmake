# The built program end to end under Xvfb, without the right to set the clock (see the
# script): a receiver on a pseudo-terminal, time servers of its own on loopback, the sync log,
# the refused sets, the settings file, a close request and SIGTERM. The time allows for a wait
# on the locks of ports 123 and 37 that the network tests hold.
add_test(NAME hub_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/hub_e2e.sh ${CMAKE_BINARY_DIR})
set_tests_properties(hub_e2e PROPERTIES LABELS e2e TIMEOUT 420)

# The web page window from the hub's menu, its page from a loopback server (see the script).
add_test(NAME web_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/web_e2e.sh ${CMAKE_BINARY_DIR})
set_tests_properties(web_e2e PROPERTIES LABELS "e2e;web" TIMEOUT 120)

# The loopback build given no address at all: nothing leaves loopback (see the script).
add_test(NAME loopback_e2e
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/loopback_e2e.sh ${CMAKE_BINARY_DIR})
set_tests_properties(loopback_e2e PROPERTIES LABELS "e2e;web" TIMEOUT 240)

# The test X servers keep to themselves: a shared display stays the program's while servers of
# the same number run in other namespaces, and no display resets between clients (see the
# script).
add_test(NAME displays_e2e COMMAND ${CMAKE_CURRENT_LIST_DIR}/displays_e2e.sh)
set_tests_properties(displays_e2e PROPERTIES LABELS e2e TIMEOUT 180)
