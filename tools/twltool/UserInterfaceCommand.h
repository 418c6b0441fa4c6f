// twltool's commands that work with the user interface its main owns for
// the whole run: TOOL_WITH_UI registers one, which receives it as
// `ui` beside its arguments.
#pragma once

#include "app/ui/UserInterface.h"
#include "driver/Command.h"

#define TOOL_WITH_UI(ident, name, usage)                                                                 \
  static int ident(CUserInterface& ui, const ::tool::Args& args);                                        \
  static int ident##_held(void* held, const ::tool::Args& args) {                                        \
    return ident(*static_cast<CUserInterface*>(held), args);                                             \
  }                                                                                                      \
  static const bool ident##_registered = ::tool::RegisterCommand({name, usage, nullptr, &ident##_held}); \
  static int ident([[maybe_unused]] CUserInterface& ui, [[maybe_unused]] const ::tool::Args& args)
