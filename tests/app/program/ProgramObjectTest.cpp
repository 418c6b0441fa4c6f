// The program object hands the subsystems it owns to those that use them,
// and takes them back when it goes, so that nothing keeps a pointer to
// what it destroyed: a plug-in's stream slot then fails with its reason.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/core/System.h"
#include "app/program/Program.h"
#include "app/ui/UserInterface.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/Error.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playersystem/VisualizerPlayback.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/hostapi/HostDataSystem.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/hostapi/HostViewer.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"
#include "pluginhost/viewer/ControlWindowSystem.h"
#include "support/OwnedUserInterface.h"
#include "support/TestPaths.h"

namespace {

bool PlayersFeedVisualizers(CPlayerSystem& players) {
  return dynamic_cast<CVisualizerPlayback*>(&players.GetVisualizers());
}

// What a plug-in gets when it opens `url` through the host: the stream's
// first bytes, or the thread error's text.
std::string OpenThroughTheHost(const std::string& url) {
  HOST_STREAM stream = nullptr;
  if (!hostapi::HOST_OpenStream(url.c_str(), HOST_STREAM_READ, 0, nullptr, &stream))
    return std::string("error: ") + GetThreadErrorText().c_str();
  char bytes[4] = {};
  DWORD read = 0;
  hostapi::HOST_StreamRead(stream, bytes, sizeof bytes, &read);
  hostapi::HOST_StreamRelease(stream);
  return std::string(bytes, read);
}

// What a plug-in gets when it tells the host that a folder changed: "ok",
// or the thread error's text.
std::string RefreshThroughTheHost() {
  int caller = 0;  // any plug-in's handle
  if (hostapi::HOST_RefreshFolder("virtual://desktop", &caller)) return "ok";
  return std::string("error: ") + GetThreadErrorText().c_str();
}

// The text of the CError `use` throws; "" when it throws none.
template <class Use>
std::string ErrorText(Use use) {
  try {
    use();
  } catch (CError* error) {
    const std::string text = error->GetText().c_str();
    DisposeError(error);
    return text;
  }
  return "";
}

}  // namespace

TEST(ProgramObject, ItsSystemsReachTheirUsersWhileItLivesAndNoLonger) {
  const std::string path = twltest::MakeTempDir("program") + "/four.bin";
  twltest::WriteFile(path, "four");
  // What was installed before the program object is back after it.
  twltest::OwnedUserInterface before;
  std::optional<CProgram> program;
  program.emplace();
  CUserInterface& ui = program->UserInterface();
  CVisualizerSystem* visualizers = &program->Visualizers();
  CDataSystem* data = &program->Data();
  CControlWindowSystem* controlWindows = &program->ControlWindows();
  CPlayerSystem* players = &program->Players();
  CSystem* system = &program->System();
  EXPECT_NE(&ui, &before.Get()) << "it makes its own";
  EXPECT_EQ(program->GetParts().userInterface, &ui);
  EXPECT_EQ(ui.GetParts().userInterface, &ui);
  EXPECT_EQ(program->GetParts().system, system);
  EXPECT_EQ(ui.GetParts().system, system);
  EXPECT_EQ(&ui.System(), system);
  EXPECT_EQ(program->GetParts().visualizers, visualizers);
  EXPECT_EQ(program->GetParts().data, data);
  EXPECT_EQ(program->GetParts().controlWindows, controlWindows);
  EXPECT_EQ(ui.GetParts().controlWindows, controlWindows);
  EXPECT_EQ(program->GetParts().players, players);
  EXPECT_EQ(ui.GetParts().players, players);
  EXPECT_EQ(ui.GetParts().visualizers, visualizers);
  EXPECT_EQ(ui.GetParts().data, data);
  EXPECT_EQ(controlWindows->GetVisualizers(), visualizers);
  EXPECT_TRUE(PlayersFeedVisualizers(*players));
  EXPECT_EQ(FindHostDataSystem(), data);
  EXPECT_EQ(FindHostViewer(), controlWindows);
  EXPECT_EQ(OpenThroughTheHost(path), "four");
  CFileIdentifierSystem* identifiers = &program->Identifiers();
  CFileFilterSystem* filters = &program->Filters();
  CFileObjectEnumerationSystem* enumeration = &program->Enumeration();
  EXPECT_EQ(program->GetParts().identifiers, identifiers);
  EXPECT_EQ(ui.GetParts().identifiers, identifiers);
  EXPECT_EQ(program->GetParts().filters, filters);
  EXPECT_EQ(ui.GetParts().filters, filters);
  EXPECT_EQ(program->GetParts().enumeration, enumeration);
  EXPECT_EQ(ui.GetParts().enumeration, enumeration);
  enumeration->Init(nullptr, nullptr, program->System().HostEnvironment(), program->FileSystem());
  EXPECT_EQ(RefreshThroughTheHost(), "ok");
  enumeration->Exit();

  program.reset();
  EXPECT_EQ(RefreshThroughTheHost(), "error: the host has no enumeration system");
  EXPECT_EQ(before.Get().GetParts().system, nullptr);
  EXPECT_EQ(ErrorText([&] { before.Get().System(); }), "The user interface was used before it was handed its system.");
  EXPECT_EQ(FindHostViewer(), nullptr);
  EXPECT_EQ(OpenThroughTheHost(path), "error: the host has no data system");
}

// twltool's main owns one user interface for its whole run and hands it to
// the program objects its commands make: they hand it their parts while
// they live and take them back, and it outlives them.
TEST(ProgramObject, AHandedUserInterfaceGetsItsPartsAndOutlivesIt) {
  twltest::OwnedUserInterface owned;
  CUserInterface& ui = owned.Get();
  {
    CProgram program(ui);
    EXPECT_EQ(&program.UserInterface(), &ui);
      EXPECT_EQ(ui.GetParts().system, &program.System());
    EXPECT_EQ(ui.GetParts().players, &program.Players());
    EXPECT_EQ(ui.GetParts().userInterface, &ui);
  }
  EXPECT_EQ(ui.GetParts().system, nullptr);
  EXPECT_EQ(ui.GetParts().players, nullptr);
  EXPECT_EQ(ui.GetParts().userInterface, nullptr);
}

