// A stand-in for the CD burner the player starts, and the burner the
// player has recorded.
#pragma once

#include <string>

namespace twltest {

// Writes an executable script at `path` that writes its arguments, one a
// line, to args.txt beside it, copies the playlist after -p to copy.p4u,
// and then makes the file "done" there.
void WriteStandInBurner(const std::string& path);

// The user's "PlayListBurnerPath"; empty when there is none.
std::string RecordedBurner();

}  // namespace twltest
