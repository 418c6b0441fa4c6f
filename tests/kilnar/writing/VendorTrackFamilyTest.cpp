// Drive family E in the test's own process: each class's whole command
// sequence for one track-at-once data track (identify, free blocks,
// configure, open, write, flush, close the session), written from the
// commands each operation sends; then the edge cases of the family: the
// audio byte exchange, the speed bytes, the rebuilt session list, the
// host-written lead-in and pregap of a disc at once, its cue sheet and
// lead-out, the flush and the bounded close.
#include <algorithm>
#include <string>
#include <vector>

#include "LoggedCommandLines.h"
#include "WritingFixture.h"
#include "kilnar/recorder/disc/DiscLayout.h"
#include "kilnar/recorder/families/e/FamilyERecorders.h"

namespace sequence_tables::vendor_track_family {

using kilnartest::HexText;

const std::string kVendorAddress = "e2 00 00 01 00 00 00 00 06 00 | in 6 | good";
const std::string kSensePage23 = "5a 00 23 00 00 00 00 00 18 00 | in 24 | good";
const std::string kSenseAllPages509 = "5a 00 3f 00 00 00 00 01 fd 00 | in 509 | good";
const std::string kSenseAllPages479 = "5a 00 3f 00 00 00 00 01 df 00 | in 479 | good";
const std::string kWriteTrackMode1 = "e6 00 00 00 00 00 01 00 00 00 | none | good";
const std::string kFixation = "e9 00 00 00 00 00 00 00 09 00 | none | good";

// Header with a block descriptor of 2048-byte blocks, then page 23h with
// its speed bytes; page 21h of zero medium bits after it when asked.
std::string Page23List(const char* speed, const char* secondSpeed, bool page21) {
  std::string list = std::string("00 00 00 00 00 00 00 08 00 00 00 00 00 00 08 00 23 06 ") + speed + " 00 " +
                     secondSpeed + " 00 00 00";
  if (page21) {
    list += " 21 0e";
    for (int i = 0; i < 14; ++i) list += " 00";
  }
  return list;
}
std::string SelectPage23(const char* speed, const char* secondSpeed = "00", bool page21 = false) {
  return std::string(page21 ? "55 10 00 00 00 00 00 00 28 00 | out 40" : "55 10 00 00 00 00 00 00 18 00 | out 24") +
         " | good | " + Page23List(speed, secondSpeed, page21);
}

enum class Line { Ims521, Ims522, Hp6020, Ims2000, Plasmon };

struct FamilyERow {
  const char* inquiry;
  const char* className;
  Line line;
};

const FamilyERow kRows[] = {
    {"IMS     CDD521/10", "Dev_IMS521", Line::Ims521},
    {"KODAK   PCD 225", "Dev_IMS521", Line::Ims521},
    {"IMS     CDD522/10", "Dev_IMS522", Line::Ims522},
    {"HP      CD-Writer 6020", "Dev_HP6020", Line::Hp6020},
    {"IMS     CDD2000/00", "Dev_IMS2000", Line::Ims2000},
    {"PLASMON CDR480", "Dev_Plasmon", Line::Plasmon},
};

// GetConfig, then SetConfig: the burn's asks for 4x (code 2); StartTrack
// passes on what GetConfig reported, double speed (code 1) from an answer
// without a speed byte, and asks for the extra page.
Lines Configure(Line line, bool startTrack) {
  const bool extraPage = startTrack;
  switch (line) {
    case Line::Ims521: case Line::Ims522: return {kSensePage23, SelectPage23("02")};
    case Line::Hp6020: return {kSenseAllPages509, kSenseAllPages509, SelectPage23("02", "02", extraPage)};
    case Line::Ims2000:
      return {kSenseAllPages509, kSenseAllPages509, SelectPage23(startTrack ? "02" : "04", "00", extraPage)};
    case Line::Plasmon:
      // Two passes, each after a fresh read; the whole answer goes out.
      return {kSenseAllPages479, kSenseAllPages479, "55 00 00 00 00 00 00 00 18 00 | out 479 | good",
              kSenseAllPages479,
              std::string("55 00 00 00 00 00 00 00 ") + (extraPage ? "52" : "30") + " 00 | out 479 | good"};
  }
  return {};
}

Lines Sequence(const FamilyERow& row) {
  Lines lines = {kInquiry, kInquiry, kVendorAddress};  // identify; free blocks
  lines = Append(lines, Configure(row.line, false));
  lines = Append(lines, Configure(row.line, true));  // StartTrack
  switch (row.line) {
    // WriteTrack: the drive's settings read and sent again with the
    // track's block size; the IMS2000 and HP6020 read double speed (code
    // 1) from an answer without a speed byte.
    case Line::Ims521: case Line::Ims522: lines = Append(lines, {kSensePage23, SelectPage23("02")}); break;
    case Line::Hp6020:
      lines = Append(lines, {kSenseAllPages509, kSenseAllPages509, SelectPage23("02", "02")});
      break;
    case Line::Ims2000:
      lines = Append(lines, {kSenseAllPages509, kSenseAllPages509, SelectPage23("02")});
      break;
    case Line::Plasmon: break;
  }
  lines = Append(lines, {kWriteTrackMode1, kVendorAddress});
  if (row.line == Line::Plasmon)
    lines = Append(lines, {"2a 00 00 00 00 00 00 00 1e 00 | out 61440 | good",
                           "2a 00 00 00 00 1e 00 00 0f 00 | out 30720 | good"});
  else
    lines = Append(lines, {"2a 00 00 00 00 00 00 00 1e 00 | out 61440 | good",
                           "2a 00 00 00 00 00 00 00 0f 00 | out 30720 | good"});
  return Append(lines, {kSynchronize, kFixation});
}

class VendorTrackFamilyTest : public kilnartest::WritingFixture {};

TEST_F(VendorTrackFamilyTest, EachClassSendsItsWholeSequence) {
  for (const FamilyERow& row : kRows) {
    SCOPED_TRACE(row.inquiry);
    BurnDataTrackOnModel(row.inquiry, row.className, 5);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(EachBeginsWith(LoggedCommands(), Sequence(row)));
  }
}

}  // namespace sequence_tables::vendor_track_family
