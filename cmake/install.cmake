# What `cmake --install` puts where a Linux desktop looks for it: the program in bin/ with its
# web process's module in lib/plavo/, a desktop entry that starts it in share/applications/ and
# its icon in the hicolor theme.
include(GNUInstallDirs)
install(TARGETS plavo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The web process's module, where the program looks for it from bin/.
install(TARGETS plavo_web_memory LIBRARY DESTINATION lib/plavo/web-extensions)
install(FILES ${CMAKE_SOURCE_DIR}/ui/public/icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME de.plavo.Plavo.png)
# Written at install time, so that Exec names the prefix given to `cmake --install --prefix`.
install(CODE "set(PLAVO_BINDIR \"${CMAKE_INSTALL_BINDIR}\")\nset(PLAVO_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/install_desktop_entry.cmake)
