# Release builds are hardened as Debian builds its packages: the flags dpkg-buildflags gives with
# hardening=+all (fortify, the strong stack protector, read-only relocations bound at start,
# format checks), with stack clash and control-flow protection, which newer dpkg adds, and PIE.
# The flags apply to every unit alike, so the deliverable objects stay the objects apurix links.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    return()
endif()

add_compile_options(-D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection
    -fcf-protection -Wformat -Werror=format-security -Wdate-time)
add_link_options(-Wl,-z,relro -Wl,-z,now)

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
# No shared library is made: every object ends in an executable, so the units are compiled as
# PIE code too, which calls its own functions directly where -fPIC would go through the PLT.
set(CMAKE_CXX_COMPILE_OPTIONS_PIC ${CMAKE_CXX_COMPILE_OPTIONS_PIE})

# The paths of the source and build trees stay out of the binary, so that two builds of one
# commit in two directories give the same bytes (the last matching map wins).
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
