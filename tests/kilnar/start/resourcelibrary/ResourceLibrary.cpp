// A resource library for Kilnar's start tests: English texts for a few of
// Kilnar's strings, carried by the resources the build compiles into it.
extern "C" __attribute__((visibility("default"))) int KilnarResourceLibraryVersion() { return 1; }
