# Read by cpack before it makes the package: the time written into the package is that of the
# last commit (or of the changelog's last entry, out of git), as reproducible builds take it,
# unless SOURCE_DATE_EPOCH is already given.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C ${CPACK_APURIX_FONTE} log -1 --format=%ct
        OUTPUT_VARIABLE apurix_data OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE apurix_status ERROR_QUIET)
    if(NOT apurix_status EQUAL 0 OR apurix_data STREQUAL "")
        execute_process(COMMAND dpkg-parsechangelog -l ${CPACK_APURIX_FONTE}/pacote/changelog
                                -STimestamp
            OUTPUT_VARIABLE apurix_data OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE apurix_status)
    endif()
    if(NOT apurix_status EQUAL 0 OR apurix_data STREQUAL "")
        message(FATAL_ERROR "no date for the package: neither git nor dpkg-parsechangelog gave one")
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${apurix_data})
endif()
