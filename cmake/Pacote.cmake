# What `cmake --install` puts in place (the program, its manual page, the copyright notice and
# the changelog) and the Debian package that CPack makes of it.
include(GNUInstallDirs)

# Debian ships manual pages and changelogs compressed; gzip -n leaves out the name and the time,
# so the same text always gives the same bytes.
find_program(APURIX_GZIP gzip REQUIRED)
set(APURIX_MANUAL ${PROJECT_SOURCE_DIR}/man/apurix.1)
set(APURIX_CHANGELOG ${PROJECT_SOURCE_DIR}/pacote/changelog)
set(APURIX_COMPRIMIDOS)
foreach(original IN ITEMS ${APURIX_MANUAL} ${APURIX_CHANGELOG})
    cmake_path(GET original FILENAME nome)
    set(copia ${PROJECT_BINARY_DIR}/pacote/${nome})
    add_custom_command(OUTPUT ${copia}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${original} ${copia}
        COMMAND ${APURIX_GZIP} -9nf ${copia}
        DEPENDS ${original}
        COMMENT "Compressing ${nome}"
        VERBATIM)
    list(APPEND APURIX_COMPRIMIDOS ${copia}.gz)
endforeach()
add_custom_target(apurix_comprimidos ALL DEPENDS ${APURIX_COMPRIMIDOS})

install(TARGETS apurix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# As dh_strip does: the installed program loses the compilers' .comment and the bare .note
# sections, which nothing reads at run time (the build-id and ABI notes stay).
install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                  --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/apurix\"
                  COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${PROJECT_BINARY_DIR}/pacote/apurix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/pacote/copyright ${PROJECT_BINARY_DIR}/pacote/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME apurix)
set(CPACK_PACKAGE_VENDOR "The Apurix authors")
set(CPACK_PACKAGE_CONTACT
    "Apurix maintainers <maintainers@users.noreply.c-seed-7a4ad8ed.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tally of proportional elections to municipal chambers, reports in Portuguese")
# Debian wants the lines of the description within 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Apurix reads a candidate-result file of an election of councillors (UTF-8
text, fields separated by semicolons) and writes fixed reports in Portuguese:
the number of seats, the elected councillors, the most voted candidates, who
would have been elected under a majority rule and who was elected thanks to
the proportional rule, the votes and elected counts of every coalition and
party, and the total of nominal votes.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those of the shared libraries the program links (ICU above all), as
# dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_APURIX_FONTE ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PacoteData.cmake)
include(CPack)
