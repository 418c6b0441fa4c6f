// Runs 154 to 237 of the model table, in their order.
#include "kilnar/recorder/identification/ModelRuns.h"

namespace {

// Order carries meaning here, because the last matching entry sets the type. A drive named "IOMEGA
// ZIPCD 650 USB" matches "IOMEGA  ZIPCD 650" in run 156 (35) and then its own entry in run 228
// (51), so it ends as 51; swapping those runs would leave it at 35. A run is a stretch of
// neighbouring entries with one type, and a type may return later, as 35 does in 156, 158 and 183.
// Spaces are compared exactly, so padding is part of the text. Only "CREATIVECD-RW RW8435E" uses
// kWithEnd and rejects a longer name; the others accept anything that follows their text.
constexpr ModelEntry kRuns154To237[] = {
    // 154
    {47, "MEMOREX CDRW6424S", ModelField::Name, kWholeText},
    {47, "GENERIC CRD-RW900P", ModelField::Name, kWholeText},
    {47, "        4X4X20 SCSI CDRW", ModelField::Name, kWholeText},
    {47, "MATSHITACDRW 4420-NB", ModelField::Name, kWholeText},
    {47, "MATSHITACDRRW02", ModelField::Name, kWholeText},
    {47, "        OIP-RW2004A", ModelField::Name, kWholeText},
    {47, "        OIP-PW2004A", ModelField::Name, kWholeText},
    {47, "MEMTEK  CDRW4420S", ModelField::Name, kWholeText},
    {47, "        4X4X20 IDE CD-RW", ModelField::Name, kWholeText},
    {47, "maxell  MCDRW8X4X32", ModelField::Name, kWholeText},
    {47, "LITE-ON LTR-1240", ModelField::Name, kWholeText},
    {47, "LITE-ON LTR-0840", ModelField::Name, kWholeText},
    {47, "        OEM-W141", ModelField::Name, kWholeText},
    {47, "LG      CD-RW CED-8125B", ModelField::Name, kWholeText},
    {47, "LG      CD-RW CED-8124B", ModelField::Name, kWholeText},
    {47, "LG      CD-RW CED-8123B", ModelField::Name, kWholeText},
    {47, "LG      CD-RW CED-8122B", ModelField::Name, kWholeText},
    {47, "LG      CD-RW CED-8121B", ModelField::Name, kWholeText},
    {47, "MEMOREX CDRW6424", ModelField::Name, kWholeText},
    {47, "YAMAHA  CRW8424E", ModelField::Name, kWholeText},
    {47, "MEMOREX CDRW4420S", ModelField::Name, kWholeText},
    {47, "MEMOREX CDRW4420", ModelField::Name, kWholeText},
    {47, "MEMOREX CDRW/DVD 6424-4", ModelField::Name, kWholeText},
    {47, "Memorex CDRW-4420S", ModelField::Name, kWholeText},
    {47, "MATSHITAUJDA310", ModelField::Name, kWholeText},
    {47, "YAMAHA  CRW8824E", ModelField::Name, kWholeText},
    {47, "        OME-W141", ModelField::Name, kWholeText},
    {47, "YAMAHA  CRW8824S", ModelField::Name, kWholeText},
    {47, "MEMOREX CD-RW 12432S", ModelField::Name, kWholeText},
    {47, "MEMOREX CD-RW4424", ModelField::Name, kWholeText},
    {47, "MELCO   CDRW-S8432", ModelField::Name, kWholeText},
    {47, "maxell  MDVDRW6424", ModelField::Name, kWholeText},
    {47, "RICOH   DVD/CDRW MP9060", ModelField::Name, kWholeText},
    {47, "RICOH   MP7080A", ModelField::Name, kWholeText},
    // 155
    {42, "MELCO   CDRW-S4224", ModelField::Name, kWholeText},
    {42, "SONY    CD-RW   CRX50A", ModelField::Name, kWholeText},
    {42, "SONY    CD-RW  CRX55A", ModelField::Name, kWholeText},
    {42, "SONY    CD-R   CRX100E", ModelField::Name, kWholeText},
    {42, "SONY    CD-R   CRX080E", ModelField::Name, kWholeText},
    {42, "SONY    CD-R   ROX5004", ModelField::Name, kWholeText},
    {42, "SONY    CD-R   CRX510E", ModelField::Name, kWholeText},
    {42, "SONY    CD-R   CRX110E", ModelField::Name, kWholeText},
    {42, "SONY    CD-RW  CRX500E", ModelField::Name, kWholeText},
    // 156
    {35, "PHILIPS PCRW804", ModelField::Name, kWholeText},
    {35, "ARCHOS  MINICDRW XS4424", ModelField::Name, kWholeText},
    {35, "ARCHOS  MINICDRW XS4432", ModelField::Name, kWholeText},
    {35, "ARCHOS  XS 4424", ModelField::Name, kWholeText},
    {35, "PHILIPS PCRW 406", ModelField::Name, kWholeText},
    {35, "WAITEC  WT2444EI", ModelField::Name, kWholeText},
    {35, "PHILIPS PCRW 506", ModelField::Name, kWholeText},
    {35, "MiniCDRWXS4432", ModelField::Name, kWholeText},
    {35, "MiniCDRWXS4424", ModelField::Name, kWholeText},
    {35, "MEMOREX CDRW 4432", ModelField::Name, kWholeText},
    {35, "MEMOREX CDRW 4424", ModelField::Name, kWholeText},
    {35, "ARTEC   FRISBY", ModelField::Name, kWholeText},
    {35, "Actima  ARW4424P", ModelField::Name, kWholeText},
    {35, "CyberDrvCW043D CD-R/RW", ModelField::Name, kWholeText},
    {35, "WAITEC  WT3244EI", ModelField::Name, kWholeText},
    {35, "NEWMAX  Taeil CDE-4432", ModelField::Name, kWholeText},
    {35, "ATAPI   CD-R/RW 6X4X32", ModelField::Name, kWholeText},
    {35, "Actima  G44P32", ModelField::Name, kWholeText},
    {35, "DYSAN   CDRW 4432", ModelField::Name, kWholeText},
    {35, "DYSAN   CDRW 4424", ModelField::Name, kWholeText},
    {35, "Actima  ARW4432P", ModelField::Name, kWholeText},
    {35, "PHILIPS CDD4801 CD-R/RW", ModelField::Name, kWholeText},
    {35, "WPI     CDRW-4432", ModelField::Name, kWholeText},
    {35, "Actima  G44A24", ModelField::Name, kWholeText},
    {35, "Actima  G44A32", ModelField::Name, kWholeText},
    {35, "Actima  G44P24", ModelField::Name, kWholeText},
    {35, "PHILIPS CDD4201 CD-R/RW", ModelField::Name, kWholeText},
    {35, "ATAPI   CD-R/RW 4X4X6", ModelField::Name, kWholeText},
    {35, "TraxdataCDRW4424 PLUS", ModelField::Name, kWholeText},
    {35, "IOMEGA  ZIPCD 650", ModelField::Name, kWholeText},
    {35, "        ARW4424P", ModelField::Name, kWholeText},
    {35, "        ARW4432P", ModelField::Name, kWholeText},
    {35, "BTC     BCE424IE", ModelField::Name, kWholeText},
    {35, "IMATION MINICDRW XS4424", ModelField::Name, kWholeText},
    {35, "        G44A24", ModelField::Name, kWholeText},
    // 157
    {54, "IDE-CD  R/RW 4x4x32", ModelField::Name, kWholeText},
    {54, "IDE-CD  R/RW 4x4x30", ModelField::Name, kWholeText},
    // 158
    {35, "SAMSUNG CD-R/RW SW-208B", ModelField::Name, kWholeText},
    {35, "SAMSUNG CD-R/RW SW-208F", ModelField::Name, kWholeText},
    {35, "SAMSUNG COMBO SM-304B", ModelField::Name, kWholeText},
    {35, "SAMSUNG COMBO SM-304F", ModelField::Name, kWholeText},
    {35, "IMATION MINICDRW XS4432", ModelField::Name, kWholeText},
    {35, "ATAPI   CD-R/RW 8X4X32A", ModelField::Name, kWholeText},
    {35, "ATAPI   CD-R/RW 4X4X24", ModelField::Name, kWholeText},
    {35, "ATAPI   CD-R/RW 4X4X30", ModelField::Name, kWholeText},
    {35, "ATAPI   CD-R/RW 6X4X30", ModelField::Name, kWholeText},
    {35, "TraxdataCDRW4432 PLUS", ModelField::Name, kWholeText},
    {35, "ATAPI   CD-R/RW 8X4X30", ModelField::Name, kWholeText},
    {35, "ATAPI   CD-R/RW CRW4432A", ModelField::Name, kWholeText},
    {35, "ATAPI   CD-R/RW CRW8432", ModelField::Name, kWholeText},
    {35, "ATAPI   CD-R/RW CRW8432A", ModelField::Name, kWholeText},
    {35, "        G44P32", ModelField::Name, kWholeText},
    {35, "        G44P24", ModelField::Name, kWholeText},
    {35, "        G44A32", ModelField::Name, kWholeText},
    {35, "ATAPI   CD-R/RW 8X4X24", ModelField::Name, kWholeText},
    // 159
    {49, "SONY    CD-RW  CRX130E", ModelField::Name, kWholeText},
    // 160
    {69, "SONY    CD-RW  CRX145E", ModelField::Name, kWholeText},
    // 161
    {21, "MITSUMI CR-2600TE", ModelField::Name, kWholeText},
    {21, "MITSUMI CR-2801TE", ModelField::Name, kWholeText},
    // 162
    {41, "MITSUMI CR-4801TS", ModelField::Name, kWholeText},
    // 163
    {21, "BACKPACKCD-REWRITER-4D", ModelField::Name, kWholeText},
    {21, "BACKPACKCD-REWRITER-4C", ModelField::Name, kWholeText},
    // 164
    {9, "PLASMON RF4100", ModelField::Name, kWholeText},
    // 165
    {29, "TraxdataCRW2260 PRO", ModelField::Name, kWholeText},
    // 166
    {25, "COMPAQ  CRD-8240B", ModelField::Name, kWholeText},
    // 167
    {44, "CREATIVECD-RW RW8432E", ModelField::Name, kWholeText},
    // 168
    {37, "SCSI-CD ReWritable-2x2x", ModelField::Name, kWholeText},
    // 169
    {46, "SAF     CD-RW6424S", ModelField::Name, kWholeText},
    // 170
    {25, "SAF   CD-RW4424A", ModelField::Name, kWholeText},
    // 171
    {54, "IDE-CD  R/RW 2x2x24", ModelField::Name, kWholeText},
    // 172
    {25, "PHILIPS PCA267CR", ModelField::Name, kWholeText},
    {25, "WPI     CDR-622", ModelField::Name, kWholeText},
    {25, "WPI     CDR-622     E1", ModelField::Name, kWholeText},
    {25, "WPI     CDRW-4424", ModelField::Name, kWholeText},
    {25, "        CRW9624", ModelField::Name, kWholeText},
    // 173
    {44, "RWD     XR-RW4424", ModelField::Name, kWholeText},
    // 174
    {46, "Memorex CDRW-4416S", ModelField::Name, kWholeText},
    // 175
    {40, "YAMAHA  CRW8424S", ModelField::Name, kWholeText},
    // 176
    {31, "OLYMPUS CDS620E", ModelField::Name, kWholeText},
    // 177
    {29, "DYSAN   CRW-426", ModelField::Name, kWholeText},
    // 178
    {49, "SONY    CD-RW  CRX145S", ModelField::Name, kWholeText},
    // 179
    {51, "MITSUMI CR-4804TE USB", ModelField::Name, kWholeText},
    // 180
    {24, "RICOH   RO1060C", ModelField::Name, kWholeText},
    // 181
    {49, "HP      CD-Writer+ 9300", ModelField::Name, kWholeText},
    // 182
    {36, "HP      CD-Writer+ 8200a", ModelField::Name, kWholeText},
    // 183
    {35, "USB     CD-R/RW 4X4X6", ModelField::Name, kWholeText},
    // 184
    {49, "TDK     CDRW8432", ModelField::Name, kWholeText},
    // 185
    {39, "SAF     CD-RW4432A", ModelField::Name, kWholeText},
    // 186
    {46, "RICOH   CD-R/RW MP7080A", ModelField::Name, kWholeText},
    // 187
    {36, "HP      CD-Writer+ 8290", ModelField::Name, kWholeText},
    // 188
    {44, "CREATIVECD-RW  RW8433E", ModelField::Name, kWholeText},
    // 189
    {57, "GENERIC CRD-BP3", ModelField::Name, kWholeText},
    // 190
    {62, "WAITEC  SHUTTLE", ModelField::Name, kWholeText},
    // 191
    {61, "WAITEC  CD-R   WT3284", ModelField::Name, kWholeText},
    // 192
    {60, "TOSHIBA DVD-ROM SD-R1002", ModelField::Name, kWholeText},
    // 193
    {59, "MATSHITACD-RW  CW-7586", ModelField::Name, kWholeText},
    {59, "MATSHITACD-RW  CW-7586-B", ModelField::Name, kWholeText},
    {59, "MATSHITACD-RW  CW-7585", ModelField::Name, kWholeText},
    // 194
    {58, "YAMAHA  CRW2100E", ModelField::Name, kWholeText},
    {58, "YAMAHA  CRW2100S", ModelField::Name, kWholeText},
    // 195
    {56, "TEAC    CD-W512EB", ModelField::Name, kWholeText},
    {56, "AOPEN   CRW1232", ModelField::Name, kWholeText},
    {56, "        CRW1232", ModelField::Name, kWholeText},
    // 196
    {57, "PLEXTOR CD-R   PX-W1210S", ModelField::Name, kWholeText},
    {57, "PLEXTOR CD-R   PX-W1210A", ModelField::Name, kWholeText},
    {57, "QPS     CD-R   PX-W1210A", ModelField::Name, kWholeText},
    // 197
    {46, "        CD-R/RW RW7063A", ModelField::Name, kWholeText},
    {46, "RICOH   CD-R/RW MP7063A", ModelField::Name, kWholeText},
    // 198
    {63, "SONY    CD-RW  CRX160E", ModelField::Name, kWholeText},
    // 199
    {49, "CREATIVECD-RW RW8435E", ModelField::Name, kWithEnd},
    {49, "CDWriterIDE8x4x32", ModelField::Name, kWholeText},
    {49, "        CRW9832", ModelField::Name, kWholeText},
    // 200
    {53, "PHILIPS 4424 CDRW", ModelField::Name, kWholeText},
    // 201
    {47, "IOMEGA  ZIPCDINT1536", ModelField::Name, kWholeText},
    // 202
    {54, "CDWriterIDE4x4x24", ModelField::Name, kWholeText},
    {54, "CDWriterIDE4x4x32", ModelField::Name, kWholeText},
    {54, "BTC     BCE832IE", ModelField::Name, kWholeText},
    {54, "WPI     CDRW-8432i", ModelField::Name, kWholeText},
    {54, "CDWriterIDE8x4x40", ModelField::Name, kWholeText},
    {54, "BTC     BCE840IE", ModelField::Name, kWholeText},
    {54, "MELCO   CDRW-S4432", ModelField::Name, kWholeText},
    {54, "        ARW4424E", ModelField::Name, kWholeText},
    {54, "ACTIMA  ARW4424E", ModelField::Name, kWholeText},
    {54, "ACTIMA  ARW8432E", ModelField::Name, kWholeText},
    {54, "ACTIMA  ARW8432P", ModelField::Name, kWholeText},
    {54, "        ARW8432E", ModelField::Name, kWholeText},
    {54, "        ARW8432P", ModelField::Name, kWholeText},
    {54, "HP      CD-Writer+ 9100c", ModelField::Name, kWholeText},
    {54, "CANON   XS4424", ModelField::Name, kWholeText},
    {54, "Creative4X4X24 CDRW EXT", ModelField::Name, kWholeText},
    {54, "ARC     XS4424", ModelField::Name, kWholeText},
    {54, "ARC     XS8432", ModelField::Name, kWholeText},
    {54, "ARCHOS  MiniCDRW XS8432", ModelField::Name, kWholeText},
    {54, "CyberDrvCW017D CD-R/RW", ModelField::Name, kWholeText},
    {54, "CDWriterIDE8432", ModelField::Name, kWholeText},
    {54, "BTC     BCE833IE", ModelField::Name, kWholeText},
    {54, "HP      CD-Writer+ 9100ei", ModelField::Name, kWholeText},
    {54, "SONY    CRX0821", ModelField::Name, kWholeText},
    // 203
    {50, "YAMAHA  CRW8824IX", ModelField::Name, kWholeText},
    {50, "WAITEC  CD-R WT2082", ModelField::Name, kWholeText},
    {50, "QPS     CD-R   PX-W124TS", ModelField::Name, kWholeText},
    {50, "TEAC    CD-W512E", ModelField::Name, kWholeText},
    // 204
    {51, "MITSUMI CR-4805TE", ModelField::Name, kWholeText},
    // 205
    {50, "TEAC    CD-W58E", ModelField::Name, kWholeText},
    {50, "RICOH   CD-R/RW MP7120A", ModelField::Name, kWholeText},
    {50, "        CD-R/RW RW7120A", ModelField::Name, kWholeText},
    {50, "RICOH   DVD/CDRW MP9120", ModelField::Name, kWholeText},
    {50, "        DVD/CDRW RW9120", ModelField::Name, kWholeText},
    {50, "CREATIVECD-RW RW8433E", ModelField::Name, kWholeText},
    {50, "E-IDE   CD-R/RW 12X10X32", ModelField::Name, kWholeText},
    // 206
    {43, "Sanyo   CRD-BP3", ModelField::Name, kWholeText},
    // 207
    {56, "Sanyo   CRD-BP1300P", ModelField::Name, kWholeText},
    {56, "GENERIC CRD-BP1300P", ModelField::Name, kWholeText},
    {56, "IOMEGA  ZIPCD3840INT", ModelField::Name, kWholeText},
    {56, "WPI     CDRW-12832", ModelField::Name, kWholeText},
    {56, "TDK     CDRW121032", ModelField::Name, kWholeText},
    {56, "TDK     CDRW121032X", ModelField::Name, kWholeText},
    {56, "IOMEGA  ZIPCD3840INT-A", ModelField::Name, kWholeText},
    {56, "SPINNCO CDR-Y2000", ModelField::Name, kWholeText},
    {56, "TEAC    CD-W512SB", ModelField::Name, kWholeText},
    {56, "SPINNCO DVDR-Y2000", ModelField::Name, kWholeText},
    {56, "CreativeCD-RW RW121032E", ModelField::Name, kWholeText},
    // 208
    {46, "SAMSUNG CD-R/RW RW-208", ModelField::Name, kWholeText},
    {46, "MATSHITAUJDA330", ModelField::Name, kWholeText},
    {46, "        DVD/CDRW RW9060A", ModelField::Name, kWholeText},
    {46, "SAMSUNG CD-R/RW SW-207F", ModelField::Name, kWholeText},
    {46, "RICOH   CD-R/RW MP7083A", ModelField::Name, kWholeText},
    {46, "        CD-R/RW RW7083A", ModelField::Name, kWholeText},
    {46, "Memorex CDRW-6424S", ModelField::Name, kWholeText},
    // 209
    {59, "TEAC    CD-W24E", ModelField::Name, kWholeText},
    // 210
    {42, "ADDONICSCD-RW 2000", ModelField::Name, kWholeText},
    {42, "        CD-RW 446USB", ModelField::Name, kWholeText},
    {42, "Q-lity  CD-R/RW ECW-043", ModelField::Name, kWholeText},
    {42, "AOPEN   CRS446U", ModelField::Name, kWholeText},
    // 211
    {56, "ATAPI   CD-R/RW 10X4X32", ModelField::Name, kWholeText},
    {56, "ATAPI   CD-R/RW 12X4X32", ModelField::Name, kWholeText},
    {56, "ATAPI   CD-R/RW 12X4X40", ModelField::Name, kWholeText},
    {56, "IDE-CD  R/RW 12x8x32", ModelField::Name, kWholeText},
    // 212
    {49, "        CD-RW 8424E", ModelField::Name, kWholeText},
    {49, "SONY    CRX75L", ModelField::Name, kWholeText},
    {49, "SONY    CRX700E", ModelField::Name, kWholeText},
    {49, "MATSHITAUJDA320", ModelField::Name, kWholeText},
    {49, "MATSHITACDRRW03", ModelField::Name, kWholeText},
    {49, "GENERIC CDRRW03", ModelField::Name, kWholeText},
    {49, "ATAPI   CD-R/RW 6X4X24X", ModelField::Name, kWholeText},
    {49, "HP      CD-Writer+ 9100e", ModelField::Name, kWholeText},
    // 213
    {46, "        CRW-ES4420", ModelField::Name, kWholeText},
    {46, "        VIN-ES4420", ModelField::Name, kWholeText},
    // 214
    {49, "HP     CD-Writer+ 9500", ModelField::Name, kWholeText},
    // 215
    {48, "SONY   CD-RW CRX160S", ModelField::Name, kWholeText},
    {48, "HP     CD-Writer+ 9600", ModelField::Name, kWholeText},
    // 216
    {47, "LITE-ONLTR-1240B", ModelField::Name, kWholeText},
    {47, "maxell MCD-RW84-32", ModelField::Name, kWholeText},
    // 217
    {46, "        CQ8040A", ModelField::Name, kWholeText},
    {46, "LITE-ON LTR-0841", ModelField::Name, kWholeText},
    // 218
    {39, "WAITEC  WT824", ModelField::Name, kWholeText},
    // 219
    {49, "HP      CD-Writer+ 9100b", ModelField::Name, kWholeText},
    // 220
    {47, "LACIE   CDBP-12432A", ModelField::Name, kWholeText},
    // 221
    {64, "GENERIC CRD-BP1400P", ModelField::Name, kWholeText},
    // 222
    {65, "LITE-ON LTR-12101B", ModelField::Name, kWholeText},
    {65, "LITE-ON LTR-12102B", ModelField::Name, kWholeText},
    {65, "LITE-ON LTR-12101C", ModelField::Name, kWholeText},
    // 223
    {59, "SAMSUNG CDRW/DVD SM-304B", ModelField::Name, kWholeText},
    // 224
    {66, "SAMSUNG CDRW/DVD SM-308B", ModelField::Name, kWholeText},
    {66, "SAMSUNG CD-R/RW SW-408B", ModelField::Name, kWholeText},
    // 225
    {67, "CyberDrvCW018D CD-R/RW", ModelField::Name, kWholeText},
    {67, "IOMEGA  ZIPCD1024INT-A", ModelField::Name, kWholeText},
    {67, "MITSUMI CR-4845TE", ModelField::Name, kWholeText},
    {67, "MITSUMI CR-48X5TE", ModelField::Name, kWholeText},
    // 226
    {54, "IDE-CD  R/RW 8x4x32", ModelField::Name, kWholeText},
    // 227
    {68, "TDK     CDRW161040X", ModelField::Name, kWholeText},
    // 228
    {51, "IOMEGA  ZIPCD 650 USB", ModelField::Name, kWholeText},
    // 229
    {58, "PLEXTOR CD-R   PX-W1610A", ModelField::Name, kWholeText},
    // 230
    {56, "_NEC    NR-7700A", ModelField::Name, kWholeText},
    // 231
    {70, "LG      CD-RW CED-8120B", ModelField::Name, kWholeText},
    // 232
    {71, "GENERIC CRD-BP4", ModelField::Name, kWholeText},
    // 233
    {58, "WAITEC  T-REX-EIDE", ModelField::Name, kWholeText},
    // 234
    {57, "WAITEC  RAPTOR", ModelField::Name, kWholeText},
    // 235
    {72, "_NEC    NR-7500A", ModelField::Name, kWholeText},
    // 236
    {63, "SONY    CD-RW  CRX200E", ModelField::Name, kWholeText},
    // 237
    {73, "PHILIPS PCRW1208", ModelField::Name, kWholeText},
};

}  // namespace

// The span views the constant array without copying it and stays valid for the whole run of the
// program. ModelTable() appends these entries after those of the other two files, so a match here
// replaces a type that an earlier file gave. The array needs no start-up code, so the call works
// even while other files are still initialising their statics. Each type used here must be one
// RecorderClassFor can resolve: 21 is handled by the factory's own branch, and the others have a
// row in the class table. A new number without a row would fall back to a choice by adapter.
std::span<const ModelEntry> ModelRuns154To237() { return kRuns154To237; }
