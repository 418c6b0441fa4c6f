// kilnar: the CD burner. Started without a command line it has nothing to
// burn and ends at once; with one it starts (texts, program folder, the
// burn job and its recorder) and would then open its burn dialog.
#include <cstdio>
#include <string>

#include "kilnar/app/start/BurnerApp.h"

namespace {

// The command line after the program's name, as one text; an argument
// with blanks is quoted again, so that it splits as it came.
std::string CommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    const std::string argument = argv[i];
    line += argument.find(' ') == std::string::npos ? argument : '"' + argument + '"';
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  CBurnerApp app;
  const std::string commandLine = CommandLine(argc, argv);
  app.InitInstance(commandLine);
  if (commandLine.empty()) return 0;
  std::fputs("kilnar: the burn dialog is not built yet\n", stderr);
  return 1;
}
