# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Huewick developers
#
# The Windows install tree, which the zip and the installer hold: the program
# with Qt's libraries and MinGW's runtime beside it, the plugins it loads in
# the folders Qt looks in beside the program, and Qt's Japanese translation.
install(TARGETS huewick RUNTIME DESTINATION .)

foreach(module Core Gui Widgets)
    install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

# The compiler's runtime libraries, wherever this MinGW keeps them, without
# their symbols (libstdc++ shrinks from 23 MB to 2).
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "MinGW's ${dll} was not found")
    endif()
    set(stripped ${CMAKE_CURRENT_BINARY_DIR}/runtime/${dll})
    add_custom_command(OUTPUT ${stripped}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/runtime
        COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${stripped} ${path}
        DEPENDS ${path})
    list(APPEND runtime ${stripped})
    install(FILES ${stripped} DESTINATION .)
endforeach()
add_custom_target(huewick_runtime ALL DEPENDS ${runtime})

# Qt's own texts in Japanese. The catalogues are the same on every platform,
# so they come from Debian's qt6-translations-l10n.
find_file(HUEWICK_QT_JA qtbase_ja.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${HUEWICK_QT_JA} DESTINATION translations)
