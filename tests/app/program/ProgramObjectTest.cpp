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
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playersystem/VisualizerPlayback.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/filters/FileFilterSystem.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/identifiers/FileIdentifierSystem.h"
#include "pluginhost/loading/PlugInRegistry.h"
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

}  // namespace

TEST(ProgramObject, ItsSystemsReachTheirUsersWhileItLivesAndNoLonger) {
  const std::string path = twltest::MakeTempDir("program") + "/four.bin";
  twltest::WriteFile(path, "four");
  // A test program owns subsystems of its own.
  twltest::OwnedUserInterface apart;
  std::optional<CProgram> program;
  program.emplace();
  CUserInterface& ui = program->UserInterface();
  CVisualizerSystem* visualizers = &program->Visualizers();
  CDataSystem* data = &program->Data();
  CControlWindowSystem* controlWindows = &program->ControlWindows();
  CPlayerSystem* players = &program->Players();
  CSystem* system = &program->System();
  EXPECT_NE(&ui, &apart.Get()) << "it makes its own";
  EXPECT_NE(&apart.System(), system);
  EXPECT_NE(&apart.Players(), players);
  EXPECT_EQ(&ui.WindowParts().systems.system, system);
  EXPECT_EQ(&ui.WindowParts().systems.controlWindows, controlWindows);
  EXPECT_EQ(&ui.WindowParts().systems.players, players);
  EXPECT_EQ(&ui.WindowParts().systems.visualizers, visualizers);
  EXPECT_EQ(&ui.WindowParts().systems.data, data);
  EXPECT_EQ(&ui.WindowParts().systems.files, &program->FileSystem());
  EXPECT_EQ(&ui.WindowParts().systems.folderListings, &program->FolderListings());
  EXPECT_EQ(&ui.WindowParts().systems.windowOwner, &system->HostEnvironment());
  EXPECT_EQ(&ui.WindowParts().systems.plugIns, &system->GetPlugInManager().GetRegistry());
  EXPECT_EQ(controlWindows->GetVisualizers(), visualizers);
  EXPECT_TRUE(PlayersFeedVisualizers(*players));
  EXPECT_EQ(HostContext().Find<CDataSystem>(), data);
  EXPECT_EQ(HostContext().Find<CControlWindowSystem>(), controlWindows);
  EXPECT_EQ(OpenThroughTheHost(path), "four");
  CFileIdentifierSystem* identifiers = &program->Identifiers();
  CFileFilterSystem* filters = &program->Filters();
  CFileObjectEnumerationSystem* enumeration = &program->Enumeration();
  EXPECT_EQ(&ui.WindowParts().systems.identifiers, identifiers);
  EXPECT_EQ(&ui.WindowParts().systems.filters, filters);
  EXPECT_EQ(&ui.WindowParts().systems.enumeration, enumeration);
  enumeration->Init(nullptr, nullptr, program->System().HostEnvironment(), program->FileSystem());
  EXPECT_EQ(RefreshThroughTheHost(), "ok");
  enumeration->Exit();

  program.reset();
  EXPECT_EQ(RefreshThroughTheHost(), "error: the host has no enumeration system");
  EXPECT_EQ(HostContext().Find<CControlWindowSystem>(), nullptr);
  EXPECT_EQ(OpenThroughTheHost(path), "error: the host has no data system");
}

// A driver that owns the windows by a window of its own and loads plug-ins
// with a loader of its own makes the program object with them: the user
// interface takes its windows' owner and its callers from them.
TEST(ProgramObject, ADriversOwnerAndRegistryReachItsUserInterface) {
  class Owner : public CHostEnvironment {
   public:
    HWND GetOwnerWindow() override { return reinterpret_cast<HWND>(this); }
  } owner;
  CPlugInRegistry registry;
  CProgram program(owner, registry);
  CUserInterface& ui = program.UserInterface();
  EXPECT_EQ(&ui.WindowParts().systems.windowOwner, &owner);
  EXPECT_EQ(ui.WindowHost().GetOwnerWindow(), owner.GetOwnerWindow());
  EXPECT_EQ(&ui.WindowParts().systems.plugIns, &registry);
  EXPECT_EQ(&ui.WindowParts().systems.system, &program.System());
}
