# `cmake --install BUILD --prefix PREFIX` (PREFIX /usr/local unless given;
# ~/.local needs no root): the program folder as one unit in
# PREFIX/lib/velbrook-tunewell (the programs find their plug-ins, skins,
# help and message files beside themselves, so they move together), the
# launchers twl and kilnar in PREFIX/bin, the player's application entry in
# PREFIX/share/applications with its icon in the icon theme's folders, and
# the installed burner recorded as the user's burner when none is.
#
# TWL_INSTALL_FOLDER is the program folder below the prefix; each part of
# the program folder is installed where it is made (the plug-ins by
# twl_add_plugin, the help by twl_ship_help, the burner's files by
# kilnar/), the rest at the end of the top-level list by
# twl_install_program_folder().
set(TWL_INSTALL_FOLDER lib/velbrook-tunewell)

# Installed programs and libraries find the platform layer beside
# themselves, wherever the folder lands.
set(CMAKE_INSTALL_RPATH "$ORIGIN")

function(twl_install_program_folder)
  # The build's program folder is laid out as the installed one, so the
  # installed search path serves both. Left to itself, CMake gives a target
  # it installs a build path padded with an empty element, which the loader
  # takes for the current folder: a library planted wherever twl is started
  # from would be loaded.
  set_target_properties(twl kilnar twlwin twlqt twlmedia PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS twl kilnar RUNTIME DESTINATION ${TWL_INSTALL_FOLDER})
  install(TARGETS twlwin twlqt twlmedia LIBRARY DESTINATION ${TWL_INSTALL_FOLDER})
  # The skins the user adds go here; the built-in one is inside the player.
  install(DIRECTORY DESTINATION ${TWL_INSTALL_FOLDER}/Skins)
  foreach(size 16 32 48 64 128)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/desktop/velbrook-tunewell-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME velbrook-tunewell.png)
  endforeach()
  install(CODE "set(TWL_INSTALL_FOLDER \"${TWL_INSTALL_FOLDER}\")
                set(TWL_DESKTOP_ENTRY_TEMPLATE \"${PROJECT_SOURCE_DIR}/resources/velbrook-tunewell.desktop.in\")
                set(TWL_TOOL \"$<TARGET_FILE:twltool>\")")
  install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallDesktop.cmake)
endfunction()
