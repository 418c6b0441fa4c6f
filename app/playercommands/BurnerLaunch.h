// Recording the playlist to CD: the current playlist, flattened to its file
// entries in display order, goes into a temporary native playlist, and the
// separate burner program (its path in "PlayListBurnerPath" of the
// burner's key, the user's first, then the machine's) is started with it.
//
// Threading: the user-interface thread.
#pragma once

#include <windows.h>

#include <string>

#include "foundation/runtime/Str.h"

class CFileInfoDataBase;
class CFileSystem;
class CPlayList;
class CWindowHost;

// A command-line argument in double quotes, so that the Windows way of
// splitting a command line gives it back whole: a double quote inside is
// escaped with a backslash, and backslashes before a quote are doubled.
std::string QuoteCommandArgument(const std::string& text);

// The burner's program: the file "PlayListBurnerPath" names (the user's
// value, then the machine's). When there is none, or the file is gone, the
// `kilnar` beside the player in `programFolder` (ending with its
// separator; empty for none) is taken and recorded as the user's value, as
// an installer would have recorded it. Empty when neither is there.
CStr FindPlayListBurner(const CStr& programFolder);

// Records `program` as the user's "PlayListBurnerPath"; with `keepExisting`
// a value already there stays. False when the registry refused.
bool RecordPlayListBurner(const CStr& program, bool keepExisting);

// Asks about the missing or refused burner (offering the maker's page), or
// starts it on `current`; failures are logged. The command line started,
// else empty. The player's burner is looked for beside the player in
// `programFolder` too. The list written for it (through `fileSystem`)
// takes its titles from `files`.
CStr RecordPlayListToCD(CWindowHost& host, HWND parent, const CStr& programFolder, CFileSystem& fileSystem,
                        CPlayList& current, CFileInfoDataBase& files);
