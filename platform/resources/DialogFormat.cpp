/*
 * Writes a dialog template as a flat block of bytes and reads such a block back. BuildDialogBlock
 * appends the fields through the Put helpers, and ReadDialogBlock takes them in the same order
 * through a BlockReader, which checks the bytes left before each read. The block carries no field
 * names or version, so both functions must change together.
 */
#include "DialogFormat.h"

#include <algorithm>

#include "LittleEndian.h"

namespace twl::resources {
namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  // Low byte first on any machine: 0x1234 is stored as 34 12.
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, static_cast<uint16_t>(value));
  PutU16(out, static_cast<uint16_t>(value >> 16));
}

void PutRect(std::vector<uint8_t>& out, const DialogRect& rect) {
  // Negative coordinates keep their bit pattern: -1 is written as 0xFFFF, and BlockReader::Rect
  // casts it back to -1.
  for (int16_t value : {rect.x, rect.y, rect.width, rect.height}) PutU16(out, static_cast<uint16_t>(value));
}

// Texts longer than a count can say are cut; the compiler refuses them
// before that.
void PutText(std::vector<uint8_t>& out, const std::string& text) {
  // Without the limit, a text of 65,536 bytes would get the count 0, and its bytes would be read
  // as the fields that follow.
  const size_t size = std::min<size_t>(text.size(), 0xFFFF);
  PutU16(out, static_cast<uint16_t>(size));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
}

// Reads from a block, refusing every field that runs past its end.
class BlockReader {
 public:
  BlockReader(const uint8_t* block, size_t size) : block_(block), size_(size) {}
  bool U16(uint16_t& value) {
    // at_ never exceeds size_, so the subtraction cannot wrap around.
    if (size_ - at_ < 2) return false;
    value = ReadU16(block_ + at_);
    at_ += 2;
    return true;
  }
  bool U32(uint32_t& value) {
    if (size_ - at_ < 4) return false;
    value = ReadU32(block_ + at_);
    at_ += 4;
    return true;
  }
  bool Rect(DialogRect& rect) {
    for (int16_t* value : {&rect.x, &rect.y, &rect.width, &rect.height}) {
      uint16_t raw = 0;
      if (!U16(raw)) return false;
      *value = static_cast<int16_t>(raw);
    }
    return true;
  }
  bool Text(std::string& text) {
    uint16_t length = 0;
    // U16 has already moved past the count when the rest is compared: in a 5-byte block that
    // starts with the count 4, only 3 bytes are left and the text is refused.
    if (!U16(length) || size_ - at_ < length) return false;
    text.assign(reinterpret_cast<const char*>(block_ + at_), length);
    at_ += length;
    return true;
  }
  bool AtEnd() const { return at_ == size_; }

 private:
  const uint8_t* block_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> BuildDialogBlock(const DialogTemplate& dialog) {
  std::vector<uint8_t> out;
  PutU32(out, dialog.style);
  PutU32(out, dialog.exStyle);
  PutRect(out, dialog.rect);
  PutU16(out, dialog.pointSize);
  PutText(out, dialog.font);
  PutText(out, dialog.caption);
  PutU16(out, static_cast<uint16_t>(std::min<size_t>(dialog.controls.size(), 0xFFFF)));
  for (const DialogControl& control : dialog.controls) {
    PutU32(out, control.style);
    PutU32(out, control.exStyle);
    PutU16(out, control.id);
    PutRect(out, control.rect);
    PutText(out, control.className);
    PutText(out, control.caption);
  }
  return out;
}

std::optional<DialogTemplate> ReadDialogBlock(const uint8_t* block, size_t size) {
  if (!block) return std::nullopt;
  BlockReader in(block, size);
  DialogTemplate dialog;
  uint16_t count = 0;
  if (!in.U32(dialog.style) || !in.U32(dialog.exStyle) || !in.Rect(dialog.rect) || !in.U16(dialog.pointSize) ||
      !in.Text(dialog.font) || !in.Text(dialog.caption) || !in.U16(count))
    return std::nullopt;
  // Controls are added as they are read, with nothing reserved from the count, so a large count in
  // a short block ends at the first field that does not fit.
  for (uint16_t i = 0; i < count; ++i) {
    DialogControl control;
    if (!in.U32(control.style) || !in.U32(control.exStyle) || !in.U16(control.id) || !in.Rect(control.rect) ||
        !in.Text(control.className) || !in.Text(control.caption))
      return std::nullopt;
    dialog.controls.push_back(std::move(control));
  }
  if (!in.AtEnd()) return std::nullopt;
  return dialog;
}

}  // namespace twl::resources
