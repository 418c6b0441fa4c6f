// Runs 84 to 153 of the model table, in their order.
#include "kilnar/recorder/identification/ModelRuns.h"

namespace {

// These entries refine results from the earlier runs and also depend on their own order. "YAMAHA
// CDR4001t" arrives with 16 from run 1, gets 27 from "YAMAHA  CDR4001" in run 136 and 16 again
// from its own entry in run 137, so putting 137 before 136 would change the result to 27. In run
// 101 the count of 12 compares just "SAMSUNG CD-R", which gives 25 to every name beginning so;
// "SAMSUNG CD-R/RW SW-206F" then becomes 47 in run 148, which must stay after it. The kWithEnd
// entry in run 94 compares 21 characters for a 20-character text, so a longer name doesn't match.
constexpr ModelEntry kRuns084To153[] = {
    // 84
    {50, "HP      CD-R    8x/20x", ModelField::Name, kWholeText},
    // 85
    {38, "IMATION CD-R IMR080020", ModelField::Name, kWholeText},
    {38, "MITSBISHCDR4X12T", ModelField::Name, kWholeText},
    {38, "PLAYWRITE8200", ModelField::Name, kWholeText},
    // 86
    {50, "PLEXTOR CD-R   PX-R820T", ModelField::Name, kWholeText},
    // 87
    {9, "GRUNDIG CDR100IPW", ModelField::Name, kWholeText},
    {9, "KODAK   CDR-240", ModelField::Name, kWholeText},
    {9, "MITSUMI CD-R CR-2401TS", ModelField::Name, kWholeText},
    {9, "WPI     CDR-432", ModelField::Name, kWholeText},
    // 88
    {14, "MITSBISHCDVR", ModelField::Name, kWholeText},
    // 89
    {39, "NEC     ODX658", ModelField::Name, kWholeText},
    {39, "NEC     PD-1 ODX658", ModelField::Name, kWholeText},
    {39, "NEC     PD-1 ODX659", ModelField::Name, kWholeText},
    {39, "IMS     CDD4000", ModelField::Name, kWholeText},
    {39, "SAF     CD-R6024", ModelField::Name, kWholeText},
    {39, "SAF     CD-RW4224A", ModelField::Name, kWholeText},
    {39, "SAF     CD-RW4224S", ModelField::Name, kWholeText},
    {39, "TEAC    CD-P520E*", ModelField::Name, kWholeText},
    {39, "TEAC    CD-R56S4", ModelField::Name, kWholeText},
    {39, "TEAC    CD-R56S8", ModelField::Name, kWholeText},
    {39, "TEAC    CD-R58S", ModelField::Name, kWholeText},
    {39, "TEAC    PD-1 CD-P520E", ModelField::Name, kWholeText},
    {39, "TEAC    PD-1 CD-P540S", ModelField::Name, kWholeText},
    {39, "TEAC    CD-P520E", ModelField::Name, kWholeText},
    {39, "TEAC    CDR6240", ModelField::Name, kWholeText},
    {39, "WAITEC  WT624", ModelField::Name, kWholeText},
    // 90
    {5, "OLYMPUS CDS615E", ModelField::Name, kWholeText},
    {5, "OPTIMA  CD-R 650", ModelField::Name, kWholeText},
    {5, "HIGHTECHCD-R1002", ModelField::Name, kWholeText},
    // 91
    {15, "OLYMPUS CDS630E", ModelField::Name, kWholeText},
    {15, "OPTIMA  CD-R 1300", ModelField::Name, kWholeText},
    {15, "SAF     CD-R2006", ModelField::Name, kWholeText},
    // 92
    {12, "MITSBISHCDVR4X4", ModelField::Name, kWholeText},
    // 93
    {16, "DYNATEK CDM4000-1", ModelField::Name, kWholeText},
    {16, "MITSBISHCDVR4X6", ModelField::Name, kWholeText},
    {16, "SAF     CD-R4006", ModelField::Name, kWholeText},
    // 94
    {31, "NEC,DVD-ROM DVR1700A", ModelField::Name, kWithEnd},
    // 95
    {11, "JVC     XR-W2010", ModelField::Name, kWholeText},
    {11, "PINNACLERCD-1000", ModelField::Name, kWholeText},
    // 96
    {9, "HP      C4324/C4325", ModelField::Name, kWholeText},
    {9, "PLASMON CDR4220", ModelField::Name, kWholeText},
    // 97
    {25, "ATAPI   CD-R/RW 2X2X24", ModelField::Name, kWholeText},
    {25, "ATAPI   CD-R/RW 4X2X32", ModelField::Name, kWholeText},
    {25, "ATAPI   CD-R/RW 4X4X32", ModelField::Name, kWholeText},
    {25, "ATAPI   CD-R/RW 8X4X32", ModelField::Name, kWholeText},
    {25, "HP      CD-Writer+ 7500", ModelField::Name, kWholeText},
    {25, "HP      CD-Writer+ 7510", ModelField::Name, kWholeText},
    {25, "HP      CD-Writer+ 7520", ModelField::Name, kWholeText},
    {25, "HP      CD-Writer+ 7570", ModelField::Name, kWholeText},
    {25, "hp      CD-Writer+ M820", ModelField::Name, kWholeText},
    {25, "BACKPACKCD-REWRITER-2A", ModelField::Name, kWholeText},
    {25, "BACKPACKCD-REWRITER-4B", ModelField::Name, kWholeText},
    {25, "BACKPACKCD-REWRITER-4E", ModelField::Name, kWholeText},
    // 98
    {54, "IDE-CD  R/RW 4x4x24", ModelField::Name, kWholeText},
    // 99
    {25, "DELTA   ODR6121", ModelField::Name, kWholeText},
    {25, "Dysan   CRW-1622", ModelField::Name, kWholeText},
    {25, "IOMEGA  ZIPCD 4x650", ModelField::Name, kWholeText},
    {25, "Memorex CR-622      E1", ModelField::Name, kWholeText},
    {25, "OTI-975 SOCRATES    1.0", ModelField::Name, kWholeText},
    // 100
    {53, "PHILIPS PCRW404", ModelField::Name, kWholeText},
    // 101
    {25, "SAMSUNG CD-R/RW SW-206", ModelField::Name, 12},
    // 102
    {36, "HP      CD-Writer+ 8110", ModelField::Name, kWholeText},
    {36, "HP      CD-Writer+ 8200", ModelField::Name, kWholeText},
    {36, "HP      CD-Writer+ 8210", ModelField::Name, kWholeText},
    {36, "HP      CD-Writer+ 8250", ModelField::Name, kWholeText},
    // 103
    {46, "RICOH   CD-R/RW MP7060A", ModelField::Name, kWholeText},
    {46, "RICOH   CD-R/RW MP7060S", ModelField::Name, kWholeText},
    {46, "RICOH   CD-R/RW RW7060A", ModelField::Name, kWholeText},
    {46, "RICOH   CD-R/RW RW7060S", ModelField::Name, kWholeText},
    {46, "        CD-R/RW MP7040A", ModelField::Name, kWholeText},
    {46, "        CD-R/RW MP7040S", ModelField::Name, kWholeText},
    {46, "        CD-R/RW MP7060A", ModelField::Name, kWholeText},
    {46, "        CD-R/RW MP7060S", ModelField::Name, kWholeText},
    {46, "        CD-R/RW RW7040A", ModelField::Name, kWholeText},
    {46, "        CD-R/RW RW7040S", ModelField::Name, kWholeText},
    {46, "        CD-R/RW RW7060A", ModelField::Name, kWholeText},
    {46, "        CD-R/RW RW7060S", ModelField::Name, kWholeText},
    {46, "IMATION CD-RW IMW040420", ModelField::Name, kWholeText},
    {46, "SAF     CD-RW6424A", ModelField::Name, kWholeText},
    {46, "        CRW9420", ModelField::Name, kWholeText},
    // 104
    {29, "TraxdataCDRW2260 PRO", ModelField::Name, kWholeText},
    {29, "TraxdataCDRW4260 PRO", ModelField::Name, kWholeText},
    // 105
    {34, "PINNACLERCD5020", ModelField::Name, kWholeText},
    {34, "PINNACLERCD5040", ModelField::Name, kWholeText},
    {34, "SAF     CD-RW226", ModelField::Name, kWholeText},
    // 106
    {52, "LG      CD-RW CED-8041B", ModelField::Name, kWholeText},
    {52, "LG      CD-RW CED-8042B", ModelField::Name, kWholeText},
    // 107
    {44, "CREATIVECD-RW RW6424E", ModelField::Name, kWholeText},
    // 108
    {50, "HP      CD-R    8x/20x", ModelField::Name, kWholeText},
    {50, "PLEXTOR CD-R   PX-W8220T", ModelField::Name, kWholeText},
    // 109
    {55, "MITSUMI CR-4802TE", ModelField::Name, kWholeText},
    // 110
    {51, "MITSUMI CR-4804TE", ModelField::Name, kWholeText},
    // 111
    {42, "SONY    CD-RW  CRX120E", ModelField::Name, kWholeText},
    // 112
    {43, "QPS     QPS-R8220S", ModelField::Name, kWholeText},
    // 113
    {49, "HP      CD-Writer+ 9100", ModelField::Name, kWholeText},
    {49, "HP      CD-Writer+ 9110", ModelField::Name, kWholeText},
    // 114
    {48, "HP      CD-Writer+ 9200", ModelField::Name, kWholeText},
    {48, "HP      CD-Writer+ 9210", ModelField::Name, kWholeText},
    {48, "SONY    CD-RW  CRX140S", ModelField::Name, kWholeText},
    // 115
    {49, "SONY    CD-RW  CRX140E", ModelField::Name, kWholeText},
    // 116
    {35, "PHILIPS 3610", ModelField::Name, kWholeText},
    // 117
    {37, "PHILIPS CDD3600 CD-R/RW", ModelField::Name, kWholeText},
    // 118
    {35, "PHILIPS CDD3610", ModelField::Name, kWholeText},
    // 119
    {9, "PHILIPS CDD2000/00", ModelField::Name, kWholeText},
    {9, "IMS     CDD2000/00", ModelField::Name, kWholeText},
    {9, "IMS     CDD2000*", ModelField::Name, kWholeText},
    // 120
    {2, "IMS     CDD521/10", ModelField::Name, kWholeText},
    // 121
    {22, "IMS     CDD522/10", ModelField::Name, kWholeText},
    // 122
    {14, "IMS     CDD2600*", ModelField::Name, kWholeText},
    {14, "PHILIPS CDD2600*", ModelField::Name, kWholeText},
    {14, "MITSBISHCDVR2X6", ModelField::Name, kWholeText},
    // 123
    {31, "SONY    CD-R   CDU924E", ModelField::Name, kWholeText},
    // 124
    {15, "SONY    CD-R   CDU924S", ModelField::Name, kWholeText},
    // 125
    {31, "SONY    CD-R   CDU928E", ModelField::Name, kWholeText},
    // 126
    {18, "RICOH   MP6200S", ModelField::Name, kWholeText},
    // 127
    {28, "RICOH   MP6201A", ModelField::Name, kWholeText},
    // 128
    {18, "RICOH   MP6201S", ModelField::Name, kWholeText},
    // 129
    {24, "RICOH   RO-1420C", ModelField::Name, kWholeText},
    // 130
    {25, "HP      VersaWriter 310", ModelField::Name, kWholeText},
    // 131
    {36, "HP      CD-Writer+ 8000", ModelField::Name, kWholeText},
    // 132
    {1, "YAMAHA  CDR100", ModelField::Name, kWholeText},
    {1, "YAMAHA  CDR102", ModelField::Name, kWholeText},
    // 133
    {19, "YAMAHA  CDR200t", ModelField::Name, kWholeText},
    // 134
    {27, "YAMAHA  CDR4001c", ModelField::Name, kWholeText},
    // 135
    {29, "YAMAHA  CRW4261", ModelField::Name, kWholeText},
    {29, "YAMAHA  CRW4261*", ModelField::Name, kWholeText},
    // 136
    {27, "YAMAHA  CDR4001", ModelField::Name, kWholeText},
    // 137
    {16, "YAMAHA  CDR400t", ModelField::Name, kWholeText},
    {16, "YAMAHA  CDR401c", ModelField::Name, kWholeText},
    {16, "YAMAHA  CDR401t", ModelField::Name, kWholeText},
    {16, "YAMAHA  CDR4001t", ModelField::Name, kWholeText},
    {16, "YAMAHA  CDR400c", ModelField::Name, kWholeText},
    // 138
    {12, "TEAC    CD-R50S-000", ModelField::Name, kWholeText},
    // 139
    {11, "JVC     XR-W2001", ModelField::Name, kWholeText},
    {11, "CARAVELLCDR-2X  TYPE II", ModelField::Name, kWholeText},
    // 140
    {30, "TEAC    CD-R55S*", ModelField::Name, kWholeText},
    // 141
    {25, "IODATA  SOCRATES", ModelField::Name, kWholeText},
    {25, "WPI     CDRW-622", ModelField::Name, kWholeText},
    {25, "PHILIPS CDD3814", ModelField::Name, kWholeText},
    {25, "PHILIPS CDD3801 CD-R/RW", ModelField::Name, kWholeText},
    {25, "PHILIPS PCA382RW IDE", ModelField::Name, kWholeText},
    // 142
    {54, "IDE-CD  R/RW 4x2x24", ModelField::Name, kWholeText},
    // 143
    {25, "ATAPI   CD-R/RW 4X2X30", ModelField::Name, kWholeText},
    {25, "ATAPI   CD-R/RW 4X2X24", ModelField::Name, kWholeText},
    {25, "ATAPI   CD-R/RW 2X2X6*", ModelField::Name, kWholeText},
    {25, "MITSBISHCDRW226I*", ModelField::Name, kWholeText},
    {25, "ATAPI   CD-R/RW CRW4232A", ModelField::Name, kWholeText},
    {25, "ATAPI   CD-R/RW 4X2X6", ModelField::Name, kWholeText},
    {25, "BTC     BCE 62IE*", ModelField::Name, kWholeText},
    {25, "OTI-975 SOCRATES*", ModelField::Name, kWholeText},
    {25, "CDWriterIDE2X2X24", ModelField::Name, kWholeText},
    {25, "TraxdataCDRW2224 Plus", ModelField::Name, kWholeText},
    {25, "CyberDrvCDRW602*", ModelField::Name, kWholeText},
    // 144
    {28, "MITSBISHCDRW226*", ModelField::Name, kWholeText},
    {28, "PHILIPS OMNIWRITER26*", ModelField::Name, kWholeText},
    // 145
    {38, "MTI     PLAYWRITE 8200", ModelField::Name, kWholeText},
    {38, "PLEXTOR CD-R   PX-R412?", ModelField::Name, kWholeText},
    // 146
    {47, "LG      CD-RW CED-8081B", ModelField::Name, kWholeText},
    {47, "        6X4X24 SLIM CDRW", ModelField::Name, kWholeText},
    {47, "        4X4X20 SLIM CDRW", ModelField::Name, kWholeText},
    // 147
    {52, "LG      CD-RW CED-8043B", ModelField::Name, kWholeText},
    {52, "LG      CD-RW CED-8045B", ModelField::Name, kWholeText},
    // 148
    {47, "LG      CD-RW CED-8080B", ModelField::Name, kWholeText},
    {47, "        8X4X32 IDE CD-RW", ModelField::Name, kWholeText},
    {47, "LG      CD-RW CED-8082B", ModelField::Name, kWholeText},
    {47, "LG      CD-RW CED-8083B", ModelField::Name, kWholeText},
    {47, "LG      CD-RW CED-8084B", ModelField::Name, kWholeText},
    {47, "LG      CD-RW CED-8060B", ModelField::Name, kWholeText},
    {47, "        6X4X24 IDE CD-RW", ModelField::Name, kWholeText},
    {47, "        DRW4624", ModelField::Name, kWholeText},
    {47, "        DVD/CDRW RW9060", ModelField::Name, kWholeText},
    {47, "SANYO   CRD-RW900P", ModelField::Name, kWholeText},
    {47, "BACKPACKCD-REWRITER-4F", ModelField::Name, kWholeText},
    {47, "SANYO   CRD-RWF", ModelField::Name, kWholeText},
    {47, "JVC     XR-W4424", ModelField::Name, kWholeText},
    {47, "JVC     XR-W4424S", ModelField::Name, kWholeText},
    {47, "        DVD/RW 4X6X4X24", ModelField::Name, kWholeText},
    {47, "BACKPACKCD-REWRITER-4G", ModelField::Name, kWholeText},
    {47, "        6X4X24 SCSI CDRW", ModelField::Name, kWholeText},
    {47, "JVC     XR-W4424SB", ModelField::Name, kWholeText},
    {47, "SANYO   CRD-RW8X", ModelField::Name, kWholeText},
    {47, "RWD     XR-RW4424S", ModelField::Name, kWholeText},
    {47, "LACIE   CDRW-12432S", ModelField::Name, kWholeText},
    {47, "TEAC    CD-W54E", ModelField::Name, kWholeText},
    {47, "JVC     XR-W4424B", ModelField::Name, kWholeText},
    {47, "        CRS9624", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8123B", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8124B", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8125B", ModelField::Name, kWholeText},
    {47, "        CD-R/RW RW8040A", ModelField::Name, kWholeText},
    {47, "SAF     CD-RW4424A", ModelField::Name, kWholeText},
    {47, "        CRS9420", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8122B", ModelField::Name, kWholeText},
    {47, "        CRW8432", ModelField::Name, kWholeText},
    {47, "        CRW9420S", ModelField::Name, kWholeText},
    {47, "TOSHIBA*IPC5025A", ModelField::Name, kWholeText},
    {47, "        CRW9624S", ModelField::Name, kWholeText},
    {47, "SANYO   CRD-BP2", ModelField::Name, kWholeText},
    {47, "SANYO   CRD-BP900P", ModelField::Name, kWholeText},
    {47, "TORiSAN CD-RW CDW-U4424", ModelField::Name, kWholeText},
    {47, "        CD-R/RW RW8040S", ModelField::Name, kWholeText},
    {47, "maxell  MCD-RW64-24", ModelField::Name, kWholeText},
    {47, "SAF     CD-RW12432", ModelField::Name, kWholeText},
    {47, "IOMEGA  ZIP CD 650 8XI", ModelField::Name, kWholeText},
    {47, "IOMEGA  ZIP CD 650 6XC", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8081B", ModelField::Name, kWholeText},
    {47, "SAF     CD-RW4420P", ModelField::Name, kWholeText},
    {47, "SAF     CD-RW4424S", ModelField::Name, kWholeText},
    {47, "SAMSUNG CD-R/RW SW-206F", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8082B", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8083B", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8084B", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8085B", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8120B", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8121B", ModelField::Name, kWholeText},
    {47, "        ARW4420S", ModelField::Name, kWholeText},
    {47, "LG      CD-RW CED-8085B", ModelField::Name, kWholeText},
    {47, "WAITEC  WT3284", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8080B", ModelField::Name, kWholeText},
    {47, "DELTA   OIP-RW2004/B", ModelField::Name, kWholeText},
    {47, "Actima  ARW4420S", ModelField::Name, kWholeText},
    {47, "MEMTEK  CDRW4420", ModelField::Name, kWholeText},
    // 149
    {52, "GoldstarCD-RW CED-8045B", ModelField::Name, kWholeText},
    // 150
    {47, "WAITEC  WT2082", ModelField::Name, kWholeText},
    {47, "WAITEC  CD-R/RW 3284", ModelField::Name, kWholeText},
    {47, "LG      CD-RW CED-8120B", ModelField::Name, kWholeText},
    {47, "PLEXTOR CD-R   PX-W124TS", ModelField::Name, kWholeText},
    {47, "GENERIC CRD-BP900P", ModelField::Name, kWholeText},
    {47, "        RW7080A", ModelField::Name, kWholeText},
    {47, "GENERIC CRD-RW2", ModelField::Name, kWholeText},
    {47, "PLEXTOR CD-R   PX-W8432T", ModelField::Name, kWholeText},
    {47, "GENERIC CRD-BP2", ModelField::Name, kWholeText},
    {47, "QPS     CD-R   PX-W8432T", ModelField::Name, kWholeText},
    {47, "GENERIC CRD-RW8X", ModelField::Name, kWholeText},
    {47, "GoldstarCD-RW CED-8060B", ModelField::Name, kWholeText},
    {47, "QPS     XR-W4424SQ", ModelField::Name, kWholeText},
    {47, "CREATIVECD-RW RW4424E", ModelField::Name, kWholeText},
    {47, "GENERIC CRD-RWF", ModelField::Name, kWholeText},
    // 151
    {52, "GoldstarCD-RW CED-8042B", ModelField::Name, kWholeText},
    // 152
    {47, "COMPAQ  CD-RW  CW-7585", ModelField::Name, kWholeText},
    {47, "WDC     WDC12432SS", ModelField::Name, kWholeText},
    // 153
    {52, "GoldstarCD-RW CED-8043B", ModelField::Name, kWholeText},
};

}  // namespace

// Returns a view of the constant array, which lives as long as the program, so a caller may keep
// the span. Its place between the other two parts matters: "MITSBISHCDVR4X6" comes in with 18 from
// "MITSBISH" in run 12, gets 14 from "MITSBISHCDVR" in run 88 and ends these runs with 16 from run
// 93. Joined ahead of runs 1 to 83, the same entries would lose to the 18. An entry moved here
// from another part therefore changes its rank as well as its file.
std::span<const ModelEntry> ModelRuns084To153() { return kRuns084To153; }
