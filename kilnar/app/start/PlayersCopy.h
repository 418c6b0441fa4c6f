// The playlist the player hands over is a copy it wrote for the burner in
// the temporary folder ("TWLTmp" and digits, ".p4u"), which the burner
// deletes when its dialog closes. A path given by hand may name a user's
// own playlist: only the player's copy is ever deleted.
#pragma once

#include <string>

// The path names a file of the player's copies' names right in the
// temporary folder.
bool IsPlayersCopy(const std::string& path);
