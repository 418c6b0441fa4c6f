// kilnartool identify, drives and override on the emulated recorder: the
// model names of the table's edge cases with their types and classes, the
// registry override, the device list file, and hostile INQUIRY answers.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "kilnar/EmulatedRecorder.h"
#include "kilnar/EmulatedToolHere.h"
#include "kilnar/OwnProgramFolder.h"
#include "kilnar/recorder/identification/DriveIdentification.h"
#include "kilnar/recorder/identification/ModelTable.h"
#include "kilnar/recorder/identification/RecorderClassTable.h"
#include "support/RegistryTree.h"

namespace {

using kilnartest::Quoted;
using kilnartest::RunKilnartool;
using kilnartest::RunKilnartoolOn;
using kilnartest::Switches;
using kilnartest::ToolAnswer;

using IdentifyFolder = kilnartest::EmulatedRecorderFolder;

// The override a case writes into this process's registry, gone when the
// case ends, so the cases after it find the model table's answer.
class OverrideKeyRemoved {
 public:
  explicit OverrideKeyRemoved(std::string model) : path_(kDriverOverrideKey + std::move(model)) { Remove(); }
  ~OverrideKeyRemoved() { Remove(); }
  OverrideKeyRemoved(const OverrideKeyRemoved&) = delete;
  OverrideKeyRemoved& operator=(const OverrideKeyRemoved&) = delete;

 private:
  void Remove() const { twltest::DeleteKeyTree(HKEY_LOCAL_MACHINE, path_); }
  std::string path_;
};

TEST(IdentifyToolTest, ModelNamesGiveTheirTypeAndClass) {
  struct Row {
    const char* inquiry;
    const char* adapter;
    const char* expected;
  };
  const Row rows[] = {
      {"YAMAHA  CRW4416S", "", "name \"YAMAHA  CRW4416S\"\ntype 40\nclass Dev_Yamaha4416\n"},
      {"YAMAHA  CRW4001", "", "name \"YAMAHA  CRW4001\"\ntype 29\nclass Dev_Yamaha4260\n"},
      {"SONY    CD-RW  CRX145E", "", "name \"SONY    CD-RW  CRX145E\"\ntype 69\nclass Dev_SonyCRX145E\n"},
      {"TEAC    CD-W512EB", "", "name \"TEAC    CD-W512EB\"\ntype 50\nclass Dev_Plextor8220\n"},
      {"       OME-W141", "", "name \"       OME-W141\"\ntype 46\nclass Dev_MP7040A\n"},
      {"       OME-W141X", "", "name \"       OME-W141X\"\ntype 999\nclass Dev_ATAPIRecorder\n"},
      {"NOBODY  KNOWS ME", "", "name \"NOBODY  KNOWS ME\"\ntype 999\nclass Dev_ATAPIRecorder\n"},
      {"NOBODY  KNOWS ME", "scsi:8", "name \"NOBODY  KNOWS ME\"\ntype 999\nclass ScsiDevice\n"},
      {"MITSUMI CR-2801TE", "", "name \"MITSUMI CR-2801TE\"\ntype 21\nclass Dev_ATAPIRecorder\n"},
      {"SONY    CD-R   CDU928E", "", "name \"SONY    CD-R   CDU928E\"\ntype 31\nclass Dev_Sony928\n"},
  };
  RegisterEngineRecorders();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.inquiry);
    const IdentifyFolder place;
    Switches more = {{"TWL_RECORDER_INQUIRY", row.inquiry}};
    if (*row.adapter) more.emplace_back("TWL_RECORDER_ADAPTER", row.adapter);
    const ToolAnswer answer = RunKilnartoolOn(place, {"identify"}, more);
    ASSERT_EQ(answer.exitCode, 0) << answer.err;
    // Only the classes with a registered maker can be made so far.
    const std::string expected = row.expected;
    const size_t named = expected.find("class ") + 6;
    const std::string className = expected.substr(named, expected.size() - named - 1);
    const bool made = FindRecorderMaker(className.c_str()) != nullptr;
    EXPECT_EQ(answer.out, expected + (made ? "created " + className + "\n" : "created none\n"));
    if (!made) {
      EXPECT_NE(answer.err.find("cannot be made yet"), std::string::npos) << answer.err;
    }
  }
}

TEST(IdentifyToolTest, TheProgramAnswersAsTheCommandDoes) {
  // The rows above run the command in this process; the program started
  // with the same switches prints the same, the reason on stderr included.
  for (const char* inquiry : {"YAMAHA  CRW4416S", "       OME-W141X"}) {
    SCOPED_TRACE(inquiry);
    const IdentifyFolder started, here;
    std::string output, error;
    ASSERT_EQ(
        RunKilnartool("identify", &output, started.Environment("TWL_RECORDER_INQUIRY=" + Quoted(inquiry)), &error), 0);
    const ToolAnswer answer = RunKilnartoolOn(here, {"identify"}, {{"TWL_RECORDER_INQUIRY", inquiry}});
    EXPECT_EQ(answer.exitCode, 0);
    EXPECT_EQ(output, answer.out);
    EXPECT_EQ(error, answer.err);
    EXPECT_NE(output.find("\ncreated "), std::string::npos) << output;
  }
}

