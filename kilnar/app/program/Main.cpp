// kilnar: the CD burner. Started without a command line it has nothing to
// burn and ends at once; with one it starts (texts, program folder, the
// burn job and its recorder) and runs its burn dialog until it closes: on
// a desktop as a real window, headless as a window of the layer's model.
#include <twlwin/presenter.h>

#include <string>

#include "KilnarHooks.h"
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
  const std::string commandLine = CommandLine(argc, argv);
  if (commandLine.empty()) {
    CBurnerApp app;
    return app.Run(commandLine);
  }
  // The signals are blocked before the presenter's threads start, so that
  // only the hooks' watcher takes them.
  StartKilnarHooks();
  TwlStartPresenter();
  int code = 0;
  {
    CBurnerApp app;
    code = app.Run(commandLine);
  }
  TwlStopPresenter();
  return code;
}
