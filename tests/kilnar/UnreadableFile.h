// A file made unreadable as an ordinary user's file of mode 000 is: its
// mode becomes 000, and since root reads such a file all the same through
// its capabilities that override file permissions, those are taken out of
// the calling thread's effective set (the permitted set keeps them) while
// the object lives. Opening the file then fails in the system's own check,
// with EACCES, as it does for an ordinary user. Everything else the thread
// uses stays reachable: the test's files are its own, and the owner's bits
// grant it access. The mode and the capabilities come back at the end.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace kilnartest {

class UnreadableFile {
 public:
  explicit UnreadableFile(const std::string& path) : m_Path(path) {
    m_Header.version = _LINUX_CAPABILITY_VERSION_3;
    m_Header.pid = 0;
    m_Saved = syscall(SYS_capget, &m_Header, m_Capabilities) == 0;
    chmod(m_Path.c_str(), 0);
    if (!m_Saved) return;
    __user_cap_data_struct lowered[2] = {m_Capabilities[0], m_Capabilities[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    syscall(SYS_capset, &m_Header, lowered);
  }
  ~UnreadableFile() {
    if (m_Saved) syscall(SYS_capset, &m_Header, m_Capabilities);
    chmod(m_Path.c_str(), 0644);
  }
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;

  // The file cannot be opened for reading by this thread now.
  bool Holds() const {
    const int fd = open(m_Path.c_str(), O_RDONLY);
    if (fd < 0) return true;
    close(fd);
    return false;
  }

 private:
  std::string m_Path;
  __user_cap_header_struct m_Header{};
  __user_cap_data_struct m_Capabilities[2]{};
  bool m_Saved = false;
};

}  // namespace kilnartest
