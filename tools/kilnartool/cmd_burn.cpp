// kilnartool burn: a playlist burned as Kilnar's dialog burns it when its
// Kilnar button is clicked, with the dialog's values given as switches.
#include <cstdio>
#include <string>

#include "BurnerRecorder.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "kilnar/app/RunFolder.h"
#include "kilnar/app/burn/StartBurn.h"

namespace {

constexpr const char* kUsage =
    "burn takes [--speed N] [--simulation 0|1] [--multisession 0|1] [--installer 0|1] [--autorun 0|1] "
    "[--label TEXT] [--scheme N] [--image-file] [--close-open-session] [-n NAME] -p PLAYLIST";

// Line breaks of a status as "\n", so that each status is one line.
std::string OneLineStatus(const std::string& text) {
  std::string line;
  for (const char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
  return line;
}

// `flag` changes only for exactly "0" or "1", so a caller's -1 goes on meaning that the switch was
// not given.
bool ParseFlag(const std::string& text, int& flag) {
  if (text != "0" && text != "1") return false;
  flag = text == "1" ? 1 : 0;
  return true;
}

// Ends the command with its last line on stdout and exit code 1. The checks made here before
// StartBurn write their reason to stderr first.
int Refused() {
  std::printf("burn refused\n");
  return 1;
}

}  // namespace

TOOL_COMMAND(RunBurn, "burn",
             "[--speed N] [--simulation 0|1] [--multisession 0|1] [--installer 0|1] [--autorun 0|1] [--label TEXT] "
             "[--scheme N] [--image-file] [--close-open-session] [-n NAME] -p PLAYLIST  burn the playlist PLAYLIST into the CD folder NAME as Kilnar's "
             "dialog does, after loading the tray and waiting while the drive says the disc is becoming ready (without -n the folder is the first \"Album NN\" the disc does "
             "not hold, printed as `name NAME`; blanks at the end of NAME are cut, and a NAME of blanks alone is refused as an empty one; a NAME the disc's last session holds is refused; --image-file "
             "records through a temporary image file in $TMPDIR instead of straight to the recorder; a disc whose last session a "
             "failed burn left open is refused, as the dialog's question answered no, unless --close-open-session closes "
             "that session first, the new session then continuing the last closed one); unset switches "
             "take the stored settings, the speed the stored one when the recorder offers it (else its last), the label the disc's (else \"Velbrook Kilnar! Media "
             "CD\"), the name scheme 1 (ISO names with Joliet names; 0 ISO level-1 names, 2 the long names as ISO "
             "names); refused as the dialog's disabled button (2 MB or less to burn, or more than the free space; without a disc \"Keine CD im Laufwerk\" on stderr) "
             "or its message boxes (their texts on stderr) refuse; before the burn runs prints `entry left out, WHY: PATH` for each "
             "playlist entry the album does not take (WHY: not found, empty, a folder, not a file (a named pipe, socket or device), "
             "a link that leads round in a loop, out of reach (access denied), cannot be looked at; past the first 1000 such entries one line "
             "`entries left out beyond these: N`; Kilnar's log KilnarLog.txt gets the same lines), then `status TEXT` per status (line breaks as "
             "\\n), `phase N` at each change (a failed burn's last status is its failure in words; a file of the album that does not open "
             "for reading fails the burn before the disc is written, with its path in the status and the system's error code), and last `burn ok`, "
             "`burn failed CODE` (the burn job's error code) or `burn refused`; exit 0 only after `burn ok`; saves "
             "the settings and ejects the disc at the end; first, as Kilnar's start, removes the temporary folders that burns "
             "killed while they ran left behind") {
  BurnChoices choices;
  // -1 marks a switch that was not given; the stored setting replaces it once a recorder is
  // chosen. For the speed, 0 does the same, which is why --speed refuses 0. The scheme needs no
  // such mark, as its default is fixed.
  int simulation = -1, multisession = -1, installer = -1, autorun = -1;
  uint64_t speed = 0, scheme = 1;
  bool labelGiven = false;
  bool nameGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // These two take no value, so they are handled before the test that another word follows;
    // otherwise either of them would fail as the last word.
    if (option == "--image-file" || option == "--close-open-session") {
      (option == "--image-file" ? choices.imageFile : choices.closeOpenSession) = true;
      continue;
    }
    if (i + 1 >= args.size()) return tool::Fail(kUsage);
    // The next word is the value whatever it looks like: `--label --speed` sets the label to
    // "--speed".
    const std::string& value = args[++i];
    if (option == "--speed") {
      if (!tool::ParseUnsigned(value, speed, 99) || speed == 0) return tool::Fail("--speed takes 1 to 99");
    } else if (option == "--scheme") {
      if (!tool::ParseUnsigned(value, scheme, 2)) return tool::Fail("--scheme takes 0, 1 or 2");
    } else if (option == "--label") {
      choices.label = value;
      labelGiven = true;
    } else if (option == "-n") {
      choices.folderName = value;
      nameGiven = true;
    } else if (option == "-p") {
      choices.playlistPath = value;
    } else if (!((option == "--simulation" && ParseFlag(value, simulation)) ||
                 (option == "--multisession" && ParseFlag(value, multisession)) ||
                 (option == "--installer" && ParseFlag(value, installer)) ||
                 (option == "--autorun" && ParseFlag(value, autorun)))) {
      // Reached by an unknown switch and also by a bad flag value: for `--autorun 2` ParseFlag
      // returns false, so no part of the condition holds.
      return tool::Fail(kUsage);
    }
  }
  // Checked before the command removes old folders or moves the tray, so a wrong call changes
  // nothing.
  if (choices.playlistPath.empty()) return tool::Fail(kUsage);

