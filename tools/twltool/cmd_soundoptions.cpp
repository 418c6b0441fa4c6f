/*
 * Loads the player's sound options, replaces four of them on request and prints what is then in
 * force. The arguments are all parsed before the player system is built, so a bad number stores
 * nothing. CPlayerSystem holds the options: the command works on a copy taken from it and hands
 * the copy back to save.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GuidText.h"
#include "StdoutLogFront.h"
#include "driver/Command.h"
#include "foundation/filesystem/FileSystem.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/sound/SoundOptions.h"
#include "pluginhost/fileinfo/InfoDataBases.h"

namespace {

// strtoul accepts a minus sign and wraps the number, hence the test of the first character. It
// reports overflow through errno, which has to be cleared beforehand. The end pointer catches
// trailing text such as "12x", and the upper bound matters where unsigned long is wider than 32
// bits.
bool ParseNumber(const std::string& text, DWORD& value) {
  char* end = nullptr;
  errno = 0;
  const unsigned long parsed = std::strtoul(text.c_str(), &end, 10);
  if (errno != 0 || text.empty() || text[0] == '-' || *end != '\0' || parsed > 0xFFFFFFFFul) return false;
  value = static_cast<DWORD>(parsed);
  return true;
}

}  // namespace

TOOL_COMMAND(RunSoundOptions, "soundoptions",
             "[--save FREQ BITS CHANNELS LEVEL]  load the preferred sound options from the settings key's "
             "\\SoundOptions as the player does at start (its warnings are printed), with --save keep the device "
             "and store the four numbers as the sound options page applies them, then print \"device "
             "DEFAULT|{GUID} frequency F bits B channels C level L\"") {
  DWORD values[4] = {};
  const bool save = !args.empty() && args[0] == "--save";
  if (save) {
    if (args.size() != 5) return tool::Fail("--save takes FREQ BITS CHANNELS LEVEL");
    for (size_t i = 0; i < 4; ++i)
      if (!ParseNumber(args[i + 1], values[i])) return tool::Fail("not a number: " + args[i + 1]);
  } else if (!args.empty()) {
    return tool::Fail("unknown argument " + args[0]);
  }

  twltool::StdoutLogFront front;
  CFileSystem disk;
  InfoDataBases infos;
  CPlayerSystem system(disk, infos.files, infos.folders);
  system.LoadOptions();
  SoundOptions options;
  // This read fills in the device too, which the save below leaves alone.
  system.GetSoundOptions(options);
  if (save) {
    options.frequency = values[0];
    options.bitsPerSample = values[1];
    options.channels = values[2];
    options.cooperativeLevel = values[3];
    system.SetSoundOptions(options);
    // Read back, so the line printed shows what the system holds and not just what was asked for.
    system.GetSoundOptions(options);
  }
  // A null device pointer stands for the default device and is tested before it is followed.
  std::printf("device %s frequency %u bits %u channels %u level %u\n",
              options.GetDevice() ? twltool::GuidText(*options.GetDevice()).c_str() : "DEFAULT",
              static_cast<unsigned>(options.frequency), static_cast<unsigned>(options.bitsPerSample),
              static_cast<unsigned>(options.channels), static_cast<unsigned>(options.cooperativeLevel));
  return 0;
}
