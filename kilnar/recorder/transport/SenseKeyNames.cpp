/*
 * Turns a sense key into text through a table indexed by the key.
 */
#include "kilnar/recorder/transport/SenseKeyNames.h"

namespace {

constexpr const char* kSenseKeyNames[16] = {
    "No Sense",     "Recovered Error", "Not Ready",       "Medium Error",    "Hardware Error", "Illegal Request",
    "Unit Attention", "Data Protect",  "Blank Check",     "Device Busy",     "Copy Aborted",   "Aborted Command",
    "Equal",        "Volume Overflow", "Miscompare",      "Unknown Error"};

}  // namespace

// Masking keeps the index within 0 to 15: 0x25 reads entry 5.
const char* SenseKeyName(uint8_t senseKey) { return kSenseKeyNames[senseKey & 0x0F]; }
