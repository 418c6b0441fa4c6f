// What the dialog does when its Kilnar button is clicked, on the values
// its controls hold: the folder name is checked, the CD content made
// (album, autostart files, installers, the CD playlist's place), the
// settings stored, the job run, and the disc unlocked and ejected. Every
// refusal is a message box with the dialog's text. Also the rule that
// enables the button. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class BurnJob;

struct BurnChoices {
  std::string playlistPath;
  std::string folderName;
  std::string label;
  uint16_t speed = 1;
  bool simulation = true;
  bool multisession = true;
  bool installer = true;
  bool autorun = true;
  uint16_t nameScheme = 2;
  // The image goes through a temporary image file instead of straight to
  // the recorder.
  bool imageFile = false;
  // A session a failed burn left open on the disc is closed without a
  // question (else the user is asked, the default being no).
  bool closeOpenSession = false;
  // Called once the checks passed, just before the job runs (the dialog
  // disables its controls there).
  std::function<void()> beforeRun;
  // Called then with each line that names a playlist entry the album does
  // not take and why ("entry left out, WHY: PATH"), as the diagnostic log
  // gets it.
  std::function<void(const std::string& line)> leftOut;
};

enum class BurnOutcome { kRefused, kSucceeded, kFailed };

// The bytes the player's installers take on the CD: 2 MB and the sizes
// of the additional installers the player names in the registry.
uint64_t InstallerAllowance();
// The playlist's bytes as the dialog counts them: its distinct existing
// files, and the installer allowance when the installers go along.
uint64_t PlaylistBytes(const std::string& playlistPath, bool installer);
// The Kilnar button is enabled: more than 2 MB to burn, and room for it.
bool BurnButtonEnabled(uint64_t playlistBytes, uint64_t freeBytes);
// The installer of the player, as the player names it in the registry.
std::string ReadInstallerPath();

// The first "Album NN" (01, 02, ...) that the disc does not hold.
std::string MakeDefaultFolderName(BurnJob& job);

// The folder name as the burn takes it: blanks at its end cut (a name
// ending in one cannot be opened on Windows); leading blanks are kept.
std::string FolderNameOfBurn(const std::string& given);

BurnOutcome StartBurn(BurnJob& job, const BurnChoices& choices);
