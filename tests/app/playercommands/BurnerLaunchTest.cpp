#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/playercommands/BurnerLaunch.h"
#include "foundation/appcore/RegistryValues.h"
#include "support/Polls.h"
#include "support/RegistryTree.h"
#include "support/StandInBurner.h"
#include "support/TestPaths.h"

namespace {

// The path is looked up on the first call and kept for the rest of the process.
const std::string& Tools() {
  static const std::string tool = twltest::ProgramPath("twltool");
  return tool;
}

// Creates the key if it is not there yet, so it works in a case that starts with an empty
// registry. A failed ASSERT leaves only this function; the calling test goes on.
void SetBurnerPath(const std::string& path) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velbrook\\Velbrook Kilnar! Add-On", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_TRUE(SetRegistryString(key, "PlayListBurnerPath", path.c_str()));
  RegCloseKey(key);
}

// A stand-in burner in a folder of its own (see StandInBurner.h).
std::string MakeStandInBurner(const std::string& name = "burner.sh") {
  // The done marker, args.txt and copy.p4u are looked for beside the script, so a folder per
  // burner keeps the records of two burners in one test apart.
  const std::string script = twltest::MakeTempDir("burner") + "/" + name;
  twltest::WriteStandInBurner(script);
  return script;
}

// Polls up to 20 seconds for the done file and then reads args.txt, which has one argument per
// line. The burner is a process of its own and need not have finished when the tool returns, so
// reading without the wait could come too early.
std::string WaitForArguments(const std::string& script) {
  const std::string folder = script.substr(0, script.find_last_of('/'));
  twltest::PollUntil([&] { return std::filesystem::exists(folder + "/done"); }, std::chrono::seconds(20));
  return twltest::ReadFile(folder + "/args.txt");
}

// Returns the tool's standard output. Standard error goes to a file of its own, so messages for
// the user and the report of what was started can be checked separately; pass `errors` to get it.
// The arguments pass through a shell, so callers quote paths themselves.
std::string Burn(const std::string& arguments, std::string* errors = nullptr) {
  const std::string stderrFile = twltest::MakeTempDir("stderr") + "/stderr.txt";
  std::string output;
  twltest::RunCommand("'" + Tools() + "' burn " + arguments + " 2>'" + stderrFile + "'", &output);
  if (errors) *errors = twltest::ReadFile(stderrFile);
  return output;
}

// Lets the tool itself write the playlist, with the format left to it. Name and entries are put in
// single quotes for the shell: double quotes in them survive, a single quote would end the
// argument. A failed write is reported here and the path is returned all the same.
std::string MakePlayList(const std::string& name, const std::vector<std::string>& texts) {
  const std::string folder = twltest::MakeTempDir("lists");
  const std::string path = folder + "/" + name;
  std::string command = "'" + Tools() + "' playlist write '" + path + "'";
  for (const std::string& text : texts) command += " '" + text + "'";
  EXPECT_EQ(twltest::RunCommand(command + " >/dev/null 2>&1"), 0);
  return path;
}

// Counts the playlists left in the temporary folder, known by their name prefix; rfind with
// position 0 matches only at the start of the name. TMPDIR has to be set.
int TempPlayListCount() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::getenv("TMPDIR")))
    if (entry.path().filename().string().rfind("TWLTmp", 0) == 0) ++count;
  return count;
}

// The burner recorded in the registry and the playlists handed to it (the
// stand-in keeps them) are the test process's: each case starts with no
// burner and no playlist in the temporary folder.
class BurnerLaunch : public ::testing::Test {
 protected:
  // Removes what the case recorded, including a burner the tool recorded by itself, so that the
  // next case does not find it. Errors are ignored, since a playlist may already be gone.
  void TearDown() override {
    twltest::DeleteKeyTree(HKEY_CURRENT_USER, twltest::kMakerKey);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(std::getenv("TMPDIR"), ignored))
      if (entry.path().filename().string().rfind("TWLTmp", 0) == 0) std::filesystem::remove(entry.path(), ignored);
  }
};

