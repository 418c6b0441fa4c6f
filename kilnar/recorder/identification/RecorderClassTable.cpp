/*
 * Turns a drive's type number into a class name, and a class name into the function that creates
 * the object. RecorderClassFor decides the name from the type, the fixed table and, as a last
 * resort, the adapter; FindRecorderMaker then looks that name up in a map filled by
 * RegisterRecorderMaker. The two halves meet only in the spelling of the class name, so a maker
 * must be registered under exactly the text the table or the fallback returns. Registration has to
 * come before the lookup, and the map is used without a lock, so it belongs at start-up.
 */
#include "kilnar/recorder/identification/RecorderClassTable.h"

#include <cstring>
#include <map>
#include <string>

namespace {

// Rows are found by their type field and not by position, since the numbers have gaps: type 9 sits
// at index 5. Each type must appear once, because the search stops at the first hit. Class names
// may repeat: types 2 and 4 both select Dev_IMS521. The trace texts are literals of their own and
// can't be derived from the class name; type 47 creates Dev_Phi_Pca460 but traces
// PHILIPS_PCA460RW.
constexpr RecorderClassRow kRecorderClasses[] = {
    {1, "YAMAHACDR100", "Dev_Yamaha100", nullptr},
    {2, "IMS521", "Dev_IMS521", nullptr},
    {3, "PLASMON", "Dev_Plasmon", nullptr},
    {4, "KODAK225", "Dev_IMS521", nullptr},
    {5, "SONYCDU920", "Dev_Sony920", nullptr},
    {9, "IMS2000 and HP4020", "Dev_IMS2000", nullptr},
    {11, "JVC2010", "Dev_JVC2010", nullptr},
    {12, "TEAC", "Dev_TEAC50S", nullptr},
    {13, "PANASONIC", "Dev_Panasonic7501", nullptr},
    {14, "HP6020", "Dev_HP6020", nullptr},
    {15, "SONYCDU926", "Dev_Sony926", nullptr},
    {16, "YAMAHACDR400", "Dev_Yamaha400", nullptr},
    {17, "JVC2020", "Dev_JVC2020", nullptr},
    {18, "RICOH_MP6200", "Dev_RicohMP6200", nullptr},
    {19, "YAMAHACDR200", "Dev_Yamaha200", nullptr},
    {22, "IMS522", "Dev_IMS522", nullptr},
    {23, "DELTA", "Dev_Delta", nullptr},
    {24, "RICOH_RO1420", "Dev_RicohRO1420", nullptr},
    {25, "MMP3_VER8_RW", "Dev_MMP3Ver8RW", nullptr},
    {26, "YAMAHACDR401", "Dev_Yamaha401", "ScsiMan: Dev_Yamaha401\n"},
    {27, "YAMAHACRW4001", "Dev_Yamaha4001", nullptr},
    {28, "RICOH_MP6200A", "Dev_RicohMP6200A", nullptr},
    {29, "YAMAHACRW4260", "Dev_Yamaha4260", "ScsiMan: Dev_Yamaha4260\n"},
    {30, "TEAC55S", "Dev_TEAC55S", nullptr},
    {31, "SONYCDU928", "Dev_Sony928", nullptr},
    {32, "SONYCDU948S", "Dev_Sony948S", nullptr},
    {33, "PANASONIC_7502", "Dev_Panasonic7502", nullptr},
    {34, "JVC_2042", "Dev_JVC2042", nullptr},
    {35, "MMP3_VER8_DAO_RW", "Dev_HP3200", "ScsiMan: NEW Dev_HP3200\n"},
    {36, "HP8100", "Dev_HP8100", "ScsiMan: NEW Dev_HP8100\n"},
    {37, "PHILIPS3600", "Dev_Philips3600", "ScsiMan: NEW Dev_Philips3600\n"},
    {38, "PLEXTOR412", "Dev_Plextor412", "ScsiMan: NEW Dev_Plextor412\n"},
    {39, "TEAC56S", "Dev_TEAC56S", nullptr},
    {40, "YAMAHA4416", "Dev_Yamaha4416", "ScsiMan: NEW Dev_Yamaha4416\n"},
    {41, "MITSUMICR4801TE", "Dev_Mitsumi4801", nullptr},
    {42, "SONYCRX100", "Dev_SonyCRX100", nullptr},
    {43, "SANYOR800", "Dev_SanyoR800", "ScsiMan: NEW Dev_SanyoR800\n"},
    {44, "JVC2082", "Dev_JVC2082", "ScsiMan: NEW Dev_JVC2082\n"},
    {45, "PANASONIC_7582", "Dev_Panasonic7582", "ScsiMan: NEW Dev_Panasonic7582\n"},
    {46, "RICOH_MP7040A", "Dev_MP7040A", nullptr},
    {47, "PHILIPS_PCA460RW", "Dev_Phi_Pca460", "ScsiMan: NEW PHILIPS_PCA460RW\n"},
    {48, "HP9200", "Dev_HP9200", "ScsiMan: NEW Dev_HP9200\n"},
    {49, "SONYCRX140E", "Dev_SonyCRX140E", nullptr},
    {50, "PLEXTOR8220", "Dev_Plextor8220", "ScsiMan: NEW Dev_Plextor8220\n"},
    {51, "MITSUMI4804USB", "Dev_Mitsumi4804USB", nullptr},
    {52, "LG8042B", "Dev_LG8042B", "ScsiMan: NEW Dev_LG8042()B\n"},
    {53, "PHILIPS_PCRW404", "Dev_Phi_PRW404", "ScsiMan: NEW PHILIPS_PCRW404\n"},
    {54, "IDECDRW4X4X32", "Dev_IDE_4x4x32", "ScsiMan: NEW Dev_IDE_4x4x32\n"},
    {55, "MITSUMICR4802TE", "Dev_Mitsumi4802", nullptr},
    {56, "TEAC_CD_512EB", "Dev_Teac_CD_512EB", "ScsiMan: NEW Dev_Teac_CD_512EB\n"},
    {57, "PLEXTOR_PX_W1210S", "Dev_Plextor_PX_W1210S", "ScsiMan: NEW Dev_Plextor_PX_W1210S\n"},
    {58, "YAMAHACRW2100E", "Dev_YAMAHA_CRW2100E", "ScsiMan: NEW Dev_YAMAHA_CRW2100E\n"},
    {59, "PANASONIC_7585", "Dev_Panasonic7585", "ScsiMan: NEW Dev_Panasonic7585\n"},
    {60, "TOSHIBA_SDR1002", "Dev_Toshiba_SDR1002", "ScsiMan: NEW Dev_Toshiba_SDR1002\n"},
    {61, "WAITEC_WT3284", "Dev_Waitec_WT3284", "ScsiMan: NEW Dev_Waitec_WT3284\n"},
    {62, "WAITEC_SHUTTLE", "Dev_Waitec_Shuttle", "ScsiMan: NEW Dev_Waitec_Shuttle\n"},
    {63, "SONYCRX160E", "Dev_SonyCRX160E", nullptr},
    {64, "GENERIC_CRD_BP1400P", "Dev_Generic_CRD_BP1400P", "ScsiMan: NEW Dev_Generic_CRD_BP1400P\n"},
    {65, "LITEON_LTR_12101B", "Dev_LiteOn_Ltr_12101B", "ScsiMan: NEW Dev_LiteOn_Ltr_12101B\n"},
    {66, "SAMSUNG_SW408B", "Dev_Samsung_SW408B", "ScsiMan: NEW Dev_Samsung_SW408B\n"},
    {67, "CYBER_CW018", "Dev_Cyber_CW018", "ScsiMan: NEW Dev_Cyber_CW018\n"},
    {68, "TDK_CDRW161040X", "Dev_TDK_CDRW161040X", "ScsiMan: NEW Dev_TDK_CDRW161040X\n"},
    {69, "SONYCRX145E", "Dev_SonyCRX145E", nullptr},
    {70, "LG8120B", "Dev_LG8120B", "ScsiMan: NEW Dev_LG8120B\n"},
    {71, "GENERIC_CRD_BP4", "Dev_Generic_CRD_BP4", "ScsiMan: NEW Dev_Generic_CRD_BP4\n"},
    {72, "NEC_NR7500A", "Dev_NEC_NR7500A", "ScsiMan: NEW Dev_NEC_NR7500A\n"},
    {73, "PHILIPS_PCRW1208", "Dev_Phi_PRW1208", "ScsiMan: NEW Dev_Phi_PRW1208\n"},
};

// Types 20 and 21 have no row in the table, so FindRecorderClassRow returns null for them and
// RecorderClassFor must test them itself.
constexpr uint16_t kMmcType = 20;
// The model table gives this type too, for instance to "MITSUMI CR-2600TE". It leads to the same
// class as the fallback for small adapters, but whatever the adapter is.
constexpr uint16_t kAtapiRecorderType = 21;
// Adapters with more targets than this are SCSI buses; ATAPI adapters
// have at most four.
constexpr uint16_t kAtapiTargets = 4;

// The map is built on first use, so a static initialiser in another file can register a maker
// whatever order the files initialise in. A plain global map might not exist yet at that moment.
// The std::string key makes lookups compare the characters of a name and not the address of its
// literal.
std::map<std::string, RecorderMaker>& Makers() {
  static std::map<std::string, RecorderMaker> makers;
  return makers;
}

}  // namespace

