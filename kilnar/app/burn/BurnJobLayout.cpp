// The new session's file tree and the CD playlist: one folder per album
// with its playlist copy and its files under their CD names, the autostart
// files, CDPLAYLIST.P4U and the installer folder in the root.
#include <algorithm>
#include <fstream>
#include <memory>

#include "kilnar/app/FileNode.h"
#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/TreeMessages.h"
#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/playlists/CdContent.h"
#include "kilnar/app/playlists/NativePlaylist.h"
#include "kilnar/app/playlists/PlaylistCodes.h"
#include "kilnar/app/playlists/PlaylistPaths.h"
#include "kilnar/app/playlists/Transliteration.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/files/FileInfo.h"

namespace {

constexpr char kPlaceholder[] = "<VAR>\\";
constexpr char kInstallerName[] = "velbrook_tunewell.exe";

bool IsExistingFile(const std::string& path) {
  bool isFolder = true;
  return !path.empty() && GetFileInfo(path.c_str(), &isFolder, nullptr, nullptr, nullptr, nullptr) && !isFolder;
}

std::unique_ptr<Node> NewFolder(const std::string& name) {
  auto folder = std::make_unique<FileNode>();
  folder->GetNames().SetLongName(name);
  return folder;
}

// The album's kind: the text after the last dot of its path, lower case.
std::string KindOf(const std::string& path) {
  std::string kind = ExtensionOf(path);
  for (char& c : kind) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return kind;
}

// The first file entry of the native playlist that names the path, or -1.
int32_t EntryOfPath(const NativePlaylist& native, const std::string& path) {
  for (int32_t i = 0; i < native.GetCount(); ++i) {
    const NativePlaylistEntry& entry = native.GetEntry(i);
    if (entry.kind == NativePlaylistEntry::kKindFile && entry.HasUrl() && LocalPathOfUrl(entry.GetUrl()) == path)
      return i;
  }
  return -1;
}

// The words for a node its folder refused: the one reason a folder of
// this layout refuses one is that its name is taken there (an album
// folder named as a file the burn puts beside it, such as AUTORUN.INF).
std::string RefusedNodeText(const std::string& name) {
  return TreeMessage("ERROR", "ERR_FILENODE_NAME_EXIST", {name});
}

}  // namespace

bool BurnJob::AddSourceFile(FileNode& folder, const std::string& path, const std::string& name) {
  // A source that is not there is left off the CD rather than becoming an
  // empty folder of its name.
  if (!IsExistingFile(path)) {
    SetStatus("Skipping missing file: " + path);
    return true;
  }
  auto file = std::make_unique<FileNode>(path);
  if (!name.empty()) file->GetNames().SetLongName(name);
  std::unique_ptr<Node> node = std::move(file);
  const std::string shown = node->GetName();
  if (folder.AddChildChecked(node, false)) return true;
  SetError(kErrorMissing, RefusedNodeText(shown));
  return false;
}

bool BurnJob::AddAlbumFolder(FileNode& root, CdContent& content, int albumIndex) {
  CdPlaylist* album = content.GetAlbum(albumIndex);
  if (!album || !album->Save()) {
    SetError(kErrorMissing);
    return false;
  }
  std::unique_ptr<Node> node = NewFolder(Transliterated(album->GetName()));
  auto* folder = static_cast<FileNode*>(node.get());
  const std::string shown = node->GetName();
  if (!root.AddChildChecked(node, false)) {
    SetError(kErrorMissing, RefusedNodeText(shown));
    return false;
  }
  if (!AddSourceFile(*folder, album->GetOutputPath(), "")) return false;
  const int32_t files = album->GetUniqueCount();
  for (int32_t j = 0; j < files; ++j) {
    const auto index = static_cast<size_t>(j);
    if (!AddSourceFile(*folder, album->GetUniqueEntry(index), album->GetCdName(index))) return false;
    ReportProgress(j * 100 / files);
  }
  return true;
}

bool BurnJob::AddInstallerFolder(FileNode& root, CdContent& content) {
  std::unique_ptr<Node> node = NewFolder(content.GetInstallerFolderName());
  auto* folder = static_cast<FileNode*>(node.get());
  if (!AddSourceFile(*folder, content.GetInstallerPath(), kInstallerName)) return false;
  for (int i = 0; i < content.GetInstallerCount(); ++i) {
    if (!AddSourceFile(*folder, content.GetInstaller(i), "")) return false;
  }
  const std::string shown = node->GetName();
  if (root.AddChildChecked(node, false)) return true;
  SetError(kErrorMissing, RefusedNodeText(shown));
  return false;
}

