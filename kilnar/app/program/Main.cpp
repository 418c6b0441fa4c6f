// kilnar: the CD burner. Started without a command line it has nothing to
// burn and ends at once; with one it starts (texts, program folder, the
// burn job and its recorder) and runs its burn dialog until it closes: on
// a desktop as a real window, headless as a window of the layer's model.
#include <twlwin/presenter.h>

#include <string>
#include <vector>

#include "KilnarHooks.h"
#include "kilnar/app/start/BurnerApp.h"
#include "kilnar/app/start/CommandLineSwitches.h"

namespace {

// The command line after the program's name, as one text that splits
// back into the arguments as they came, its playlist made absolute before
// the program moves into its own folder.
std::string CommandLine(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i] ? argv[i] : "");
  return CommandLineOfArguments(arguments);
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
