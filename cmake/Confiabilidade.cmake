# Reliability: the fuzz target and its replay, and the warnings as clang reads them.
option(APURIX_FUZZ "Build the libFuzzer target (needs clang)" OFF)

if(APURIX_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "APURIX_FUZZ needs clang: g++ has no libFuzzer")
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The warnings target asks for g++'s -Wshadow=local, which clang does not know.
    target_compile_options(apurix_avisos INTERFACE -Wno-unknown-warning-option)
endif()

if(APURIX_TESTS OR APURIX_FUZZ)
    add_subdirectory(tests/fuzz)
endif()
