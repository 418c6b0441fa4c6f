/*
 * Writes texts and reads texts, bytes, numbers, flags and times of the stored form. Each reader
 * first asks BytesLeft whether the stream still holds enough and fails otherwise. A text is read
 * by its 16-bit length, which must pass both limits before memory is taken for it.
 */
#include "kilnar/app/StoredFields.h"


#include "kilnar/recorder/streams/CwStream.h"
#include "kilnar/recorder/streams/StreamPrimitives.h"

bool WriteString(CwStream& stream, const std::string& text) {
  // A C string ends at its first zero byte, so a text holding one would be cut short; it is
  // refused before anything is written.
  if (text.find('\0') != std::string::npos) return false;
  return WriteText(stream, text.c_str());
}

bool ReadString(CwStream& stream, std::string& text, size_t field) {
  uint16_t length = 0;
  // With a field of 64, length 63 passes and 64 fails, which leaves a byte for the final zero.
  if (!ReadStored(stream, length) || length >= field || length > BytesLeft(stream)) return false;
  std::string read(length, '\0');
  if (length > 0 && !stream.Read(read.data(), length)) return false;
  if (read.find('\0') != std::string::npos) return false;
  // The caller's text changes only here, so a failed read leaves it as it was.
  text = std::move(read);
  return true;
}

bool ReadStoredBytes(CwStream& stream, void* buffer, uint32_t length) {
  if (length > BytesLeft(stream)) return false;
  return stream.Read(buffer, length);
}

uint64_t BytesLeft(CwStream& stream) {
  const int64_t position = stream.Tell();
  const uint64_t size = stream.GetSize();
  return position >= 0 && static_cast<uint64_t>(position) < size ? size - static_cast<uint64_t>(position) : 0;
}

bool ReadStored(CwStream& stream, uint8_t& value) { return BytesLeft(stream) >= 1 && ReadByte(stream, value); }

bool ReadStored(CwStream& stream, uint16_t& value) { return BytesLeft(stream) >= 2 && ReadWord(stream, value); }

bool ReadStored(CwStream& stream, uint32_t& value) { return BytesLeft(stream) >= 4 && ReadDword(stream, value); }

bool ReadStored(CwStream& stream, bool& value) { return BytesLeft(stream) >= 1 && ReadFlag(stream, value); }

bool ReadStored(CwStream& stream, TimeStamp& time) { return BytesLeft(stream) >= 4 && ReadTime(stream, time); }
