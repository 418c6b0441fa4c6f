/*
 * Builds the folder, picture and input pipe, then starts the player and waits for its log; failed
 * expectations don't end construction, so IsPlaying() tells the outcome.
 */
#include "HeldPicture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ProgramFolder.h"
#include "support/TestPaths.h"

namespace programtest {

HeldPicture::HeldPicture(const std::string& hint, const std::string& name, const std::string& make,
                         const std::string& window) {
  StoreDisplayTime(0);
  m_Folder = NewProgramFolder(hint);
  InstallBuiltPlugIns(m_Folder);
  EXPECT_EQ(twltest::RunCommand("cd '" + m_Folder + "' && " + make), 0) << make;
  m_Shots = twltest::MakeTempDir(hint + "shots");
  const std::string fifo = m_Folder + "/input";
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string picture = m_Folder + "/" + name;
  m_Pid = Start(m_Folder, {picture}, {"TWL_SNAPSHOT_DIR=" + m_Shots, "TWL_INPUT=" + fifo, "TWL_SOUND_SINK=null"});
  m_Log = LogName(m_Folder, 0);
  m_Reviewer = std::make_unique<WindowReviewer>(fifo, m_Shots, window);
  // Without a valid pid the wait for the log is skipped.
  m_Playing = m_Pid > 0 && WaitForText(m_Log, "playing 'file://" + picture + "'");
}

HeldPicture::~HeldPicture() {
  if (m_Pid > 0) Stop();
  ForgetDisplayTime();
}

int HeldPicture::Stop() {
  // Qualified, since the member Stop hides the namespace's function.
  const int code = programtest::Stop(m_Pid);
  // Keeps the destructor from stopping the same pid again after an explicit Stop().
  m_Pid = -1;
  return code;
}

}  // namespace programtest
