// The program object hands the subsystems it owns to those that use them,
// and takes them back when it goes, so that nothing keeps a pointer to
// what it destroyed.
#include <gtest/gtest.h>

#include <optional>

#include "app/program/Program.h"
#include "app/ui/UserInterface.h"
#include "playback/playersystem/PlayerSystem.h"
#include "playback/playersystem/VisualizerPlayback.h"
#include "pluginhost/viewer/ControlWindowSystem.h"

namespace {

bool PlayersFeedVisualizers() { return dynamic_cast<CVisualizerPlayback*>(&GetPlayerSystem().GetVisualizers()); }

}  // namespace

TEST(ProgramObject, ItsVisualizersReachTheirUsersWhileItLivesAndNoLonger) {
  std::optional<CProgram> program;
  program.emplace();
  CVisualizerSystem* visualizers = &program->Visualizers();
  EXPECT_EQ(program->GetParts().visualizers, visualizers);
  EXPECT_EQ(GetUserInterface().GetParts().visualizers, visualizers);
  EXPECT_EQ(GetControlWindowSystem().GetVisualizers(), visualizers);
  EXPECT_TRUE(PlayersFeedVisualizers());

  program.reset();
  EXPECT_EQ(GetUserInterface().GetParts().visualizers, nullptr);
  EXPECT_EQ(GetControlWindowSystem().GetVisualizers(), nullptr);
  EXPECT_FALSE(PlayersFeedVisualizers());
}
