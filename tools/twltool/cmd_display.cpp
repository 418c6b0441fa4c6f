// twltool display: brings up the user interface's display in a mode with a
// skin, as the player does, and prints what it made of the display: the
// key and black pixels, the full-screen modes and, on 8-bit displays, the
// whole palette.
#include <windows.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "UserInterfaceCommand.h"
#include "DisplayModeText.h"
#include "app/ui/UserInterface.h"
#include "display/state/DisplayState.h"
#include "driver/Command.h"
#include "foundation/runtime/Error.h"
#include "twlwin/testing_display.h"

namespace {

// Only reads the display state, so it must run after InitDisplay and InitSkin have both succeeded.
void Print(CUserInterface& ui) {
  const CDisplayState& display = ui.Display().GetDisplayState();
  std::printf("key 0x%08lX\nblack 0x%08lX\n", static_cast<unsigned long>(display.GetColorKey()),
              static_cast<unsigned long>(display.GetSubstituteColor()));
  for (const FullscreenMode& mode : ui.Display().GetFullscreenModes())
    std::printf("fullscreen %d %d %d\n", mode.width, mode.height, mode.bitsPerPixel);
  // Other depths have no palette to list.
  if (!display.IsPalettized()) return;
  const auto& entries = display.GetPaletteEntries();
  for (size_t index = 0; index < entries.size(); ++index) {
    // A free entry holds a marker instead of a colour, so it is printed as a word. Used entries
    // have blue in the high byte: pure red prints as 0x0000FF.
    if (entries[index] == CDisplayState::kFreeEntry)
      std::printf("palette %zu free\n", index);
    else
      std::printf("palette %zu 0x%06lX\n", index, static_cast<unsigned long>(entries[index]));
  }
}

}  // namespace

TOOL_WITH_UI(RunDisplay, "display",
             "WxHxBPP [builtin|FOLDER/|FILE]\n"
             "      bring up the display in the mode with the skin (default builtin) and print \"key 0xPIXEL\",\n"
             "      \"black 0xPIXEL\", one \"fullscreen W H BPP\" per full-screen mode and, at 8 bits, one\n"
             "      \"palette INDEX 0xBBGGRR\" or \"palette INDEX free\" per palette entry") {
  int width = 0, height = 0, depth = 0;
  // The order of the tests matters: the count is checked before args[0] is read, and the display
  // mode is changed only once the text has parsed.
  if (args.empty() || args.size() > 2 || !ParseDisplayMode(args[0], width, height, depth) ||
      !TwlTestSetDisplayMode(width, height, depth))
    return tool::Fail("display takes WIDTHxHEIGHTxBITS (8, 15, 16, 24 or 32 bits) [builtin|FOLDER/|FILE]");
  // A missing skin and the word "builtin" both select the default name.
  const std::string skin = args.size() == 2 && args[1] != "builtin" ? args[1] : CUserInterface::kDefaultSkinName;
  // InitSkin takes no name, so it has to be set beforehand.
  ui.Skins().SetSkinName(skin.c_str());
  int status = 0;
  // The display comes up before the skin, and an unsupported mode is caught before any skin is
  // loaded. Each failure only sets status, so control still reaches the two exit calls below.
  try {
    ui.Display().InitDisplay();
    if (ui.Display().IsDisplayUnsupported())
      status = tool::Fail("the display mode cannot be drawn in");
    else if (!ui.InitSkin())
      status = tool::Fail("the skin's surfaces could not be made");
    else
      Print(ui);
  } catch (CError* error) {
    // Caption and text are used while the error object still exists.
    status = tool::Fail(std::string(error->GetCaption().c_str()) + ": " + error->GetText().c_str());
    DisposeError(error);
  }
  // Runs after success, failure and a thrown CError alike, the skin first and then the display,
  // the reverse of the start. Both calls may therefore follow a start that stopped halfway.
  ui.ExitSkin();
  ui.Display().ExitDisplay();
  return status;
}
