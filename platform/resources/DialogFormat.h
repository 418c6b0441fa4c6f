// Dialog templates as resources (RT_DIALOG): a dialog's frame (style,
// rectangle and font in dialog units, caption) and its controls in tab
// order (class, id, style, caption, rectangle). The resource compiler
// builds the block from a dialog text (DialogText.h); the layer reads it
// back when a dialog is made. The block is little-endian, field by field:
//   u32 style, u32 extended style, i16 x, y, width, height,
//   u16 point size, text font, text caption, u16 control count,
//   then per control: u32 style, u32 extended style, u16 id,
//   i16 x, y, width, height, text class, text caption;
// a text is a u16 byte count and that many UTF-8 bytes. Pure functions;
// any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace twl::resources {

struct DialogRect {
  int16_t x = 0;
  int16_t y = 0;
  int16_t width = 0;
  int16_t height = 0;
};

struct DialogControl {
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint16_t id = 0xFFFF;  // controls without an id
  DialogRect rect;
  std::string className;
  std::string caption;
};

struct DialogTemplate {
  uint32_t style = 0;
  uint32_t exStyle = 0;
  DialogRect rect;
  uint16_t pointSize = 8;
  std::string font;
  std::string caption;
  std::vector<DialogControl> controls;
};

std::vector<uint8_t> BuildDialogBlock(const DialogTemplate& dialog);
// None for a block that is cut short, holds bytes after its last control,
// or names more controls than it holds.
std::optional<DialogTemplate> ReadDialogBlock(const uint8_t* block, size_t size);

}  // namespace twl::resources
