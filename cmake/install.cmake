# What `cmake --install` puts where a Linux desktop looks for it: the program in bin/, a
# desktop entry that starts it in share/applications/ and its icon in the hicolor theme.
include(GNUInstallDirs)
install(TARGETS plavo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/ui/public/icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME de.plavo.Plavo.png)
# Written at install time, so that Exec names the prefix given to `cmake --install --prefix`.
install(CODE "set(PLAVO_BINDIR \"${CMAKE_INSTALL_BINDIR}\")\nset(PLAVO_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_desktop_entry.cmake)
