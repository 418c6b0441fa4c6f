// Entry tokens: the 32-bit stand-ins for playlist entries in dragged data.
// A token names one entry of this process by its serial number, never by
// its address, so a token from another process, a stale clipboard block or
// an entry deleted during the drag resolves to nothing, and the receiver
// takes such a record by its URL.
//
// Threading: any thread may issue tokens; Resolve walks a playlist on the
// thread that owns it.
#pragma once

#include <windows.h>

class CPlayListEntry;
class CPlayListEntryHolder;

// A token other than 0 for the entry; the same entry may get several.
DWORD IssuePlayListEntryToken(const CPlayListEntry& entry);
// The live entry of `list` (at any depth) that the token names, or null.
CPlayListEntry* ResolvePlayListEntryToken(DWORD token, const CPlayListEntryHolder& list);
