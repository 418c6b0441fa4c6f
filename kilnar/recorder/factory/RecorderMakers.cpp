// The makers of the engine's recorder classes, registered by class name
// the first time the factory looks for one.
#include <memory>

#include "kilnar/recorder/device/MmcDevice.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/families/a/FamilyARecorders.h"
#include "kilnar/recorder/families/atapi/AtapiRecorder.h"
#include "kilnar/recorder/families/atapi/CueSheetRecorders.h"
#include "kilnar/recorder/families/atapi/RicohMP6200A.h"
#include "kilnar/recorder/families/b/FamilyBRecorders.h"
#include "kilnar/recorder/families/d/FamilyDRecorders.h"
#include "kilnar/recorder/families/e/FamilyERecorders.h"
#include "kilnar/recorder/families/f/FamilyFRecorders.h"
#include "kilnar/recorder/families/g/FamilyGRecorders.h"
#include "kilnar/recorder/families/h/FamilyHRecorders.h"
#include "kilnar/recorder/families/pagefive/PageFiveRecorders.h"
#include "kilnar/recorder/identification/RecorderClassTable.h"

namespace {

// Gives the recorder classes one function type, so that a plain pointer can stand for a class when
// it is registered. A class qualifies when it can be built from a ScsiMan* and derives from
// ScsiDrive, to whose unique_ptr the result converts.
template <typename Recorder>
std::unique_ptr<ScsiDrive> Make(ScsiMan* manager) {
  return std::make_unique<Recorder>(manager);
}

// The classes are given as template arguments and the names as one array, paired by position. A
// name too many does not compile, but one too few leaves a null name at the end and two swapped
// ones go unnoticed, so both lists must be changed together.
template <typename... Recorders>
void RegisterEach(const char* const (&names)[sizeof...(Recorders)]) {
  // For the pair Dev_Panasonic7501 and Dev_Yamaha100, makers[0] builds the first and is registered
  // under names[0], makers[1] the second under names[1].
  const RecorderMaker makers[] = {&Make<Recorders>...};
  for (size_t i = 0; i < sizeof...(Recorders); ++i) RegisterRecorderMaker(names[i], makers[i]);
}

}  // namespace

