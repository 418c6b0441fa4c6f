# The help the programs open: each help file they ask for ("NAME.chm")
# ships unpacked, its pages from resources/help/NAME/ copied into
# Help/NAME/ of the program folder, where the platform layer's help looks
# for them. twl_ship_help(NAME) makes the target help_NAME, part of every
# build, and installs the pages with the program.
function(twl_ship_help name)
  set(folder ${PROJECT_SOURCE_DIR}/resources/help/${name})
  file(GLOB pages RELATIVE ${folder} CONFIGURE_DEPENDS ${folder}/*)
  set(outputs)
  foreach(page IN LISTS pages)
    set(output ${TWL_PROGRAM_DIR}/Help/${name}/${page})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${folder}/${page} ${output}
      DEPENDS ${folder}/${page}
      COMMENT "Copying the help page ${name}/${page} into the program folder")
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(help_${name} ALL DEPENDS ${outputs})
  install(DIRECTORY ${folder}/ DESTINATION ${TWL_INSTALL_FOLDER}/Help/${name})
endfunction()
