# Test media for test_media: two tones (440 Hz and 880 Hz, 4 s) synthesized by SoX and encoded
# to MP3 by LAME at build time; the tests also play the program's own beep and alarm tune.
set(TEST_MEDIA_DIR ${CMAKE_BINARY_DIR}/testmedia)
foreach(freq 440 880)
    add_custom_command(OUTPUT ${TEST_MEDIA_DIR}/tone${freq}.mp3
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TEST_MEDIA_DIR}
        COMMAND sox -q -n -r 44100 -c 2 -b 16 ${TEST_MEDIA_DIR}/tone${freq}.wav
            synth 4 sine ${freq} gain -6
        COMMAND lame --quiet -b 128 ${TEST_MEDIA_DIR}/tone${freq}.wav ${TEST_MEDIA_DIR}/tone${freq}.mp3
        COMMENT "Encoding the ${freq} Hz test tone")
    list(APPEND TEST_MEDIA_FILES ${TEST_MEDIA_DIR}/tone${freq}.mp3)
endforeach()
add_custom_target(test_media_files DEPENDS ${TEST_MEDIA_FILES})
add_dependencies(test_media test_media_files)
target_compile_definitions(test_media PRIVATE TOLVANE_TEST_MEDIA_DIR="${TEST_MEDIA_DIR}")
add_dependencies(test_media viewsounds_files)
# The tests press buttons as a user does (QTest's mouse clicks).
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(test_media PRIVATE Qt6::Test)
