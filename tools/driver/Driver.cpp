/*
 * Collects the subcommands in one table and runs the one named by the first argument. TOOL_COMMAND
 * fills the table during static initialization, before main calls RunDriver, which stores the
 * program's name first because usage and error messages print it.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "Command.h"

namespace tool {
namespace {

std::vector<Command>& MutableCommands() {
  // A local static is built on first use, so registrations from other files work in whatever order
  // their initializers run.
  static std::vector<Command> commands;
  return commands;
}

std::string& ProgramName() {
  static std::string name = "tool";
  return name;
}

int PrintUsage(FILE* out) {
  auto commands = Commands();
  std::sort(commands.begin(), commands.end(),
            [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
  std::fprintf(out, "usage: %s COMMAND [ARGS]\n\ncommands:\n", ProgramName().c_str());
  for (const auto& command : commands) std::fprintf(out, "  %s %s\n", command.name, command.usage);
  // Usage on stderr follows an error and returns 1; requested help returns 0.
  return out == stderr ? 1 : 0;
}

}  // namespace

bool RegisterCommand(const Command& command) {
  MutableCommands().push_back(command);
  return true;
}

const std::vector<Command>& Commands() { return MutableCommands(); }

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), message.c_str());
  return 1;
}

int RunDriver(const char* program, int argc, char** argv, void* held) {
  ProgramName() = program;
  if (argc < 2) return PrintUsage(stderr);
  std::string name = argv[1];
  if (name == "help" || name == "--help" || name == "-h") return PrintUsage(stdout);
  for (const auto& command : Commands()) {
    if (name != command.name) continue;
    try {
      const Args args(argv + 2, argv + argc);
      if (command.runHeld) return held ? command.runHeld(held, args) : Fail("'" + name + "' has nothing to work on");
      return command.run(args);
    } catch (const std::exception& error) {
      return Fail(error.what());
    }
  }
  Fail("unknown command '" + name + "'");
  return PrintUsage(stderr);
}

}  // namespace tool
