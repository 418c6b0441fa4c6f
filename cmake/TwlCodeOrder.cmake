# The functions a start, a short play, a few seconds of playing each format
# and an exit run (code-order.txt beside this file, written by
# scripts/code-order.py) lie side by side at the front of each module's
# code in the optimised builds. The kernel maps a program file's pages some
# 64 KB around each page first touched: with that code strewn over the
# modules, nearly all of the player's code was mapped five seconds into a
# file and its resident memory followed the size of its code, not what it
# runs. A function the list lacks maps its own 64 KB
# again: the list is written anew when what those runs do changes.
# Each function gets a section of its own so that the linker can move it;
# lld takes the list (the builds link with it where it is installed,
# scripts/build-tools.sh), and names in it that a module lacks are skipped
# without a word. The sanitizer and fuzzing builds keep their layout.
set(TWL_CODE_ORDER ${CMAKE_CURRENT_LIST_DIR}/code-order.txt)
include(CheckLinkerFlag)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   AND NOT TWL_SANITIZE AND NOT TWL_FUZZ AND NOT TWL_TSAN)
  check_linker_flag(CXX "LINKER:--symbol-ordering-file=${TWL_CODE_ORDER},--no-warn-symbol-ordering"
                    TWL_LINKER_ORDERS_CODE)
  if(TWL_LINKER_ORDERS_CODE)
    add_compile_options(-ffunction-sections)
    add_link_options("LINKER:--symbol-ordering-file=${TWL_CODE_ORDER},--no-warn-symbol-ordering")
  endif()
endif()

# A module links again when the list changes.
function(twl_link_code_order target)
  if(TWL_LINKER_ORDERS_CODE)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TWL_CODE_ORDER})
  endif()
endfunction()
