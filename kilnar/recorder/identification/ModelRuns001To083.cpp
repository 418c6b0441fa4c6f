// Runs 1 to 83 of the model table, in their order.
#include "kilnar/recorder/identification/ModelRuns.h"

namespace {

// Each entry gives the type, the text, the part of the name to compare and how many characters
// count. Short texts come before longer ones they begin: "SONY    CD-R   CDU926S" gets 5 from
// "SONY" and then 15 from run 20, and swapping the two would leave 5. Spaces count, since they
// fill the first eight characters. There are no wildcards: an asterisk is compared as itself,
// unless a number stops before it, as 16 does for "DELTA   ODE-6121*". In run 69, 19 leaves out
// the last W of a 20-character text. The kWithEnd entry in run 71 matches only a name that ends
// with its text.
constexpr ModelEntry kRuns001To083[] = {
    // 1
    {16, "YAMAHA  CDR400", ModelField::Name, kWholeText},
    // 2
    {19, "YAMAHA  CDR200", ModelField::Name, kWholeText},
    // 3
    {27, "YAMAHA  CRW4001", ModelField::Name, kWholeText},
    // 4
    {26, "YAMAHA  CDR401", ModelField::Name, kWholeText},
    // 5
    {29, "YAMAHA  CRW4260", ModelField::Name, kWholeText},
    {29, "YAMAHA  CRW2260", ModelField::Name, kWholeText},
    // 6
    {40, "YAMAHA  CRW4416S", ModelField::Name, kWholeText},
    // 7
    {2, "IMS", ModelField::Name, kWholeText},
    // 8
    {22, "CDD522", ModelField::Product, kWholeText},
    // 9
    {3, "PLASMON", ModelField::Name, kWholeText},
    // 10
    {4, "KODAK", ModelField::Name, kWholeText},
    // 11
    {24, "RICOH   RO-1420", ModelField::Name, kWholeText},
    // 12
    {18, "RICOH   MP620", ModelField::Name, kWholeText},
    {18, "MITSBISH", ModelField::Name, kWholeText},
    {18, "NOMAI", ModelField::Name, kWholeText},
    // 13
    {28, "RICOH   MP6200A", ModelField::Name, kWholeText},
    // 14
    {18, "PHILIPS OMNIWRITER26", ModelField::Name, kWholeText},
    // 15
    {28, "PHILIPS OMNIWRITER26A", ModelField::Name, kWholeText},
    {28, "LITE-ON LTR-511", ModelField::Name, kWholeText},
    // 16
    {46, "RICOH   CD-R/RW MP7040A", ModelField::Name, kWholeText},
    {46, "RICOH   CD-R/RW RW7040A", ModelField::Name, kWholeText},
    // 17
    {30, "PINNACLERCD 4X12", ModelField::Name, kWholeText},
    // 18
    {12, "PINNACLERCD 4X4", ModelField::Name, kWholeText},
    // 19
    {5, "SONY", ModelField::Name, kWholeText},
    // 20
    {15, "SONY    CD-R   CDU926S", ModelField::Name, kWholeText},
    // 21
    {31, "SONY    CD-R   CDU928", ModelField::Name, kWholeText},
    // 22
    {5, "SAF     CD-R2004", ModelField::Name, kWholeText},
    // 23
    {15, "SAF     CD-R2006", ModelField::Name, kWholeText},
    // 24
    {32, "SONY    CD-R   CDU948S", ModelField::Name, kWholeText},
    // 25
    {42, "SONY    CD-RW  CRX100E", ModelField::Name, kWholeText},
    // 26
    {21, "MITSUMI CR-2", ModelField::Name, kWholeText},
    // 27
    {41, "MITSUMI CR-4801TE", ModelField::Name, kWholeText},
    // 28
    {9, "GRUNDIG", ModelField::Name, kWholeText},
    {9, "CDD2000", ModelField::Product, kWholeText},
    {9, "HP", ModelField::Name, kWholeText},
    {9, "HP      CD-Writer 4020", ModelField::Name, kWholeText},
    // 29
    {14, "HP      CD-Writer 6020", ModelField::Name, kWholeText},
    // 30
    {25, "HP      CD-Writer+ 7100", ModelField::Name, kWholeText},
    // 31
    {36, "HP      CD-Writer+ 8100", ModelField::Name, kWholeText},
    // 32
    {25, "HP      VersaWriter 3100", ModelField::Name, kWholeText},
    {25, "Traxdata CDRW2260+", ModelField::Name, kWholeText},
    // 33
    {35, "HP      CD-Writer+ 7200", ModelField::Name, kWholeText},
    {35, "CyberDrvCDRW602", ModelField::Name, kWholeText},
    // 34
    {2, "T.YUDEN CD-WO EW-50", ModelField::Name, kWholeText},
    // 35
    {35, "3610", ModelField::Product, kWholeText},
    {35, "CDD3610", ModelField::Product, kWholeText},
    // 36
    {37, "CDD3600", ModelField::Product, kWholeText},
    // 37
    {14, "CDD2600", ModelField::Product, kWholeText},
    {14, "CDD2600", ModelField::Product, kWholeText},
    // 38
    {35, "OTI-975 SOCRATES", ModelField::Name, kWholeText},
    {35, "BTC     BCE 62IE", ModelField::Name, kWholeText},
    // 39
    {11, "JVC     XR-W201", ModelField::Name, kWholeText},
    // 40
    {34, "JVC     XR-W2042", ModelField::Name, kWholeText},
    // 41
    {44, "JVC     XR-W2082", ModelField::Name, kWholeText},
    // 42
    {17, "JVC     R2626", ModelField::Name, kWholeText},
    // 43
    {12, "TEAC    CD-R50S", ModelField::Name, kWholeText},
    // 44
    {30, "TEAC    CD-R55S", ModelField::Name, kWholeText},
    // 45
    {39, "TEAC    CD-R56S", ModelField::Name, kWholeText},
    // 46
    {30, "TraxdataCDR4120", ModelField::Name, kWholeText},
    // 47
    {35, "SCSI-CD ReWritable-2x2x6", ModelField::Name, kWholeText},
    {35, "IDE     ReWritable-2x2x6", ModelField::Name, kWholeText},
    {35, "IDE-CD  ReWritable-2x2x6", ModelField::Name, kWholeText},
    // 48
    {13, "MATSHITACD-R CW-7501", ModelField::Name, kWholeText},
    {13, "MATSHITACD-R   CW-7501", ModelField::Name, kWholeText},
    // 49
    {33, "MATSHITACD-R   CW-7502", ModelField::Name, kWholeText},
    // 50
    {45, "MATSHITACD-R   CW-7582", ModelField::Name, kWholeText},
    // 51
    {23, "DELTA", ModelField::Name, kWholeText},
    // 52
    {38, "PLEXTOR CD-R   PX-R412C", ModelField::Name, kWholeText},
    // 53
    {43, "GENERIC CD-R CRD-R800S", ModelField::Name, kWholeText},
    // 54
    {29, "Memorex CDRW-2216", ModelField::Name, kWholeText},
    // 55
    {40, "Memorex CDRW-4416", ModelField::Name, kWholeText},
    // 56
    {25, "Memorex CRW-1622", ModelField::Name, kWholeText},
    // 57
    {37, "Dysan   CR-622      E1", ModelField::Name, kWholeText},
    // 58
    {15, "SAF     CD-R2006PLUS", ModelField::Name, kWholeText},
    // 59
    {30, "SAF     CD-R4012", ModelField::Name, kWholeText},
    // 60
    {28, "ATAPI   CD-R/RW CRW6206A", ModelField::Name, kWholeText},
    // 61
    {25, "DELTA   CDE6121", ModelField::Name, kWholeText},
    {25, "BACKPACKCD-REWRITER-4A", ModelField::Name, kWholeText},
    // 62
    {34, "JVC     XR-W2040", ModelField::Name, kWholeText},
    // 63
    {44, "JVC     XR-W2080", ModelField::Name, kWholeText},
    // 64
    {15, "SONY    CD-R   CDU920S", ModelField::Name, kWholeText},
    {15, "SONY    CD-R   CDU920E", ModelField::Name, kWholeText},
    // 65
    {29, "YAMAHA  CRW4001", ModelField::Name, kWholeText},
    {29, "YAMAHA  CRW4001c", ModelField::Name, kWholeText},
    {29, "YAMAHA  CRW4001t", ModelField::Name, kWholeText},
    // 66
    {27, "YAMAHA  CRW4416E", ModelField::Name, kWholeText},
    {27, "YAMAHA  CRW2216E", ModelField::Name, kWholeText},
    // 67
    {40, "YAMAHA  CRW2216S", ModelField::Name, kWholeText},
    // 68
    {28, "        CRW622", ModelField::Name, kWholeText},
    {28, "MITSBISHCDRW226", ModelField::Name, kWholeText},
    // 69
    {46, "        4X IDE CD-RW", ModelField::Name, 19},
    {46, "        ARW4420", ModelField::Name, kWholeText},
    {46, "DYSAN   CDRW-4416", ModelField::Name, kWholeText},
    // 70
    {52, "   LG   CD-RW CED-8042B", ModelField::Name, kWholeText},
    // 71
    {46, "   LG   CD-RW CED-8060B", ModelField::Name, kWholeText},
    {46, "   LG   CD-RW CED-8080B", ModelField::Name, kWholeText},
    {46, "MATSHITACDRRW01", ModelField::Name, kWholeText},
    {46, "MATSHITAKME CD-R/RW01", ModelField::Name, kWholeText},
    {46, "MEMOREX CDRW-4416", ModelField::Name, kWholeText},
    {46, "MEMOREX CDRW-4416S", ModelField::Name, kWholeText},
    {46, "Memorex CDRW-4420", ModelField::Name, kWholeText},
    {46, "MITSBISHCDRW4420a", ModelField::Name, kWholeText},
    {46, "       OME-W141", ModelField::Name, kWithEnd},
    {46, "RICOH   CD-R/RW MP7040S", ModelField::Name, kWholeText},
    {46, "RICOH   CD-R/RW MP7420A", ModelField::Name, kWholeText},
    {46, "RICOH   CD-R/RW MP8040A", ModelField::Name, kWholeText},
    {46, "RICOH   CD-R/RW RW8040A", ModelField::Name, kWholeText},
    {46, "RICOH   CD-R/RW MP8040S", ModelField::Name, kWholeText},
    {46, "RICOH   CD-R/RW RW8040S", ModelField::Name, kWholeText},
    {46, "RICOH   MP8040S", ModelField::Name, kWholeText},
    {46, "RICOH   RW8040S", ModelField::Name, kWholeText},
    {46, "RICOH   MP8040A", ModelField::Name, kWholeText},
    {46, "RICOH   RW8040A", ModelField::Name, kWholeText},
    {46, "SANYO   CRD-RW2", ModelField::Name, kWholeText},
    {46, "SAF     CD-RW4416", ModelField::Name, kWholeText},
    {46, "WPI     CDRW-1688", ModelField::Name, kWholeText},
    {46, "YAMAHA  CRW4216E", ModelField::Name, kWholeText},
    {46, "YAMAHA  CRW4216S", ModelField::Name, kWholeText},
    {46, "YAMAHA  CRW6416S", ModelField::Name, kWholeText},
    // 72
    {24, "ACER    CR-1420C", ModelField::Name, kWholeText},
    {24, "PLEXTOR CD-R   PX-R24CS", ModelField::Name, kWholeText},
    // 73
    {28, "ACER    CRW620", ModelField::Name, kWholeText},
    {28, "        CRW620", ModelField::Name, kWholeText},
    {28, "ACER    CRW622", ModelField::Name, kWholeText},
    {28, "LITE-ON LTR-512", ModelField::Name, kWholeText},
    {28, "NOMAI   680RW", ModelField::Name, kWholeText},
    {28, "PINNACLEMP6200S", ModelField::Name, kWholeText},
    {28, "PINNACLERCDW226", ModelField::Name, kWholeText},
    {28, "RICOH   CRW620", ModelField::Name, kWholeText},
    {28, "RICOH   MP6211S", ModelField::Name, kWholeText},
    // 74
    {25, "ATAPI   CD-R/RW 2X2X6", ModelField::Name, kWholeText},
    {25, "ATAPI   CD-R/RW 2X2X30", ModelField::Name, kWholeText},
    {25, "ATAPI   CD-R/RW 2X2X32", ModelField::Name, kWholeText},
    {25, "ATAPI   CD-R/RW CRW6224A", ModelField::Name, kWholeText},
    {25, "ATAPI   CD-R/RW CRW 6230A", ModelField::Name, kWholeText},
    {25, "ATAPI   CD-R/RW CRW 6232A", ModelField::Name, kWholeText},
    {25, "ATAPI   2W24R", ModelField::Name, kWholeText},
    {25, "ARTEC   ACW-260", ModelField::Name, kWholeText},
    {25, "BTC     BCE242IE", ModelField::Name, kWholeText},
    {25, "CDWriter2W24R", ModelField::Name, kWholeText},
    {25, "DELTA   ODE-6121*", ModelField::Name, 16},
    {25, "DELTA   ODE-8141*", ModelField::Name, 16},
    {25, "DELTA   ODR-6121*", ModelField::Name, 16},
    {25, "DYSAN   CR-622", ModelField::Name, kWholeText},
    {25, "DYSAN   CDRW-2224", ModelField::Name, kWholeText},
    {25, "GENERIC CD-R/RW 2X2X6", ModelField::Name, kWholeText},
    {25, "HP      CD-Writer 6020RW", ModelField::Name, kWholeText},
    {25, "HP      DEVELOPMENT - 97", ModelField::Name, kWholeText},
    {25, "IDE-CD  ReWritable-2x2x24", ModelField::Name, kWholeText},
    {25, "JCI     JCD-62RW", ModelField::Name, kWholeText},
    {25, "JCI     CDRW-622", ModelField::Name, kWholeText},
    {25, "JCCOM   JCD-62RW", ModelField::Name, kWholeText},
    {25, "JVC     XR-R2060", ModelField::Name, kWholeText},
    {25, "LEOPTICSCDD-3620", ModelField::Name, kWholeText},
    {25, "LICUS   MSJ-6122", ModelField::Name, kWholeText},
    {25, "MEMOREX CR-622*", ModelField::Name, kWholeText},
    {25, "MEMOREX CRW-1622*", ModelField::Name, kWholeText},
    {25, "MEMOREX CDRW-2224", ModelField::Name, kWholeText},
    {25, "MMAGIC  MCR-265", ModelField::Name, kWholeText},
    {25, "OCTEK   RW260*", ModelField::Name, kWholeText},
    {25, "PHILIPS CDD3610*", ModelField::Name, kWholeText},
    {25, "PHILIPS CDD3801*", ModelField::Name, kWholeText},
    {25, "PHILIPS PCA267CR*", ModelField::Name, kWholeText},
    {25, "PHILIPS PCA382RW", ModelField::Name, kWholeText},
    {25, "SAMSUNG CD-R/RW SW-204B", ModelField::Name, kWholeText},
    {25, "SAMSUNG CD-R/RW SW-204F", ModelField::Name, kWholeText},
    {25, "SAMSUNG CD-R/RW SCW-230", ModelField::Name, kWholeText},
    {25, "SAMSUNG CD-R/RW SCW-430", ModelField::Name, kWholeText},
    {25, "USDrivesCDRW602*", ModelField::Name, kWholeText},
    {25, "USDrivesCDRW62D", ModelField::Name, kWholeText},
    {25, "VORTEC  CDR-R/W VCW-620", ModelField::Name, kWholeText},
    {25, "WAITEC  WT2036EI", ModelField::Name, kWholeText},
    {25, "WAITEC  WT2422EI", ModelField::Name, kWholeText},
    {25, "WPI     CDR-622*", ModelField::Name, kWholeText},
    {25, "WPI     CDRW-2422", ModelField::Name, kWholeText},
    // 75
    {47, "PHILIPS PCA460RW", ModelField::Name, kWholeText},
    // 76
    {37, "ARTMEDIARW6220BI", ModelField::Name, kWholeText},
    {37, "BTC     RW6220BI", ModelField::Name, kWholeText},
    {37, "BTC     RW6220BT", ModelField::Name, kWholeText},
    {37, "PHILIPS CDD3600*", ModelField::Name, kWholeText},
    {37, "WAITEC  WT2036", ModelField::Name, kWholeText},
    // 77
    {30, "CAL     CDR4X12", ModelField::Name, kWholeText},
    {30, "MITSBISHCDR4X12", ModelField::Name, kWholeText},
    {30, "PINNACLERCD4X12", ModelField::Name, kWholeText},
    {30, "WAITEC  WT412", ModelField::Name, kWholeText},
    // 78
    {43, "CARAVELLCD-R CDR-N820S", ModelField::Name, kWholeText},
    {43, "QPS     QPS-R8220S", ModelField::Name, kWholeText},
    {43, "SANYO   CD-R CRD-R800S", ModelField::Name, kWholeText},
    {43, "SAF     CD-R8020", ModelField::Name, kWholeText},
    // 79
    {44, "CARAVELLCRW-8220S", ModelField::Name, kWholeText},
    {44, "CREATIVECD-RW RW2024E", ModelField::Name, kWholeText},
    {44, "CREATIVECD-RW RW4224E", ModelField::Name, kWholeText},
    {44, "DYSAN   CDRW-2216", ModelField::Name, kWholeText},
    {44, "GENERIC CRD-RW1", ModelField::Name, kWholeText},
    {44, "GENERIC CRD-RW1N", ModelField::Name, kWholeText},
    {44, "HI-VAL  H2242", ModelField::Name, kWholeText},
    {44, "HI-VAL  H4242", ModelField::Name, kWholeText},
    {44, "HI-VAL  H4242S", ModelField::Name, kWholeText},
    {44, "JCCOM   JCD-1622RW", ModelField::Name, kWholeText},
    {44, "JVC     XR-W2080S", ModelField::Name, kWholeText},
    {44, "JVC     XR-W2082S", ModelField::Name, kWholeText},
    {44, "JVC     XR-W2083S", ModelField::Name, kWholeText},
    {44, "JVC     XR-W4080", ModelField::Name, kWholeText},
    {44, "JVC     XR-W4080S", ModelField::Name, kWholeText},
    {44, "JVC     XR-W4082", ModelField::Name, kWholeText},
    {44, "JVC     XR-W4082S", ModelField::Name, kWholeText},
    {44, "JVC     XR-W4083S", ModelField::Name, kWholeText},
    {44, "LACIE   CDRW-BOOSTER", ModelField::Name, kWholeText},
    // 80
    {52, "   LG   CD-RW CED-8041B", ModelField::Name, kWholeText},
    // 81
    {44, "Memorex CD-RW2224", ModelField::Name, kWholeText},
    {44, "Memorex CD-RW4224", ModelField::Name, 16},
    {44, "PHILIPS 228 CDRW", ModelField::Name, kWholeText},
    {44, "PHILIPS 428 CDRW", ModelField::Name, kWholeText},
    {44, "PLEXTOR CD-R   PX-W4220T", ModelField::Name, kWholeText},
    {44, "RWD     RW2224", ModelField::Name, kWholeText},
    {44, "RWD     RW2224S", ModelField::Name, kWholeText},
    {44, "RWD     RW4224", ModelField::Name, kWholeText},
    {44, "RWD     RW4224S", ModelField::Name, kWholeText},
    {44, "SANYO   CRD-RW1", ModelField::Name, kWholeText},
    {44, "SANYO   CRD-RW1A", ModelField::Name, kWholeText},
    {44, "SANYO   CRD-RW1B", ModelField::Name, kWholeText},
    {44, "SANYO   CRD-RW1I", ModelField::Name, kWholeText},
    {44, "SANYO   CRD-RW1N", ModelField::Name, kWholeText},
    {44, "SANYO   CRD-RW1U", ModelField::Name, kWholeText},
    {44, "SANYO   CRX-R1394", ModelField::Name, kWholeText},
    {44, "SAF     CD-RW2224", ModelField::Name, kWholeText},
    {44, "SAF     CD-RW8220", ModelField::Name, kWholeText},
    {44, "WPI     CDRW-1622", ModelField::Name, kWholeText},
    {44, "WPI     CDRW-1622e", ModelField::Name, kWholeText},
    // 82
    {13, "CREATIVECDR4210", ModelField::Name, kWholeText},
    {13, "MATSHITACD-R   LK-MW602", ModelField::Name, kWholeText},
    {13, "CREATIVECDR4800E", ModelField::Name, kWholeText},
    {13, "MATSHITACD-R   CW-7503", ModelField::Name, kWholeText},
    // 83
    {29, "DYSAN   CDRW-4216", ModelField::Name, kWholeText},
    {29, "DYSAN   CRW-1426", ModelField::Name, kWholeText},
    {29, "JCCOM   JCD-64RW", ModelField::Name, kWholeText},
    {29, "JCCOM   JCD-1642RW", ModelField::Name, kWholeText},
    {29, "MEMOREX CRW-2642", ModelField::Name, kWholeText},
    {29, "MEMOREX CDRW-4216", ModelField::Name, kWholeText},
    {29, "WAITEC  WT4046", ModelField::Name, kWholeText},
    {29, "WPI     CDRW-642", ModelField::Name, kWholeText},
    {29, "WPI     CDRW-642e", ModelField::Name, kWholeText},
    {29, "WPI     CDRW-1642", ModelField::Name, kWholeText},
    {29, "WPI     CDRW-1642e", ModelField::Name, kWholeText},
};

}  // namespace

// Returns a view of the constant array without copying it. The array lives as long as the program,
// so the span and the text pointers in its entries stay valid, and the span's length follows the
// array when entries are added. These runs hold the broad entries, such as "HP" and "MITSBISH", so
// they have to be joined ahead of the later runs: "HP      CD-Writer+ 7500" gets 9 here from "HP",
// and run 97 then turns it into 25.
std::span<const ModelEntry> ModelRuns001To083() { return kRuns001To083; }
