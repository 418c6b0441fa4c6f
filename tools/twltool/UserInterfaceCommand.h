// twltool's commands that work with the user interface its main holds for
// the whole run: TOOL_WITH_UI registers one, which receives it as `ui`
// beside its arguments.
#pragma once

#include <memory>

#include "app/program/DriverProgram.h"
#include "driver/Command.h"

namespace twltool {

// The run's user interface, made with the subsystems of a driver's
// program object when a command first asks for it: its
// windows, skins and player objects are most of a start's memory and
// time, and the commands that never drive it (a folder's listing, a
// file's identification...) have no use for them.
class UserInterfaceHolder {
 public:
  UserInterfaceHolder() = default;
  UserInterfaceHolder(const UserInterfaceHolder&) = delete;
  UserInterfaceHolder& operator=(const UserInterfaceHolder&) = delete;

  CUserInterface& Get();

 private:
  std::unique_ptr<CDriverProgram> m_Program;
};

}  // namespace twltool

#define TOOL_WITH_UI(ident, name, usage)                                                                 \
  static int ident(CUserInterface& ui, const ::tool::Args& args);                                        \
  static int ident##_held(void* held, const ::tool::Args& args) {                                        \
    return ident(static_cast<::twltool::UserInterfaceHolder*>(held)->Get(), args);                       \
  }                                                                                                      \
  static const bool ident##_registered = ::tool::RegisterCommand({name, usage, nullptr, &ident##_held}); \
  static int ident([[maybe_unused]] CUserInterface& ui, [[maybe_unused]] const ::tool::Args& args)