void RegisterEngineRecorders() {
  // The initialiser of a function-local static runs on the first call only, so CreateDevice can
  // call this for each device without registering anything twice.
  static const bool registered = [] {
    // The text has to match the class name ChooseClass returns, since CreateDevice looks the maker
    // up by it; a class left out here ends in the error text that it cannot be made yet.
    RegisterRecorderMaker("ScsiDevice", &Make<ScsiDevice>);
    RegisterRecorderMaker("MmcDevice", &Make<MmcDevice>);
    RegisterRecorderMaker("Dev_ATAPIRecorder", &Make<Dev_ATAPIRecorder>);
    RegisterRecorderMaker("Dev_Sony928", &Make<Dev_Sony928>);
    RegisterEach<Dev_JVC2082, Dev_Generic_CRD_BP4, Dev_Plextor_PX_W1210S, Dev_SanyoR800, Dev_Toshiba_SDR1002,
                 Dev_HP9200, Dev_Panasonic7585, Dev_Panasonic7582>(
        {"Dev_JVC2082", "Dev_Generic_CRD_BP4", "Dev_Plextor_PX_W1210S", "Dev_SanyoR800", "Dev_Toshiba_SDR1002",
         "Dev_HP9200", "Dev_Panasonic7585", "Dev_Panasonic7582"});
    RegisterEach<Dev_NEC_NR7500A, Dev_LG8120B, Dev_TDK_CDRW161040X, Dev_Samsung_SW408B, Dev_LiteOn_Ltr_12101B,
                 Dev_Generic_CRD_BP1400P, Dev_Waitec_WT3284, Dev_YAMAHA_CRW2100E, Dev_Teac_CD_512EB, Dev_LG8042B,
                 Dev_Phi_Pca460, Dev_HP8100, Dev_Yamaha401, Dev_Yamaha4001, Dev_MP7040A, Dev_SonyCRX160E,
                 Dev_SonyCRX145E, Dev_SonyCRX140E, Dev_SonyCRX100>(
        {"Dev_NEC_NR7500A", "Dev_LG8120B", "Dev_TDK_CDRW161040X", "Dev_Samsung_SW408B", "Dev_LiteOn_Ltr_12101B",
         "Dev_Generic_CRD_BP1400P", "Dev_Waitec_WT3284", "Dev_YAMAHA_CRW2100E", "Dev_Teac_CD_512EB", "Dev_LG8042B",
         "Dev_Phi_Pca460", "Dev_HP8100", "Dev_Yamaha401", "Dev_Yamaha4001", "Dev_MP7040A", "Dev_SonyCRX160E",
         "Dev_SonyCRX145E", "Dev_SonyCRX140E", "Dev_SonyCRX100"});
    RegisterEach<Dev_Phi_PRW1208, Dev_Cyber_CW018, Dev_Waitec_Shuttle, Dev_IDE_4x4x32, Dev_Phi_PRW404,
                 Dev_Philips3600, Dev_Mitsumi4804USB, Dev_Mitsumi4801, Dev_Mitsumi4802, Dev_HP3200>(
        {"Dev_Phi_PRW1208", "Dev_Cyber_CW018", "Dev_Waitec_Shuttle", "Dev_IDE_4x4x32", "Dev_Phi_PRW404",
         "Dev_Philips3600", "Dev_Mitsumi4804USB", "Dev_Mitsumi4801", "Dev_Mitsumi4802", "Dev_HP3200"});
    RegisterEach<Dev_Delta, Dev_MMP3Ver8RW, Dev_RicohMP6200A>({"Dev_Delta", "Dev_MMP3Ver8RW", "Dev_RicohMP6200A"});
    RegisterEach<Dev_Plasmon, Dev_IMS521, Dev_IMS522, Dev_HP6020, Dev_IMS2000>(
        {"Dev_Plasmon", "Dev_IMS521", "Dev_IMS522", "Dev_HP6020", "Dev_IMS2000"});
    // Some names differ by one character from those of other groups: Dev_Yamaha400 here and
    // Dev_Yamaha401 above, Dev_RicohMP6200 here and Dev_RicohMP6200A above. They are separate
    // classes with separate makers.
    RegisterEach<Dev_Plextor8220, Dev_Plextor412, Dev_Panasonic7502, Dev_Yamaha400, Dev_Yamaha200, Dev_Yamaha4260,
                 Dev_Yamaha4416, Dev_RicohMP6200>({"Dev_Plextor8220", "Dev_Plextor412", "Dev_Panasonic7502",
                                                   "Dev_Yamaha400", "Dev_Yamaha200", "Dev_Yamaha4260",
                                                   "Dev_Yamaha4416", "Dev_RicohMP6200"});
    RegisterEach<Dev_Panasonic7501, Dev_Yamaha100>({"Dev_Panasonic7501", "Dev_Yamaha100"});
    RegisterEach<Dev_Sony920, Dev_Sony926, Dev_Sony948S, Dev_RicohRO1420>(
        {"Dev_Sony920", "Dev_Sony926", "Dev_Sony948S", "Dev_RicohRO1420"});
    RegisterEach<Dev_JVC2010, Dev_JVC2020, Dev_JVC2042, Dev_TEAC50S, Dev_TEAC55S, Dev_TEAC56S>(
        {"Dev_JVC2010", "Dev_JVC2020", "Dev_JVC2042", "Dev_TEAC50S", "Dev_TEAC55S", "Dev_TEAC56S"});
    // The value means nothing by itself; it gives the static something to be initialised with.
    return true;
  }();
  (void)registered;
}
