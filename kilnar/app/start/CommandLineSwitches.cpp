#include "kilnar/app/start/CommandLineSwitches.h"

#include <windows.h>

#include <vector>

#include "kilnar/recorder/text/WideText.h"

namespace {

bool IsSwitch(const std::string& argument) { return argument == "-n" || argument == "-p"; }

// The arguments of the text, the program's own place taken by a stand-in.
std::vector<std::string> ArgumentsOf(const std::string& commandLine) {
  std::vector<std::string> arguments;
  const std::u16string line = WideOf("kilnar " + commandLine);
  int count = 0;
  LPWSTR* split = CommandLineToArgvW(line.c_str(), &count);
  if (!split) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8Of(split[i]));
  LocalFree(split);
  return arguments;
}

// The argument as the splitting rule reads it back: in quotes when it
// holds a blank, a tab or a quote (or is empty), a quote inside as \",
// backslashes doubled where a quote follows them.
std::string QuotedArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

std::string AbsolutePathOf(const std::string& path) {
  if (path.empty() || path.find("://") != std::string::npos) return path;
  const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::string full(needed, '\0');
  const DWORD length = GetFullPathNameA(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return full;
}

}  // namespace

std::string CommandLineOfArguments(const std::vector<std::string>& arguments) {
  std::string line;
  bool playlistMade = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string argument = arguments[i];
    // The value GetSwitchValue takes: the first -p's, unless a switch.
    if (!playlistMade && i > 0 && arguments[i - 1] == "-p" && !IsSwitch(argument)) {
      argument = AbsolutePathOf(argument);
      playlistMade = true;
    } else if (argument == "-p") {
      playlistMade = playlistMade || i + 1 >= arguments.size() || IsSwitch(arguments[i + 1]);
    }
    if (i > 0) line += ' ';
    line += QuotedArgument(argument);
  }
  return line;
}

std::string GetSwitchValue(const std::string& commandLine, const char* switchText) {
  const std::vector<std::string> arguments = ArgumentsOf(commandLine);
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != switchText) continue;
    if (i + 1 >= arguments.size() || IsSwitch(arguments[i + 1])) return {};
    return arguments[i + 1];
  }
  return {};
}

std::string GetNameArgument(const std::string& commandLine) { return GetSwitchValue(commandLine, "-n"); }
std::string GetPlaylistArgument(const std::string& commandLine) { return GetSwitchValue(commandLine, "-p"); }