// The playlist name without its extension becomes the -n argument, and the folder entry is left
// out while the files keep their order, b before a.
TEST_F(BurnerLaunch, ANamedPlayListGoesToTheBurnerAsItsFileEntriesInOrder) {
  const std::string script = MakeStandInBurner();
  SetBurnerPath(script);
  const std::string list = MakePlayList("My Mix.p4u", {"/music/b.wav", "/music/folder/", "/music/a.wav"});
  const std::string output = Burn("--load '" + list + "'");
  EXPECT_NE(output.find("\nstart \"" + script + "\" -n \"My Mix\" -p \""), std::string::npos) << output;
  const std::string arguments = WaitForArguments(script);
  const size_t temp = arguments.find("/TWLTmp");
  EXPECT_EQ(arguments.rfind("-n\nMy Mix\n-p\n", 0), 0u) << arguments;
  ASSERT_NE(temp, std::string::npos) << arguments;
  // "/TWLTmp" is 7 characters and 4 more make the name unique, so the extension starts at offset
  // 11. The line break after it shows that the path ends there.
  EXPECT_EQ(arguments.substr(temp + 11, 5), ".p4u\n") << arguments;

  std::string copy;
  twltest::RunCommand("'" + Tools() + "' playlist read '" + script.substr(0, script.find_last_of('/')) +
                          "/copy.p4u'",
                      &copy);
  EXPECT_NE(copy.find("file 100 file:///music/b.wav\nfile 100 file:///music/a.wav\n"), std::string::npos) << copy;
  EXPECT_EQ(copy.find("folder"), std::string::npos) << copy;
}

// An m3u and a pls list are read by the tool and passed on as a playlist in its own format, so the
// burner needs to know only that one.
TEST_F(BurnerLaunch, TextPlayListsAreHandedOnAsTheirFiles) {
  const std::string folder = twltest::MakeTempDir("lists");
  twltest::WriteFile(folder + "/mix.m3u", "/music/b.wav\n/music/a.wav\n");
  twltest::WriteFile(folder + "/mix.pls", "[playlist]\nFile1=/music/c.wav\nNumberOfEntries=1\n");
  for (const auto& [name, files] : {std::pair<std::string, std::string>{"mix.m3u", "b.wav\nfile 100 file:///music/a.wav\n"},
                                    {"mix.pls", "c.wav\n"}}) {
    const std::string script = MakeStandInBurner();
    SetBurnerPath(script);
    EXPECT_NE(Burn("--load '" + folder + "/" + name + "'").find("\nstart "), std::string::npos) << name;
    WaitForArguments(script);
    std::string copy;
    twltest::RunCommand("'" + Tools() + "' playlist read '" + script.substr(0, script.find_last_of('/')) +
                            "/copy.p4u'",
                        &copy);
    EXPECT_NE(copy.find("\nfile 100 file:///music/" + files), std::string::npos) << name << "\n" << copy;
  }
}

// Checks the argument list at the point where it reaches the burner, after the tool has quoted it
// and the command line has been split again.
TEST_F(BurnerLaunch, NamesAndQuotesArriveWhole) {
  const std::string script = MakeStandInBurner();
  SetBurnerPath(script);
  Burn("/music/a.wav");
  EXPECT_EQ(WaitForArguments(script).rfind("-p\n", 0), 0u) << "an unnamed playlist has no -n";

  // A second burner is needed, because the done file of the first already exists and the wait
  // would return at once with the old arguments.
  const std::string quoted = MakeStandInBurner();
  SetBurnerPath(quoted);
  Burn("--load '" + MakePlayList("Say \"Hi\".p4u", {"/music/a.wav"}) + "'");
  EXPECT_EQ(WaitForArguments(quoted).rfind("-n\nSay \"Hi\"\n-p\n", 0), 0u);

  EXPECT_EQ(QuoteCommandArgument("a\\\"b\\"), "\"a\\\\\\\"b\\\\\"") << "backslashes before quotes double";
}

// Two failures at different points: with no burner recorded the user is told that the add-on is
// needed, and with a file that cannot be started the launch itself fails. Neither may report a
// start or leave a temporary playlist.
TEST_F(BurnerLaunch, AMissingOrUnstartableBurnerStartsNothingAndLeavesNoFile) {
  std::string errors;
  EXPECT_EQ(Burn("/music/a.wav", &errors).find("start "), std::string::npos);
  EXPECT_NE(errors.find("Add-on needed"), std::string::npos) << errors;
  EXPECT_EQ(TempPlayListCount(), 0);

  const std::string notAProgram = twltest::MakeTempDir("burner") + "/burner.txt";
  twltest::WriteFile(notAProgram, "not a program\n");
  SetBurnerPath(notAProgram);
  const std::string output = Burn("/music/a.wav");
  // This message is expected on standard output, unlike the add-on message above, which is read
  // from standard error.
  EXPECT_NE(output.find("Error starting cd recording component."), std::string::npos) << output;
  EXPECT_EQ(output.find("start "), std::string::npos) << output;
  EXPECT_EQ(TempPlayListCount(), 0);
}

