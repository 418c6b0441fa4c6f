// twltool aboutbox: the about box over an aux window of the built-in skin
// as a user would see it; prints its caption, text lines and buttons, then
// clicks a button and prints what it led to.
#include <cstdio>
#include <string>
#include <vector>

#include "UserInterfaceCommand.h"
#include "StdoutLogFront.h"
#include "app/about/AboutWindow.h"
#include "app/core/System.h"
#include "app/ui/UserInterface.h"
#include "display/auxwindow/AuxMessageBox.h"
#include "display/controls/DDButtons.h"
#include "display/controls/DDControlServices.h"
#include "display/controls/DDTextControls.h"
#include "driver/Command.h"
#include "foundation/runtime/Error.h"
#include "pluginhost/hostapi/HostApi.h"
#include "skins/skin/Skin.h"
#include "twlwin/testing_desktop.h"
#include "twlwin/testing_gdi.h"
#include "twlwin/testing_user.h"

namespace {

struct AboutOptions {
  std::string png;
  int choose = CAboutWindow::kCloseButton;
};

bool ParseAboutOptions(const std::vector<std::string>& args, AboutOptions& options, std::string& problem) {
  // Arguments are read as name and value pairs, and a repeated option keeps its last value. A
  // trailing "--png" is reported as lacking a value, while "--choose 2" falls through to the last
  // branch as a bad value.
  for (size_t at = 0; at < args.size(); at += 2) {
    if (at + 1 >= args.size()) {
      problem = "aboutbox: " + args[at] + " needs a value";
      return false;
    }
    const std::string& value = args[at + 1];
    if (args[at] == "--png") {
      options.png = value;
    } else if (args[at] == "--choose" && (value == "0" || value == "1")) {
      options.choose = value == "0" ? CAboutWindow::kVisitWebsiteButton : CAboutWindow::kCloseButton;
    } else {
      problem = "aboutbox: unknown option or bad value '" + args[at] + " " + value + "'";
      return false;
    }
  }
  return true;
}

// Tabs and line breaks of a text written out, so that each stays one line.
std::string Flat(const std::string& text) {
  // Carriage returns are dropped, so a CR LF pair comes out as one written-out line break.
  std::string out;
  for (char c : text) {
    if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c != '\r')
      out += c;
  }
  return out;
}

// The box's lines top to bottom and its buttons, window coordinates.
void PrintBox(CAuxMessageBox& box) {
  std::printf("caption %s\n", Flat(CAboutWindow::GetCaption().c_str()).c_str());
  CDDControlList& controls = box.GetControls();
  // The list is walked twice so that all text lines are printed before the buttons, however the
  // controls are mixed in it. The id range picks out the box's labels, and the cast passes over
  // anything else that has such an id.
  for (int i = 0; i < controls.GetCount(); ++i) {
    CDDControl* control = controls.GetAt(i);
    const int id = control->GetId();
    if (id >= CAuxMessageBox::kFirstLabelId && id < CAuxMessageBox::kFirstButtonId)
      if (auto* label = dynamic_cast<CDDLabel*>(control)) std::printf("line %s\n", Flat(label->GetText()).c_str());
  }
  for (int i = 0; i < controls.GetCount(); ++i) {
    CDDControl* control = controls.GetAt(i);
    auto* button = dynamic_cast<CDDPushButton*>(control);
    // Both tests are needed: the cast leaves out controls that are not push buttons, and the id
    // leaves out push buttons numbered below the box's own.
    if (!button || control->GetId() < CAuxMessageBox::kFirstButtonId) continue;
    const RECT& r = control->GetRect();
    // The rectangle is printed as position and size: left 100 and right 180 give an X of 100 and a
    // width of 80.
    std::printf("button %d %ld %ld %ld %ld %s\n", control->GetId(), static_cast<long>(r.left),
                static_cast<long>(r.top), static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top),
                Flat(button->GetText()).c_str());
  }
}

