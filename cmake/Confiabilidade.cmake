# Reliability: the fuzz target and its replay, the warnings as clang reads them, and a check that
# LeakSanitizer really reports in the sanitizer build.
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

# A suite that reports no leak means something only if a leak would have been reported.
if(APURIX_TESTS AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
    add_executable(apurix_vazamento tests/VazamentoDeProposito.cpp)
    add_test(NAME sanitizador.vazamentoERelatado COMMAND apurix_vazamento)
    set_tests_properties(sanitizador.vazamentoERelatado PROPERTIES
        PASS_REGULAR_EXPRESSION "LeakSanitizer: detected memory leaks")
endif()