  // As the program's start does.
  RemoveDeadRunFolders();
  // The callbacks are set before the recorder is chosen, so that a phase or status reported while
  // the tray loads is printed too.
  BurnJob job;
  job.SetProgressCallback([](int) {});
  kilnartool::PrintPhaseChanges(job);
  job.SetStatusCallback([](std::string text) {
    std::printf("status %s\n", OneLineStatus(text).c_str());
    // Flushed each time, so that a program reading through a pipe sees the status while the burn
    // is still running.
    std::fflush(stdout);
  });
  // Fails only when no recorder can be selected. A missing disc passes here and is caught below,
  // where the free space is compared.
  if (!kilnartool::ChooseBurnRecorder(job)) {
    std::fprintf(stderr, "kilnartool: %s\n", kilnartool::RecorderText(job).c_str());
    return Refused();
  }
  // The stored settings are read only for switches that were not given, so a switch overrides the
  // stored value.
  choices.simulation = simulation < 0 ? LoadSimulation() : simulation == 1;
  choices.multisession = multisession < 0 ? LoadMultisession() : multisession == 1;
  choices.installer = installer < 0 ? LoadInstallation() : installer == 1;
  choices.autorun = autorun < 0 ? LoadAutoRun() : autorun == 1;
  // A given speed is used as it stands, without comparing it with what the recorder offers.
  // Otherwise ChosenSpeed decides, which needs the chosen recorder: with 16 stored and speeds 4
  // and 8 on offer, it takes 8.
  choices.speed = speed != 0 ? static_cast<uint16_t>(speed) : kilnartool::ChosenSpeed(job);
  choices.nameScheme = static_cast<uint16_t>(scheme);
  // Tests the switch and not the text, so an empty NAME is passed on to StartBurn and not replaced
  // by a default. The job gets the name scheme first because MakeDefaultFolderName works from the
  // job.
  if (!nameGiven) {
    job.SetNameScheme(choices.nameScheme);
    choices.folderName = MakeDefaultFolderName(job);
    std::printf("name %s\n", choices.folderName.c_str());
  }
  if (!labelGiven) {
    // The disc is asked for its label only when it is ready. No disc and a disc with an empty
    // label both end at the stock text, while an empty --label is kept as given.
    choices.label = job.IsDiscReady() ? job.ReadDiscLabel() : std::string();
    if (choices.label.empty()) choices.label = LoadKilnarString(107);
  }
  const uint64_t bytes = PlaylistBytes(choices.playlistPath, choices.installer);
  const bool ready = job.IsDiscReady();
  // A disc that is not ready counts as 0 bytes free. Every size is then refused: 2 MB or less
  // falls under the lower limit, and anything larger exceeds the free space.
  const uint64_t freeBytes = ready ? job.GetFreeBytes() : 0;
  if (!BurnButtonEnabled(bytes, freeBytes)) {
    // As the dialog's free-space field says it.
    if (!ready)
      std::fprintf(stderr, "kilnartool: %s\n", LoadKilnarString(104).c_str());
    else
      std::fprintf(stderr, "kilnartool: %llu bytes to burn, %llu bytes free\n", static_cast<unsigned long long>(bytes),
                   static_cast<unsigned long long>(freeBytes));
    return Refused();
  }
  // Has to be set before StartBurn, which receives it as part of the choices.
  choices.leftOut = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  // Only success gives exit code 0. A failure prints the job's error code, which is read after
  // StartBurn has returned; a refusal leaves the switch and shares the ending of the earlier
  // checks.
  switch (StartBurn(job, choices)) {
    case BurnOutcome::kSucceeded:
      std::printf("burn ok\n");
      return 0;
    case BurnOutcome::kFailed:
      std::printf("burn failed %u\n", job.GetErrorCode());
      return 1;
    case BurnOutcome::kRefused:
      break;
  }
  return Refused();
}
