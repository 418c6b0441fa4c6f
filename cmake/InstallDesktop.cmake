# The install step's last part (run by `cmake --install`): the launchers,
# the application entry with the installed program's path, and the burner
# recorded as an installer records it. A staged install (DESTDIR) records
# nothing: the registry is the installing user's, not the package's.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

file(MAKE_DIRECTORY "${root}/bin")
foreach(program twl kilnar)
  file(REMOVE "${root}/bin/${program}")
  file(CREATE_LINK "../${TWL_INSTALL_FOLDER}/${program}" "${root}/bin/${program}" SYMBOLIC)
  message(STATUS "Installing: ${root}/bin/${program}")
endforeach()

# Exec's program as the desktop entry format takes it: as it stands when
# it holds no character the format reserves (simple readers take the first
# word as it is), else as a quoted argument, where ", `, $ and \ are escaped
# with \ and every \ of the entry's text is doubled again; a % is written
# %%.
set(program "${CMAKE_INSTALL_PREFIX}/bin/twl")
string(REPLACE "%" "%%" plain "${program}")
if(program MATCHES "[ \t\n\"'<>~|&;$*?#()`\\\\]")
  string(REPLACE "\\" "\\\\" quoted "${program}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  string(REPLACE "`" "\\`" quoted "${quoted}")
  string(REPLACE "$" "\\$" quoted "${quoted}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(TWL_DESKTOP_EXEC "\"${quoted}\"")
else()
  set(TWL_DESKTOP_EXEC "${plain}")
endif()
configure_file("${TWL_DESKTOP_ENTRY_TEMPLATE}" "${root}/share/applications/velbrook-tunewell.desktop" @ONLY)
message(STATUS "Installing: ${root}/share/applications/velbrook-tunewell.desktop")

if("$ENV{DESTDIR}" STREQUAL "")
  execute_process(COMMAND "${TWL_TOOL}" burner --install "${CMAKE_INSTALL_PREFIX}/${TWL_INSTALL_FOLDER}/kilnar"
                  RESULT_VARIABLE recorded OUTPUT_QUIET ERROR_QUIET)
  if(NOT recorded EQUAL 0)
    message(WARNING "The burner could not be recorded; the player finds it beside itself.")
  endif()
endif()