TEST(IdentifyToolTest, OverrideDecidesWithoutFallingBack) {
  struct Row {
    const char* model;
    const char* driver;
    const char* type;
  };
  const Row rows[] = {
      {"MITSUMI CR-2801TE", "TEAC", "type 56\n"},
      {"MITSUMI CR-2801TE", "rICOH_mp7040a", "type 46\n"},
      {"MITSUMI CR-2801TE", "", "type 73\n"},
      {"YAMAHA  CRW4416S", "NOSUCHDRIVER", "type 999\n"},
      {"HL-DT-ST DVDRAM GH24NSD1", "ATAPIRECORDER", "type 21\n"},
      {"HL-DT-ST DVDRAM GH24NSD1", "ATAPIROM", "type 20\nclass MmcDevice\ncreated MmcDevice\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.model) + " / " + row.driver);
    const IdentifyFolder place;
    const OverrideKeyRemoved removed(row.model);
    const Switches inquiry = {{"TWL_RECORDER_INQUIRY", row.model}};
    const ToolAnswer written = RunKilnartoolOn(place, {"override", row.model, row.driver, "8"}, inquiry);
    ASSERT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, "override \"" + std::string(row.model) + "\" " + row.driver + "\n");
    const ToolAnswer identified = RunKilnartoolOn(place, {"identify"}, inquiry);
    ASSERT_EQ(identified.exitCode, 0) << identified.err;
    EXPECT_NE(identified.out.find(row.type), std::string::npos) << identified.out;
    EXPECT_EQ(kilnartest::FileSize(place.folder + "/devicelist_cdr.txt"), -1);
  }
}

TEST(IdentifyToolTest, TheProgramReadsTheOverrideItWroteAndListsBesideItself) {
  // The rows above run the commands in this process; the program started
  // twice on one registry of its own finds what its first run wrote.
  const IdentifyFolder place;
  // A program folder of its own holds only this run's list.
  const kilnartest::OwnKilnartool tool(place.folder + "/bin");
  const std::string env = place.Environment("TWL_RECORDER_INQUIRY=" + Quoted("MITSUMI CR-2801TE"));
  std::string output;
  ASSERT_EQ(tool.Run("override " + Quoted("MITSUMI CR-2801TE") + " TEAC 8", &output, env), 0);
  EXPECT_EQ(output, "override \"MITSUMI CR-2801TE\" TEAC\n");
  ASSERT_EQ(tool.Run("identify", &output, env), 0);
  EXPECT_NE(output.find("type 56\n"), std::string::npos) << output;
  // The list goes beside the program, never into the current folder.
  EXPECT_EQ(kilnartest::FileSize(place.folder + "/devicelist_cdr.txt"), -1);
  EXPECT_GT(kilnartest::FileSize(tool.folder + "/devicelist_cdr.txt"), 0);
}

TEST(IdentifyToolTest, EveryDriverNameCreatesTheClassOfItsType) {
  // The names that other names extend give no type of their own: the
  // model text decides among their drives.
  const std::set<std::string> extended = {"MITSUMI", "RICOH", "RICOH_MP6200", "PANASONIC", "TEAC"};
  // The types without a row of the class table are the factory's.
  const std::map<uint16_t, std::string> factory = {
      {6, "Dev_ATAPIRecorder"}, {20, "MmcDevice"}, {21, "Dev_ATAPIRecorder"}};
  std::set<uint16_t> typesCreated;
  const IdentifyFolder place;
  const std::string model = "MITSUMI CR-2801TE";
  const OverrideKeyRemoved removed(model);
  const Switches inquiry = {{"TWL_RECORDER_INQUIRY", model}};
  for (const DriverName& name : DriverNames()) {
    if (extended.count(name.name)) continue;
    SCOPED_TRACE(name.name);
    const RecorderClassRow* row = FindRecorderClassRow(name.type);
    const std::string className = row ? row->className : factory.at(name.type);
    ASSERT_EQ(RunKilnartoolOn(place, {"override", model, name.name}, inquiry).exitCode, 0);
    const ToolAnswer identified = RunKilnartoolOn(place, {"identify"}, inquiry);
    ASSERT_EQ(identified.exitCode, 0) << identified.err;
    EXPECT_NE(identified.out.find("type " + std::to_string(name.type) + "\n"), std::string::npos) << identified.out;
    EXPECT_NE(identified.out.find("\ncreated " + className + "\n"), std::string::npos) << identified.out;
    typesCreated.insert(name.type);
  }
  // The types of the extended names come from model texts.
  struct ByModel {
    const char* inquiry;
    uint16_t type;
    const char* className;
  };
  for (const ByModel& byModel :
       {ByModel{"TEAC    CD-R50S", 12, "Dev_TEAC50S"}, ByModel{"MATSHITACD-R   CW-7501", 13, "Dev_Panasonic7501"},
        ByModel{"RICOH   MP620", 18, "Dev_RicohMP6200"}}) {
    const IdentifyFolder fresh;
    const ToolAnswer identified = RunKilnartoolOn(fresh, {"identify"}, {{"TWL_RECORDER_INQUIRY", byModel.inquiry}});
    ASSERT_EQ(identified.exitCode, 0) << identified.err;
    EXPECT_NE(identified.out.find("type " + std::to_string(byModel.type) + "\nclass " + byModel.className +
                                  "\ncreated " + byModel.className + "\n"),
              std::string::npos)
        << identified.out;
    typesCreated.insert(byModel.type);
  }
  // Every type number of the class table among them.
  size_t count = 0;
  const RecorderClassRow* rows = RecorderClassRows(count);
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(typesCreated.count(rows[i].type), 1u) << rows[i].type;
  EXPECT_EQ(*typesCreated.rbegin(), 73);
}

