// How a drive's INQUIRY answer becomes its model name and type number: the
// registry override under HKEY_LOCAL_MACHINE (value "Device" of the key
// "SOFTWARE\Velbrook\DRIVER1\" plus the model name), else the model table.
// Each identified CD device is also written to devicelist_cdr.txt in the
// program's own folder, or in the user's settings folder when the program
// folder takes no file (the current folder may be anywhere: a checkout, a
// user's documents).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr const char* kDriverOverrideKey = "SOFTWARE\\Velbrook\\DRIVER1\\";

// The model name: INQUIRY bytes 8 to 31 (up to a zero byte), trailing
// spaces removed.
std::string ModelNameOf(const uint8_t* inquiry);
// The override's "Device" value for a model name, when its key opens and
// the value can be read.
std::optional<std::string> ReadDriverOverride(const std::string& modelName);
// The type number of a model name: the override decides when it is there
// (999 when it names no driver), else the model table.
uint16_t TypeOfModel(const std::string& modelName);
constexpr const char* kDeviceListName = "devicelist_cdr.txt";

// Rewrites devicelist_cdr.txt with the text and a line feed in the first
// of the folders (each with its last separator, made when missing) where
// it can be written; false when none takes it.
bool WriteDeviceListIn(const std::vector<std::string>& folders, const std::string& text);
// In the program folder, else the user's settings folder; a list that
// cannot be written is passed over.
void WriteDeviceList(const std::string& text);
