/*
 * Turns a model name or a driver name into a numeric type by walking a table and comparing texts.
 * Both lookups start from kUnidentifiedType, go through the whole table and let a later match
 * replace an earlier one, so general entries must stand before the special ones that refine them.
 * ModelEntryMatches picks the part of the name and the number of characters for one entry, and
 * SameCharacters does the comparison, ignoring ASCII case. Nothing is kept between calls.
 */
#include <cstring>

#include "kilnar/recorder/identification/ModelTable.h"
#include "platform/text/AsciiCase.h"

namespace {

// Compares `count` characters of two texts as C strings: past its end a
// text reads as zeros, so a shorter text differs from a longer one.
bool SameCharacters(const std::string& text, const char* other, size_t count) {
  const size_t otherLength = std::strlen(other);
  // A count of 0 skips the loop and counts as a match. A count past the end of either text is
  // allowed, because the index checks below supply the zeros.
  for (size_t i = 0; i < count; ++i) {
    const char a = i < text.size() ? text[i] : '\0';
    const char b = i < otherLength ? other[i] : '\0';
    if (twl::LowerAscii(a) != twl::LowerAscii(b)) return false;
    // Both texts read as zero here, so they ended together and the rest of a larger count can't
    // make them differ.
    if (a == '\0') return true;
  }
  return true;
}

}  // namespace

// Tests one entry by cutting the name to the part the entry looks at, then turning its compared
// value into a character count. With kWholeText the entry's text only has to begin that part:
// "RICOH   MP620" compares 13 characters and so also matches "RICOH   MP6200A".
bool ModelEntryMatches(const ModelEntry& entry, const std::string& modelName) {
  // The part for a field other than Name starts at the ninth character, so "IMS     CDD2000/00"
  // gives "CDD2000/00". The size test matters because substr(8) throws std::out_of_range on a name
  // shorter than eight characters; such a name gives an empty part instead.
  const std::string field = entry.field == ModelField::Name ? modelName
                            : modelName.size() > 8          ? modelName.substr(8)
                                                            : std::string();
  const size_t length = std::strlen(entry.text);
  // One character more than the length takes in the terminating zero, so with kWithEnd a name that
  // goes on after the text fails. Other values are used as the count itself and may stop before
  // the text's end.
  const size_t count = entry.compared == ModelEntry::kWholeText ? length
                       : entry.compared == ModelEntry::kWithEnd ? length + 1
                                                                : entry.compared;
  return SameCharacters(field, entry.text, count);
}

uint16_t TypeFromModelTable(const std::string& modelName) {
  uint16_t type = kUnidentifiedType;
  // The loop must not stop at the first match. "RICOH   MP6200A" first gets 18 from "RICOH
  // MP620" and then 28 from its own entry, and 28 is the result. With no match, kUnidentifiedType
  // stays.
  for (const ModelEntry& entry : ModelTable())
    if (ModelEntryMatches(entry, modelName)) type = entry.type;
  return type;
}

uint16_t TypeFromDriverName(const std::string& value) {
  uint16_t type = kUnidentifiedType;
  // Here the count comes from the value, not from the table's text, so a value that is just the
  // beginning of a driver's name matches it. A value longer than the name differs where the name
  // ends. When several names match, the last one gives the type.
  for (const DriverName& driver : DriverNames())
    if (SameCharacters(value, driver.name, value.size())) type = driver.type;
  return type;
}
