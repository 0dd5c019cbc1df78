# The program's shape as the build holds it.

# The program carries no test double: none of the doubles' classes is in either build of it.
set(TOLVANE_DOUBLE_NAMES
    "tolvane::platform::(Scripted[A-Za-z]*|Recording[A-Za-z]*|Virtual(Loop|Clock|SoundOutput)|MemoryTextFiles|PseudoTerminal)")
foreach(program TOLVANEGPSTime TOLVANEGPSTime-loopback)
    add_test(NAME ProgramHoldsNoTestDouble.${program}
        COMMAND sh -c "nm -C \"$1\" > \"$1.symbols\" && ! grep -E \"$2\" \"$1.symbols\""
            sh $<TARGET_FILE:${program}> ${TOLVANE_DOUBLE_NAMES})
    set_tests_properties(ProgramHoldsNoTestDouble.${program} PROPERTIES LABELS layers)
endforeach()

# An include against the layers does not build: each probe is a source of a library that
# includes a header it may not see. Those marked "sees" include a header the library may see,
# and show that the probes themselves build.
set(TOLVANE_LAYER_PROBES
    "tolvane_core platform/ui/Ui.h"
    "tolvane_platform hub/GPStest.h"
    "tolvane_nettime gps/Form1.h"
    "tolvane_gps hub/GPStest.h"
    "tolvane_gps nettime/SNTPClient.h"
    "tolvane_hub views/Form10.h"
    "tolvane_hub chimes/Tolvane.h"
    "tolvane_hub app/Windows.h"
    "tolvane_chimes views/Form10.h"
    "tolvane_views chimes/Tolvane.h"
    "tolvane_views app/Windows.h"
    "tolvane_views segment/SevenSegmentApi.h sees"
    "tolvane_chimes views/HubFields.h sees"
    "tolvane_chimes hub/HubTexts.h sees")
set(probe_index 0)
foreach(probe ${TOLVANE_LAYER_PROBES})
    separate_arguments(probe)
    list(GET probe 0 library)
    list(GET probe 1 header)
    math(EXPR probe_index "${probe_index} + 1")
    set(name layer_probe_${probe_index})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
    target_link_libraries(${name} PRIVATE ${library})
    add_test(NAME Layers.${library}.${header}
        COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
    set_tests_properties(Layers.${library}.${header} PROPERTIES LABELS layers
        RESOURCE_LOCK tolvane_build_dir)
    list(LENGTH probe words)
    if(words EQUAL 2)
        set_tests_properties(Layers.${library}.${header} PROPERTIES
            PASS_REGULAR_EXPRESSION "${header}: No such file or directory")
    endif()
endforeach()
