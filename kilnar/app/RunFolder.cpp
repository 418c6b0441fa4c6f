/*
 * Gives a run a folder of its own for temporary files and clears away folders that ended runs left
 * behind. Make creates the folder and locks an owner file in it; the lock lasts as long as the
 * descriptor stays open, so it ends with the process even after a crash. RemoveDeadRunFolders
 * takes a folder for dead when it can get that lock, and the destructor removes the run's own
 * folder.
 */
#include "kilnar/app/RunFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr char kPrefix[] = "kilnar-";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
// mkdtemp fills in six X, so a run folder's name has 7 + 6 = 13 characters.
constexpr size_t kUniqueLength = 6;
constexpr char kOwnerFile[] = ".owner";
// Make has no owner file yet just after mkdtemp, so a folder without one is left alone until it is
// older than this.
constexpr time_t kMakingSeconds = 60;

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

// The folder's own entries (not "." and ".."); empty when it cannot be read.
std::vector<std::string> EntriesOf(int folder) {
  std::vector<std::string> names;
  // closedir closes the descriptor given to fdopendir; the copy keeps the caller's open for the
  // calls that follow.
  const int listed = dup(folder);
  if (listed < 0) return names;
  DIR* listing = fdopendir(listed);
  if (!listing) {
    close(listed);
    return names;
  }
  while (const dirent* entry = readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
  }
  closedir(listing);
  return names;
}

// Every entry that is no folder (links themselves, not what they name),
// then the folder when it is empty.
void RemoveWithFiles(int parent, const std::string& name, int folder) {
  for (const std::string& entry : EntriesOf(folder)) {
    struct stat info {};
    if (fstatat(folder, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode))
      unlinkat(folder, entry.c_str(), 0);
  }
  // Fails and leaves the folder in place when a subfolder is still in it.
  unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

bool IsRunFolderName(const std::string& name) {
  return name.size() == kPrefixLength + kUniqueLength && name.compare(0, kPrefixLength, kPrefix) == 0;
}

// One candidate of the temporary folder: a real folder of the user's own.
void RemoveIfDead(int parent, const std::string& name) {
  const int folder = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return;
  struct stat info {};
  if (fstat(folder, &info) != 0 || info.st_uid != getuid()) {
    close(folder);
    return;
  }
  const int owner = openat(folder, kOwnerFile, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (owner >= 0) {
    // A live run holds the lock.
    if (flock(owner, LOCK_EX | LOCK_NB) == 0) RemoveWithFiles(parent, name, folder);
    // Closing gives up the lock, so it comes after the removal.
    close(owner);
  } else if (std::time(nullptr) - info.st_mtime > kMakingSeconds) {
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
  }
  close(folder);
}

}  // namespace

bool RunFolder::Make() {
  std::string pattern = TemporaryFolder();
  while (pattern.size() > 1 && pattern.back() == '/') pattern.pop_back();
  pattern += std::string("/") + kPrefix + std::string(kUniqueLength, 'X');
  const auto failed = [this](const char* reason) {
    m_Failure = "The folder for the burn's files cannot be made in " + TemporaryFolder() + ": " + reason + ".";
  };
  if (!mkdtemp(pattern.data())) {
    failed(std::strerror(errno));
    return false;
  }
  const std::string owner = pattern + "/" + kOwnerFile;
  m_Lock = open(owner.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (m_Lock < 0 || flock(m_Lock, LOCK_EX | LOCK_NB) != 0) {
    // The reason is taken first, since the clean-up calls below may change errno.
    failed(std::strerror(errno));
    if (m_Lock >= 0) close(m_Lock);
    m_Lock = -1;
    unlink(owner.c_str());
    rmdir(pattern.c_str());
    return false;
  }
  // mkdtemp wrote the real name into the pattern. The path is set only once the lock is held, and
  // the destructor goes by it.
  m_Path = pattern;
  m_Failure.clear();
  return true;
}

RunFolder::~RunFolder() {
  if (m_Path.empty()) return;
  const size_t slash = m_Path.rfind('/');
  const std::string parentPath = slash == 0 ? "/" : m_Path.substr(0, slash);
  const int parent = open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int folder = open(m_Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (parent >= 0 && folder >= 0) RemoveWithFiles(parent, m_Path.substr(slash + 1), folder);
  if (folder >= 0) close(folder);
  if (parent >= 0) close(parent);
  // Released last, so that no other run takes the folder for dead while it is being emptied.
  close(m_Lock);
}

// The caller's own folder stays: flock belongs to the open file, so a second open of the owner
// file is refused the lock even in the same process.
void RemoveDeadRunFolders() {
  const int parent = open(TemporaryFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0) return;
  for (const std::string& name : EntriesOf(parent))
    if (IsRunFolderName(name)) RemoveIfDead(parent, name);
  close(parent);
}
