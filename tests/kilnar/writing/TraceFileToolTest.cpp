// The engine's trace in a file (TWL_BURNER_TRACE) while kilnartool
// write-image burns on the emulated recorder: each class of the Plextor
// line passes the texts of its own, under its own name, and the JVC
// page-05 recorder its configuration's status; each text on a line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImageBurnFolder.h"

namespace trace_file_tool {

using kilnartest::Quoted;

struct TracedBurn {
  const char* inquiry;
  std::vector<std::string> traced;
  std::vector<std::string> notTraced;
};

const std::vector<TracedBurn> kBurns = {
    {"PLEXTOR CD-R   PX-W8220T",
     {"Dev_Plextor8220 :: MODE SENSE retval: 0\n", "Dev_Plextor8220 :: GetConfig speed: 0\n",
      "Dev_Plextor8220 :: GetConfig cnf.speed: 2\n", "Dev_Plextor8220 :: SetConfig 1\n",
      "Dev_Plextor8220 :: SetConfig 2\n", "Dev_Plextor8220 :: SetConfig 3\n",
      "Dev_Plextor8220 :: SetConfig cnf.speed: 8\n", "Dev_Plextor8220 :: SetConfig m_Speed: 8\n",
      "Dev_Plextor8220 :: FirstWriteAdress: 1\n", "Dev_Plextor8220 :: FirstWriteAdress: 2\n",
      "Dev_Plextor8220 :: FirstWriteAdress: 3\n", "Dev_Plextor8220 :: FirstWriteAdress: 4\n",
      "Dev_Plextor8220 :: FirstWriteAdress: 0\n", "Dev_Plextor8220 :: Write_1( 30, 30, 2048 )\n",
      "Dev_Plextor8220 :: WriteTrack: READ DISC INFORMATION\n",
      "Dev_Plextor8220 :: WriteTrack: READ TRACK INFORMATION\n", "Dev_Plextor8220 :: WriteTrack: GetConfig\n",
      "Dev_Plextor8220 :: WriteTrack: Mode Select\n"},
     {}},
    {"PLEXTOR CD-R   PX-R412C",
     {"Dev_Plextor412 :: MODE SENSE retval: 0\n", "Dev_Plextor412 :: GetConfig speed: 0\n",
      "Dev_Plextor412 :: SetConfig 3\n", "Dev_Plextor412 :: FirstWriteAdress: 4\n",
      "Dev_Plextor412 :: Write_1( 30, 30, 2048 )\n", "Dev_Plextor412 :: WriteTrack: Mode Select\n"},
     {"cnf.speed", "m_Speed", "FirstWriteAdress: 0", "Dev_Plextor8220"}},
    {"MATSHITACD-R   CW-7502",
     {"Dev_Panasonic7502 :: FirstWriteAdress: 1\n", "Dev_Panasonic7502 :: FirstWriteAdress: 4\n",
      "Dev_Panasonic7502 :: Write_1( 30, 30, 2048 )\n", "Dev_Panasonic7502 :: WriteTrack: READ DISC INFORMATION\n",
      "Dev_Panasonic7502 :: WriteTrack: Mode Select\n"},
     {"MODE SENSE retval", "GetConfig speed", "SetConfig", "cnf.speed", "m_Speed", "Dev_Plextor"}},
    {"JVC     XR-W2082", {"Dev_JVC2082 :: GetConfig 1 retval: 0\n", "Dev_JVC2082 :: GetConfig i: 59: : 00\n"}, {}},
};

TEST(TraceFileToolTest, EachClassTracesItsOwnTextsIntoTheFile) {
  kilnartest::ImageBurnFolder place("TRACED", 12);
  for (const TracedBurn& burn : kBurns) {
    SCOPED_TRACE(burn.inquiry);
    const std::string trace = place.folder + "/trace.txt";
    std::filesystem::remove(trace);
    std::string output, error;
    // The trace file is chosen once a process: each burn starts the program.
    ASSERT_EQ(place.BurnStarted(burn.inquiry, "", output, error, "TWL_BURNER_TRACE=" + Quoted(trace)), 0) << error;
    const std::string traced = twltest::ReadFile(trace);
    for (const std::string& text : burn.traced) EXPECT_NE(traced.find(text), std::string::npos) << text << traced;
    for (const std::string& text : burn.notTraced) EXPECT_EQ(traced.find(text), std::string::npos) << text;
  }
}

}  // namespace trace_file_tool