// A player started from its own folder finds the burner installed beside
// it when none is recorded, or the recorded one is gone, and records it.
TEST_F(BurnerLaunch, TheKilnarBesideThePlayerStandsInForAMissingOrStaleRecord) {
  // What the registry holds before the burn: nothing, a path that does not exist, or a working
  // burner in another folder.
  enum Record { kNone, kStale, kElsewhere };
  const struct {
    const char* why;
    Record record;
    bool kilnarBeside;
    bool kilnarIsFolder;
    bool startsBeside;  // else: starts the recorded one (kElsewhere) or nothing
  } cases[] = {
      {"nothing recorded", kNone, true, false, true},
      {"the recorded burner is gone", kStale, true, false, true},
      {"a recorded burner elsewhere wins", kElsewhere, true, false, false},
      {"nothing recorded, nothing beside", kNone, false, false, false},
      {"gone, nothing beside", kStale, false, false, false},
      {"a folder named kilnar is no burner", kNone, true, true, false},
  };
  // Each round builds its own program folder and burners, so a burner started in one round cannot
  // satisfy the checks of another.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // TearDown runs only after the whole test, and the first round leaves its burner recorded.
    // Without this the "nothing recorded" rounds would find it.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Velbrook\\Velbrook Kilnar! Add-On");
    std::string program = twltest::MakeTempDir("program");
    if (c.kilnarBeside && c.kilnarIsFolder) std::filesystem::create_directories(program + "/kilnar");
    const std::string beside = c.kilnarBeside && !c.kilnarIsFolder ? MakeStandInBurner("kilnar") : "";
    if (!beside.empty()) program = beside.substr(0, beside.find_last_of('/'));
    const std::string elsewhere = MakeStandInBurner();
    // Nothing creates the folder "gone", so this path never leads to a file.
    if (c.record == kStale) SetBurnerPath(program + "/gone/kilnar");
    if (c.record == kElsewhere) SetBurnerPath(elsewhere);

    std::string errors;
    const std::string output = Burn("--program-folder '" + program + "' /music/a.wav", &errors);
    if (c.startsBeside) {
      EXPECT_NE(output.find("\nstart \"" + beside + "\" -p \""), std::string::npos) << output;
      EXPECT_EQ(WaitForArguments(beside).rfind("-p\n", 0), 0u);
      EXPECT_EQ(twltest::RecordedBurner(), beside) << "recorded as an installer would";
    } else if (c.record == kElsewhere) {
      EXPECT_NE(output.find("\nstart \"" + elsewhere + "\""), std::string::npos) << output;
      EXPECT_EQ(twltest::RecordedBurner(), elsewhere);
    } else {
      EXPECT_EQ(output.find("start "), std::string::npos) << output;
      EXPECT_NE(errors.find("Add-on needed"), std::string::npos) << errors;
    }
  }
}

// What ./run.sh does after building, as an installer would.
TEST_F(BurnerLaunch, TheInstallStepRecordsABurnerOnlyWhenNoneIsRecorded) {
  // Standard error is joined to the output here, so the exact comparisons below also require that
  // no message is printed.
  auto burner = [](const std::string& arguments) {
    std::string output;
    twltest::RunCommand("'" + Tools() + "' burner " + arguments + " 2>&1", &output);
    return output;
  };
  EXPECT_EQ(burner(""), "burner none\n");
  const std::string built = MakeStandInBurner();
  // With nothing recorded the offered path is taken. The second install below offers another
  // existing burner, and the answer still names the first.
  EXPECT_EQ(burner("--install '" + built + "'"), "burner " + built + "\n");
  const std::string later = MakeStandInBurner();
  EXPECT_EQ(burner("--install '" + later + "'"), "burner " + built + "\n") << "the user's burner is kept";
}

}  // namespace
