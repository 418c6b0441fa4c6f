// Where the shell namespace's roots are on this machine: the user's desktop
// folder and the computer's drives (mount points). Read anew at each call;
// any thread.
#pragma once

#include <string>
#include <vector>

namespace twl::shell {

// XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (else
// $HOME/.config/user-dirs.dirs), else $HOME/Desktop; empty when the folder
// does not exist.
std::string DesktopFolder();

// "/" first, then every mount point of the mounts table text whose source
// is a block device (/dev/...) or whose type is a network file system (nfs,
// nfs4, cifs, smb3), once each, in the table's order. Octal escapes
// (\040) are decoded.
std::vector<std::string> MountPointsOf(const std::string& mountsTable);
// The same for /proc/self/mounts.
std::vector<std::string> MountPoints();

}  // namespace twl::shell
