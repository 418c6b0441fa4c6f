// Where the checkout, the program folder and the benchmarks' test plug-in
// lie. A source the build writes defines them (bench/CMakeLists.txt) and is
// compiled alone: every other benchmark object stays the same in a checkout
// of another folder, and the compiler cache serves it there.
#pragma once

namespace benchfolders {

extern const char kSourceDir[];
extern const char kProgramDir[];
extern const char kStreamsPlugInDir[];

}  // namespace benchfolders
