/*
 * Finds a text by its number, first in the library module that was set, then in the built-in
 * table. The module handle is state shared by all callers and has no lock. It is consulted anew on
 * each call, so a change of library shows from the next lookup on, while texts already returned
 * are copies and outlive the library.
 */
#include "kilnar/app/start/KilnarStrings.h"

#include <iterator>

namespace {

// The rows are searched from the top, so their order does not matter, but of two rows with one
// number the first would win.
struct StringEntry {
  UINT id;
  const char* text;
};

// The program's own texts.
constexpr StringEntry kStrings[] = {
    {101, "Inf&o über Velbrook Kilnar! Add-On..."},
    {102, "Velbrook"},
    {103, "Freier Platz: %d MB"},
    {104, "Keine CD im Laufwerk"},
    {106, "Keinen unterstützten Brenner gefunden"},
    {107, "Velbrook Kilnar! Media CD"},
    {108, "\\/:*?\"<>|"},
    {109, "Es ist kein Verzeichnisname angegeben!!! "},
    {110, "Der Verzeichnisname beinhält verbotene Zeichen:\n\\/:*\"?<>|"},
    {112,
     "Das Verzeichnis mit dem Namen:\n%s\nexistiert auf der CD bereits. Bitte wählen Sie einen anderen "
     "Verzeichnisnamen."},
    {113, "Software\\Velbrook\\Velbrook Tunewell"},
    {128, "Velbrook Kilnar! Add-On"},
    {129, "START.EXE"},
    {130, "AUTORUN.INF"},
    {131, "Velbrook Tunewell Installer"},
    {132, "MAIN.ICO"},
    {137, "Switch recorder if you have more than one CD recorder."},
    {138, "Simulates recording without burning data. For testing."},
    {139, "Speed at which your CD recorder burns the data."},
    {140, "Space available on the CD in your recorder."},
    {141, "Size of your current playlist (compare to space on CD above)."},
    {142, "Name of the CD (displayed with the CD icon in Windows Explorer)."},
    {143, "Name of the folder created on the CD for your playlist."},
    {144, "Select if you want to add more playlists to the CD later."},
    {145, "Select to make an autolaunch CD (click Help for details)."},
    {146, "Click to start recording."},
    {147, "Instructions for recording playlists to CDs."},
    {148, "Click to cancel recording and other operations."},
    {149, "CD status and space available on the CD in megabytes."},
    {150, "Number of tracks in your current playlist."},
    {151, "Size of your current playlist in megabytes."},
    {152, "Status messages and information about recording progress."},
    {153, "CD auswerfen"},
    {154, "CD einziehen"},
    {155, "Stop!!! Einige Tracks der Playliste befinden sich auf einer CD."},
    {156, "Stop!!! Folgende Tracks:\n%s haben zu langen Dateinamen."},
    {157, "Auswählen, wenn der Velbrook Tunewell auf die CD mitgebrannt werden soll."},
};

// Borrowed, not owned: CBurnerApp loads the module, and resets this to null before freeing it,
// since a lookup through a freed module would fail.
HMODULE g_library = nullptr;

}  // namespace

void SetStringLibrary(HMODULE library) { g_library = library; }

HMODULE GetStringLibrary() { return g_library; }

std::string LoadKilnarString(UINT id) {
  if (g_library) {
    char text[1024] = {};
    // Returns the length without the closing zero, and cuts a longer text to the 1023 characters
    // that fit.
    const int length = LoadStringA(g_library, id, text, static_cast<int>(sizeof text));
    // A length of 0 means the library has no text for this number, so the search goes on below. A
    // library lacking 153 still leaves "CD auswerfen" for it.
    if (length > 0) return std::string(text, static_cast<size_t>(length));
  }
  for (const StringEntry& entry : kStrings) {
    if (entry.id == id) return entry.text;
  }
  // Reached for gaps in the numbering such as 105, when the library has no text for them either.
  return {};
}
