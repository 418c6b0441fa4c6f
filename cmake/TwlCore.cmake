# The plug-in ABI: header-only, shared by the host and every plug-in. Its
# types are the platform layer's, which every plug-in shares with the host.
add_library(pluginabi INTERFACE)
target_include_directories(pluginabi INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(pluginabi INTERFACE twlwin)

# The surface-drawn controls (display/controls/) stand on the plug-in ABI
# alone: a static library of their own that the display layer and the
# plug-ins with controls link, each module with its own copy and its own
# services table.
add_subdirectory(${PROJECT_SOURCE_DIR}/display/controls ${CMAKE_BINARY_DIR}/display/controls)

# twl_add_layer(target FOLDERS folder... [EXCLUDE regex] USES library...)
# One layer of the player as a static library of every .cpp below its
# folders. A layer's library links only the layers below it (USES), so a
# call from a layer into one above it fails to link in every program that
# links no more than that layer: the tests of a layer link its library and
# nothing higher. Where a layer needs something of one above, it declares an
# interface and the layer above installs it (display/window/WindowHost.h).
function(twl_add_layer target)
  cmake_parse_arguments(ARG "" "EXCLUDE" "FOLDERS;USES" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    twl_collect_sources(found ${PROJECT_SOURCE_DIR}/${folder})
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_USES})
endfunction()

# The player's layers, bottom first, as scripts/check-layers.py orders them.
twl_add_layer(twlskins FOLDERS skins USES foundation twlwin)
twl_add_layer(twldisplay FOLDERS display EXCLUDE "/display/controls/"
              USES twlskins ddcontrols pluginabi foundation twlwin)
# The plug-in host and playback use each other (the host's wrappers are
# playback's players and streams, playback runs plug-in objects): one layer.
twl_add_layer(twlplayback FOLDERS playback pluginhost
              USES twldisplay playlistformat)
# The program's entry (app/program/) goes into the `twl` executable.
twl_add_layer(twlapp FOLDERS app EXCLUDE "/app/program/" USES twlplayback twlreviewer)
twl_add_layer(twlwindows FOLDERS windows USES twlapp)

# The program object (app/program/Program.cpp) builds and runs the whole
# player: a library above every layer, for twl, twltool and the tests that
# run the player.
add_library(twlprogram STATIC ${PROJECT_SOURCE_DIR}/app/program/Program.cpp
                              ${PROJECT_SOURCE_DIR}/app/program/EntryPoints.cpp)
target_link_libraries(twlprogram PUBLIC twlwindows)
# twlcore: every layer of the player, for the program and the drivers that
# run all of it; the program object hands the application windows to the
# core, and so does a driver or test that makes a user interface of its own.
add_library(twlcore INTERFACE)
target_link_libraries(twlcore INTERFACE twlprogram twlwindows)