// The result points into the constant table, so it stays valid and the caller must not free it.
const RecorderClassRow* FindRecorderClassRow(uint16_t type) {
  for (const auto& row : kRecorderClasses)
    if (row.type == type) return &row;
  // Reached for 20 and 21, for the gaps such as 6 or 10, and for 999, the type of an unidentified
  // drive. Callers must test for null before reading the row.
  return nullptr;
}

const RecorderClassRow* RecorderClassRows(size_t& count) {
  // Taken from the array's size, so an added row is counted without further change.
  count = sizeof kRecorderClasses / sizeof kRecorderClasses[0];
  return kRecorderClasses;
}

// The adapter matters only when the type settles nothing. Type 47 gives Dev_Phi_Pca460 on any
// adapter. Type 999 gives Dev_ATAPIRecorder with 4 targets and ScsiDevice with 8, but
// Dev_ATAPIRecorder again with 8 if the adapter did not answer. The result is never null, and it
// is a literal that the caller does not own.
const char* RecorderClassFor(uint16_t type, uint16_t adapterTargets, bool adapterAnswered) {
  if (type == kMmcType) return "MmcDevice";
  if (type == kAtapiRecorderType) return "Dev_ATAPIRecorder";
  // This must come before the adapter test; otherwise a drive with a class of its own would get
  // the general ATAPI class on an adapter with four targets or fewer.
  if (const RecorderClassRow* row = FindRecorderClassRow(type)) return row->className;
  // An adapter that no longer answers its inquiry is taken for the
  // ATAPI adapter it most likely is.
  if (!adapterAnswered || adapterTargets <= kAtapiTargets) return "Dev_ATAPIRecorder";
  return "ScsiDevice";
}

// The constant result lets a registration stand as the initialiser of a static variable, which
// runs it at start-up. Registering a name again replaces its earlier maker. The name must not be
// null, as a std::string key is built from it; the key is a copy, so the caller's text need not
// outlive the call.
bool RegisterRecorderMaker(const char* className, RecorderMaker maker) {
  Makers()[className] = maker;
  return true;
}

// Uses find and not the index operator, which would add an empty entry for each unknown name. A
// null result means that no maker is registered for the class, so the caller must test it before
// calling through it.
RecorderMaker FindRecorderMaker(const char* className) {
  auto found = Makers().find(className);
  return found == Makers().end() ? nullptr : found->second;
}
