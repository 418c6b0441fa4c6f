# The optimised builds pack the shipped modules' relative relocations
# (DT_RELR: a bitmap of the places to adjust rather than 24 bytes each).
# Each pointer in the modules' tables, vtables and message maps has a
# relocation that every start reads and keeps mapped. The C library reads packed ones from
# version 2.36 on, and only in a module that says it needs them
# (packed-relocations.cpp). A build whose linker or C library cannot do it,
# and the sanitizer and fuzzing builds, keep the plain relocations.
set(TWL_PACKED_RELOCATIONS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/packed-relocations.cpp)
include(CheckCXXSourceRuns)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
   AND NOT TWL_SANITIZE AND NOT TWL_FUZZ AND NOT TWL_TSAN)
  file(READ ${TWL_PACKED_RELOCATIONS_SOURCE} twl_packed_relocations_code)
  set(CMAKE_REQUIRED_LINK_OPTIONS "LINKER:--pack-dyn-relocs=relr")
  # A table of pointers gives the check relative relocations to pack.
  check_cxx_source_runs("${twl_packed_relocations_code}
    static const char* const kNames[] = {\"a\", \"b\"};
    const char* const* names = kNames;
    int main() { return names[1][0] == 'b' ? 0 : 1; }" TWL_LINKER_PACKS_RELOCATIONS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()

function(twl_pack_relocations target)
  if(TWL_LINKER_PACKS_RELOCATIONS)
    target_sources(${target} PRIVATE ${TWL_PACKED_RELOCATIONS_SOURCE})
    target_link_options(${target} PRIVATE "LINKER:--pack-dyn-relocs=relr")
  endif()
endfunction()
