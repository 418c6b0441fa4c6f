// A module whose relative relocations are packed (DT_RELR) must name the C
// library's GLIBC_ABI_DT_RELR version among those it needs, or the dynamic
// loader refuses to load it. The linker packs them without adding that
// need, so each such module refers to the version's marker symbol, which
// holds nothing and is never read.
extern "C" const char twl_packed_relocations_marker __attribute__((visibility("default")));
__asm__(".symver twl_packed_relocations_marker, GLIBC_ABI_DT_RELR@GLIBC_ABI_DT_RELR");
[[gnu::used]] static const void* const kNeedsPackedRelocations = &twl_packed_relocations_marker;