TEST(IdentifyToolTest, DrivesListsCdDevicesOnly) {
  const IdentifyFolder place;
  const ToolAnswer listed = RunKilnartoolOn(place, {"drives"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, "drive 0 0 type 21 class Dev_ATAPIRecorder name \"MITSUMI CR-2801TE\"\n");
  // The program started on such a folder lists the same.
  const IdentifyFolder started;
  std::string output;
  ASSERT_EQ(RunKilnartool("drives", &output, started.Environment()), 0);
  EXPECT_EQ(output, listed.out);

  const IdentifyFolder disk;
  twltest::WriteFile(disk.folder + "/replies", "12 data 00 00 00 32 1f 00 00 00 41 42 43 44 45 46 47 48 49\n");
  const ToolAnswer none = RunKilnartoolOn(disk, {"drives"}, {{"TWL_RECORDER_REPLIES", disk.folder + "/replies"}});
  ASSERT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(none.out, "");
}

TEST(IdentifyToolTest, HostileInquiryAnswers) {
  std::string binary = "12 data 05 80 00 32 1f 00 00 00";
  const char* name = "0a 22 ff 5c 41 0d 20 42 00 43 44";  // LF " 0xFF \ A CR blank B, a zero, C D
  binary += std::string(" ") + name;
  for (int i = 19; i < 44; ++i) binary += " 7e";
  std::string sense300 = "12 sense 70 00 04";
  for (int i = 3; i < 300; ++i) sense300 += i == 12 ? " 44" : " 01";
  struct Row {
    const char* why;
    std::string reply;
    int exitCode;
    const char* expected;  // in stdout, or in stderr when the exit code is 1
  };
  const Row rows[] = {
      {"5 bytes", "12 data 05 80 00 32 1f", 0, "name \"\"\ntype 999\n"},
      {"binary with line feeds, quotes and 0xFF", binary, 0, "name \"\\x0a\\x22\\xff\\x5cA\\x0d B\"\ntype 999\n"},
      {"check condition without sense", "12 sense", 1, "kilnartool: No Sense! (support info: 12, 00, 00 )"},
      {"check condition with 300 sense bytes", sense300, 1, "kilnartool: Hardware Error! (support info: 12, 44, 01 )"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    const IdentifyFolder place;
    twltest::WriteFile(place.folder + "/replies", row.reply + "\n");
    const ToolAnswer answer =
        RunKilnartoolOn(place, {"identify", "--drive", "0:0"}, {{"TWL_RECORDER_REPLIES", place.folder + "/replies"}});
    EXPECT_EQ(answer.exitCode, row.exitCode) << answer.err;
    const std::string& where = row.exitCode ? answer.err : answer.out;
    EXPECT_NE(where.find(row.expected), std::string::npos) << where;
  }
  // The program started on the last answer fails as the command here does.
  const IdentifyFolder started;
  twltest::WriteFile(started.folder + "/replies", sense300 + "\n");
  std::string output, error;
  const int status =
      RunKilnartool("identify --drive 0:0", &output,
                    started.Environment("TWL_RECORDER_REPLIES=" + Quoted(started.folder + "/replies")), &error);
  EXPECT_EQ(WEXITSTATUS(status), 1) << error;
  EXPECT_NE(error.find(rows[3].expected), std::string::npos) << error;
  EXPECT_EQ(output, "");
}

}  // namespace
