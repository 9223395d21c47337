# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The Windows install tree, which the zip and the installer hold: the
# program, which has Qt, its plugins, Qt's Japanese texts and MinGW's
# runtime linked in, and the licences of what it holds.
install(TARGETS huewick RUNTIME DESTINATION .)

# The Debian package that holds a file, and that package's version.
function(huewick_debian_package file name_var version_var)
    execute_process(COMMAND dpkg-query -S ${file} OUTPUT_VARIABLE owner
        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        get_filename_component(real ${file} REALPATH)
        execute_process(COMMAND dpkg-query -S ${real} OUTPUT_VARIABLE owner
            OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    endif()
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "No Debian package holds ${file}, so its licence is not known")
    endif()
    string(REGEX REPLACE "[:,].*" "" name "${owner}")
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${name} OUTPUT_VARIABLE version
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${name_var} ${name} PARENT_SCOPE)
    set(${version_var} ${version} PARENT_SCOPE)
endfunction()

# The parts of MinGW's runtime linked into the program (-static): GCC's C++
# library and its support library, and winpthreads, each with the copyright
# file of the Debian package it comes from.
set(runtime_sources "")
foreach(archive libstdc++.a libgcc.a libwinpthread.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${archive}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "MinGW's ${archive} was not found")
    endif()
    huewick_debian_package(${path} package package_version)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION licenses/MinGW
        RENAME ${package}.txt)
    string(APPEND runtime_sources "  ${archive}: Debian's binary package ${package}, version "
        "${package_version};\n    its licence: licenses/MinGW/${package}.txt\n")
endforeach()

huewick_debian_package(${HUEWICK_QT_JA} translations translations_version)

# The licences of what is shipped, and where each part's source is had.
# scripts/windows.sh names Qt's: its Debian source version, the patches
# applied and the licence texts and third-party notices of its tree.
set(HUEWICK_QT_SOURCE_VERSION "" CACHE STRING "Version of Debian's qt6-base source the Qt linked in is built from")
set(HUEWICK_QT_NOTICES "" CACHE PATH "Qt's licence texts and third-party notices, from its source tree")
set(HUEWICK_QT_PATCHES "" CACHE FILEPATH "The list of Debian's patches applied to Qt's source")
set(HUEWICK_DEBIAN "" CACHE STRING "The Debian release Qt's source, the toolchain and the runtime come from")
if(NOT HUEWICK_QT_SOURCE_VERSION OR NOT IS_DIRECTORY "${HUEWICK_QT_NOTICES}"
   OR NOT EXISTS "${HUEWICK_QT_PATCHES}" OR NOT HUEWICK_DEBIAN)
    message(FATAL_ERROR "The Windows package needs HUEWICK_QT_SOURCE_VERSION, HUEWICK_QT_NOTICES, "
                        "HUEWICK_QT_PATCHES and HUEWICK_DEBIAN (scripts/windows.sh sets them)")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt DESTINATION licenses
    RENAME Huewick-GPL-3.0-or-later.txt)
install(DIRECTORY ${HUEWICK_QT_NOTICES}/ DESTINATION licenses/Qt)
file(STRINGS ${HUEWICK_QT_PATCHES} qt_patches)
list(JOIN qt_patches "\n    " qt_patches)
# GCC's copyright file refers to the GPL's text in a Debian system's
# common-licenses, which Windows has not.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSES/GPL-3.0-or-later.txt DESTINATION licenses/MinGW
    RENAME GPL-3.0.txt)
string(REGEX REPLACE "-[^-]*$" "" HUEWICK_QT_UPSTREAM_VERSION "${HUEWICK_QT_SOURCE_VERSION}")
set(HUEWICK_RUNTIME_SOURCES "${runtime_sources}")
set(HUEWICK_QT_PATCH_LIST "${qt_patches}")
# The project's own fixes, applied after Debian's.
file(GLOB own_patches RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/packaging/qt-patches/*.patch)
list(JOIN own_patches "\n    " HUEWICK_QT_OWN_PATCHES)
set(HUEWICK_TRANSLATIONS_VERSION "${translations_version}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/SOURCES.txt.in ${CMAKE_CURRENT_BINARY_DIR}/SOURCES.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/SOURCES.txt DESTINATION licenses)
