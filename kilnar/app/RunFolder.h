// A folder of one run of the burner in the temporary folder ("kilnar-" and
// six characters), for the files a burn makes on the way: the albums'
// playlist copies, the CD playlist, the image file. The run holds a lock
// on the folder's owner file while it lives, and the folder goes with its
// files when the run ends. A run killed meanwhile leaves its folder behind
// with the lock free: the next start of the burner removes such folders
// (those of the user's own, real folders, never through a link).
// User-interface thread only.
#pragma once

#include <string>

class RunFolder {
 public:
  RunFolder() = default;
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  // Removes the folder and the files in it.
  ~RunFolder();

  // Makes the folder; false (and no folder) when it cannot be made, with
  // the reason in GetFailure().
  bool Make();
  const std::string& GetFailure() const { return m_Failure; }
  bool IsMade() const { return !m_Path.empty(); }
  // The folder's path, without a separator at its end.
  const std::string& GetPath() const { return m_Path; }

 private:
  std::string m_Path;
  std::string m_Failure;
  int m_Lock = -1;
};

// The folders of runs that ended without removing them. A folder without
// its owner file (one a run was making just now, or one of an older
// version of the program) is removed only when it is empty and more than
// a minute old.
void RemoveDeadRunFolders();
