# The real clock without the right to set the time: a program of its own, never run by the
# folder's test program, and registered to run only with CAP_SYS_TIME dropped.
add_executable(test_clock_without_right ${CMAKE_CURRENT_LIST_DIR}/clock_without_right.cpp)
target_link_libraries(test_clock_without_right PRIVATE tolvane_test_support)
find_program(TOLVANE_CAPSH capsh PATHS /usr/sbin /sbin)
if(TOLVANE_CAPSH)
    add_test(NAME LinuxClockWithoutRight
        COMMAND ${TOLVANE_CAPSH} --drop=cap_sys_time --
            -c "exec $<TARGET_FILE:test_clock_without_right> --gtest_filter=LinuxClockWithoutRight.*")
    set_tests_properties(LinuxClockWithoutRight PROPERTIES
        LABELS platform ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
else()
    message(WARNING "capsh not found: the test of a refused clock set is not registered")
endif()