int RunAboutBox(CUserInterface& ui, const AboutOptions& options) {
  // Lives until the function is left, also by an exception, so log entries of the whole run appear
  // among the printed lines.
  twltool::StdoutLogFront front;
  CSystem& system = ui.WindowParts().systems.system;
  system.InitDirectories();
  system.ExtractVersion();
  system.WriteAppDir();
  CUserInterfaceDisplay& display = ui.Display();
  // Comes before the skin is built, because Create is handed the display's state and surfaces.
  display.InitDisplay();
  CSkin skin;
  ui.LoadDefaultSkin(skin);
  if (FAILED(display.GetDDSkin().Create(display.FindDisplayState(), display.FindDisplaySurfaces(), skin)))
    return tool::Fail("aboutbox: the built-in skin cannot be built");
  if (!InitDDControls(GetHostApiTable(), GetModuleHandleA(nullptr)))
    return tool::Fail("aboutbox: the controls cannot be set up");
  // Switched on before the button is clicked, so that a launch made by ActOnAnswer can be read
  // back and printed.
  TwlTestRecordShellLaunches(TRUE);
  // A screen that cannot be written only sets the exit code; the click, its result and the
  // teardown still follow.
  int status = 0;
  {
    // The inner block ends the lives of both windows before the skin is released and the display
    // exits.
    CAuxWindow parent{ui.WindowHost()};
    parent.Create("AboutParent", "Velbrook Tunewell", 100, 80, 640, 480, nullptr, nullptr, false);
    parent.Show(true);
    // Handles the messages that showing the window queued before it is painted directly; the box
    // below goes through the same steps.
    TwlTestPumpMessages();
    parent.Paint(nullptr);
    CAuxMessageBox box{ui.WindowHost()};
    CAboutWindow::CreateBox(box, parent.GetWindowHandle(), system.GetVersionText());
    box.Show(true);
    TwlTestPumpMessages();
    box.Paint(nullptr);
    PrintBox(box);
    // Saved before the modal run, while the box is still on the screen.
    if (!options.png.empty() && !TwlTestSaveScreenPng(options.png.c_str()))
      status = tool::Fail("aboutbox: cannot write '" + options.png + "'");
    // The button's answer code, as a user's click gives it.
    TwlTestPushMessageBoxAnswer(options.choose + 1);
    const int answer = box.DoModal(false, false, false);
    box.Destroy();
    std::printf("result %d\n", answer);
    // The box is already destroyed here, and only its answer decides what happens. The loop below
    // prints nothing when no launch was recorded.
    CAboutWindow::ActOnAnswer(answer);
    for (int i = 0; i < TwlTestShellLaunchCount(); ++i) {
      TWL_SHELL_LAUNCH launch{};
      if (TwlTestGetShellLaunch(i, &launch)) std::printf("browser %s\n", launch.target);
    }
    parent.Destroy();
  }
  ui.Display().GetDDSkin().Release();
  ui.Display().ExitDisplay();
  return status;
}

}  // namespace

TOOL_WITH_UI(RunAboutBoxCommand, "aboutbox",
             "[--png OUT] [--choose 0|1]  show the about box over an aux window of the built-in skin, write the "
             "screen to OUT once it is laid out, print 'caption TEXT', one 'line TEXT' per text line top to bottom "
             "and one 'button ID X Y W H TEXT' per button (window coordinates), then click the chosen button (0 Visit "
             "Website, 1 Close, the default) and print 'result N' (the button's index) and, when a web page was "
             "opened, 'browser URL'") {
  AboutOptions options;
  std::string problem;
  if (!ParseAboutOptions(args, options, problem)) return tool::Fail(problem);
  try {
    return RunAboutBox(ui, options);
  } catch (CError* error) {
    // The texts are copied into a string first, because the error cannot be read once it has been
    // disposed of.
    const std::string text = std::string(error->GetCaption().c_str()) + ": " + error->GetText().c_str();
    DisposeError(error);
    return tool::Fail("aboutbox: " + text);
  }
}