bool BurnJob::BuildTree(IsoTrack* image, CdContent& content) {
  if (!image) {
    SetError(kErrorMissing);
    return false;
  }
  auto made = std::make_unique<FileNode>();
  made->GetNames().SetLongName("ROOT");
  FileNode* root = made.get();
  std::unique_ptr<Node> node = std::move(made);
  if (!image->AddChild(node)) {
    SetError(kErrorMissing);
    return false;
  }
  ReportProgress(0);
  for (int i = 1; i <= content.GetAlbumCount(); ++i) {
    if (!AddAlbumFolder(*root, content, i)) return false;
  }
  if (!content.GetStartProgramPath().empty() && !AddSourceFile(*root, content.GetStartProgramPath(), ""))
    return false;
  if (!content.GetAutorunInfPath().empty()) {
    if (!AddSourceFile(*root, content.GetAutorunInfPath(), "")) return false;
    if (!AddSourceFile(*root, content.GetIconPath(), "")) return false;
  }
  if (!content.GetCdPlaylistPath().empty()) {
    // Written into the content's own folder: the program folder may be
    // read-only, and a file left there by an earlier burn must not be
    // burned instead of this one.
    const std::string name = FileNameOf(content.GetCdPlaylistPath());
    const std::string local = content.GetCdPlaylistLocalPath();
    if (local.empty()) {
      SetError(kErrorMissing);
      return false;
    }
    if (!MakeCdPlaylist(content, name, local)) return false;
    if (!AddSourceFile(*root, local, "")) return false;
  }
  if (!content.GetInstallerPath().empty() && !AddInstallerFolder(*root, content)) return false;
  image->RemapNames(root);
  return true;
}

bool BurnJob::MakeCdPlaylist(CdContent& content, const std::string& name, const std::string& localPath) {
  const int state = CheckDisc();
  if (state < 0) return false;
  NativePlaylist document;
  // A merged session repeats the older albums, whose entries come first
  // from the last session's CD playlist; an unmerged one shows only its
  // own album.
  if (state == 1 && m_MultisessionMode != 0) {
    m_Image = std::make_unique<IsoTrack>();
    if (!ReadLastSession()) {
      SetStatus("Could not read last session from CD!");
      m_Image.reset();
      return false;
    }
    const bool taken = TakeOverOldCdPlaylist(name, localPath, document);
    m_Image.reset();
    if (!taken) return false;
  }
  return AppendAlbumsToCdPlaylist(content, document, name, localPath);
}

bool BurnJob::TakeOverOldCdPlaylist(const std::string& name, const std::string& localPath, NativePlaylist& document) {
  const FileNode* root = m_Image->GetRoot();
  const FileNode* old = nullptr;
  for (size_t i = 0; root && i < root->GetCount() && !old; ++i) {
    const auto* entry = static_cast<const FileNode*>(root->GetChild(i));
    if (!entry->IsFolder() && entry->GetName() == name) old = entry;
  }
  if (!old) return true;
  if (!CopyDiscFile(*old, localPath)) return false;
  // The old playlist was written anywhere and goes through the reader's
  // checks; one that does not read whole is not half taken over.
  if (document.Load(localPath) == kPlaylistOk) return true;
  SetError(kErrorMissing);
  return false;
}

bool BurnJob::CopyDiscFile(const FileNode& file, const std::string& localPath) {
  constexpr uint32_t kBlock = 2048;
  // Far beyond any CD playlist; a crafted size must not fill the disk.
  constexpr uint32_t kLargestCopy = 64u << 20;
  const uint32_t size = file.GetSize();
  const uint32_t blocks = (size + kBlock - 1) / kBlock;
  if (size > kLargestCopy) {
    SetError(kErrorMissing);
    return false;
  }
  std::ofstream out(localPath, std::ios::binary | std::ios::trunc);
  if (!out) {
    SetError(kErrorMissing);
    return false;
  }
  // A block at a time, only as far as the recorded size.
  for (uint32_t b = 0; b < blocks; ++b) {
    if (m_CancelRequested) {
      SetError(kErrorCancelled);
      return false;
    }
    if (m_Recorder->Read_1(file.GetExtent() + b, 1, kBlock) != 0) {
      SetErrorFromDevice();
      return false;
    }
    const uint32_t bytes = std::min(kBlock, size - b * kBlock);
    out.write(reinterpret_cast<const char*>(m_Recorder->GetTransferBuffer()), bytes);
  }
  out.close();
  if (out) return true;
  SetError(kErrorMissing);
  return false;
}

bool BurnJob::AppendAlbumsToCdPlaylist(CdContent& content, NativePlaylist& document, const std::string& name,
                                       const std::string& localPath) {
  for (int i = 1; i <= content.GetAlbumCount(); ++i) {
    CdPlaylist* album = content.GetAlbum(i);
    if (!album) continue;
    NativePlaylist own;
    const bool native = KindOf(album->GetPath()) == "p4u" && own.Load(album->GetPath()) == kPlaylistOk;
    const std::string folder = kPlaceholder + Transliterated(album->GetName()) + "\\";
    for (int32_t j = 0; j < album->GetUniqueCount(); ++j) {
      const auto index = static_cast<size_t>(j);
      // Each file keeps the title and volume of the first native entry
      // that names it, whatever its position in the playlist.
      const int32_t found = native ? EntryOfPath(own, album->GetUniqueEntry(index)) : -1;
      auto entry = found >= 0 ? std::make_unique<NativePlaylistEntry>(own.GetEntry(found))
                              : std::make_unique<NativePlaylistEntry>();
      entry->SetUrl(folder + album->GetCdName(index));
      if (document.Insert(std::move(entry), -1) != kPlaylistOk) {
        SetError(kErrorMissing);
        return false;
      }
    }
  }
  if (document.Save(localPath, kPlaceholder + name) == kPlaylistOk) return true;
  SetError(kErrorMissing);
  return false;
}
