# Run by `cmake --install`: the desktop entry of the installed program.
set(program "${CMAKE_INSTALL_PREFIX}/${PLAVO_BINDIR}/plavo")
# A quoted argument of the Exec key escapes these four; the key's value, a string, its backslashes.
set(quoted "${program}")
foreach(c "\\" "\"" "`" "$")
  string(REPLACE "${c}" "\\${c}" quoted "${quoted}")
endforeach()
string(REPLACE "\\" "\\\\" quoted "${quoted}")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${PLAVO_DATADIR}/applications/de.plavo.Plavo.desktop")
message(STATUS "Installing: ${entry}")
file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Name=Plavo
Comment=Bildschirmfotos aufnehmen und beschriften
Exec=\"${quoted}\"
Icon=de.plavo.Plavo
Terminal=false
Categories=Graphics;Utility;
")
