# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# Reads the project's one changelog (Debian's format) into the AppStream
# file's <releases>, newest first, so that the package's changelog and the
# software centre's release notes cannot disagree.
#   huewick_read_changelog(<file> <releases xml var> <newest date var>)
# Fails when the newest entry is not PROJECT_VERSION.
function(huewick_read_changelog file xml_var date_var)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(STRINGS ${file} lines)
    set(xml "")
    set(newest_version "")
    set(newest_date "")
    set(items "")
    set(item "")
    # An entry's items go straight into XML: as a CMake list, a ';' in one
    # would split it.
    macro(flush_item)
        if(NOT item STREQUAL "")
            string(REPLACE "&" "&amp;" item "${item}")
            string(REPLACE "<" "&lt;" item "${item}")
            string(REPLACE ">" "&gt;" item "${item}")
            string(APPEND items "          <li>${item}</li>\n")
        endif()
        set(item "")
    endmacro()
    foreach(line IN LISTS lines)
        if(line MATCHES "^huewick \\(([^)]+)\\)")
            set(version ${CMAKE_MATCH_1})
            set(items "")
            set(item "")
        elseif(line MATCHES "^  \\* (.*)$")
            flush_item()
            set(item "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^    (.*)$")
            string(APPEND item " ${CMAKE_MATCH_1}")
        elseif(line MATCHES "^ -- .*  ([A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9] [0-9:]+ [+-][0-9][0-9][0-9][0-9])$")
            # The day in UTC, as dpkg and AppStream read a stamp: one made
            # at +0900 before nine in the morning is the day before.
            execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%F OUTPUT_VARIABLE date
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
            if(NOT status EQUAL 0 OR NOT date MATCHES "^[0-9]+-[0-9]+-[0-9]+$" OR NOT DEFINED version)
                message(FATAL_ERROR "${file}: cannot read the entry ending in '${line}'")
            endif()
            flush_item()
            string(APPEND xml "    <release version=\"${version}\" date=\"${date}\">\n"
                              "      <description>\n        <ul>\n" "${items}"
                              "        </ul>\n      </description>\n    </release>\n")
            if(newest_version STREQUAL "")
                set(newest_version ${version})
                set(newest_date ${date})
            endif()
            unset(version)
        endif()
    endforeach()
    if(NOT newest_version STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "${file}: the newest entry is '${newest_version}', "
                            "not the project's version ${PROJECT_VERSION}")
    endif()
    string(REGEX REPLACE "\n$" "" xml "${xml}")
    set(${xml_var} "${xml}" PARENT_SCOPE)
    set(${date_var} ${newest_date} PARENT_SCOPE)
endfunction()
