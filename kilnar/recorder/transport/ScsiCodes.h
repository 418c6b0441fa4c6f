// Numbers of the SCSI and MMC command sets that many of the engine's
// classes use: sense keys, an additional sense code, mode pages, the
// page-format bit and the lengths of the lists and answers they move.
#pragma once

#include <cstdint>

// Sense keys.
constexpr uint8_t kRecoveredError = 1;
constexpr uint8_t kUnitAttention = 6;
// The additional sense code of a write whose mode the track does not take.
constexpr uint8_t kIllegalModeForTrack = 0x64;

// Mode pages: the write parameters (05h) and the capabilities (2Ah).
constexpr uint8_t kWriteParametersPage = 0x05;
constexpr uint8_t kCapabilitiesPage = 0x2A;
// Byte 1 of MODE SELECT: the pages follow the page format (PF).
constexpr uint8_t kPageFormat = 0x10;
// The header before the pages of a MODE SENSE(10) or MODE SELECT(10) list.
constexpr uint32_t kMode10HeaderLength = 8;
// The MODE SELECT(10) list of page 05h the engine sends: header and page.
constexpr uint32_t kWriteParametersListLength = 60;

// The full TOC (READ TOC form 2) as the engine asks for it, and the length
// of each of its descriptors.
constexpr uint32_t kFullTocLength = 400;
constexpr uint32_t kFullTocDescriptor = 11;
