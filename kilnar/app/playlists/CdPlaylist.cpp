/*
 * Sorts the paths from a derived class's ReadPaths into two lists, every accepted entry and each
 * distinct path once, and looks after the CD copy. Derived constructors call Fill themselves,
 * because a virtual call from the base constructor would not reach their ReadPaths. CD names are
 * worked out on demand from the unique list and the copy's name, so a change to either must clear
 * m_cdNamesValid. WriteCopyWith records its file in m_outputPath, the one file that DeleteOutput
 * removes.
 */
#include "kilnar/app/playlists/CdPlaylist.h"

#include <windows.h>

#include "kilnar/app/playlists/BinaryFile.h"
#include "kilnar/app/playlists/PlaylistPaths.h"

CdPlaylist::CdPlaylist(const std::string& path) : m_name(AlbumNameOf(path)), m_path(path) {}

CdPlaylist::~CdPlaylist() { DeleteOutput(); }

void CdPlaylist::Load(const std::string& path) {
  m_name = AlbumNameOf(path);
  m_path = path;
  // After a Load, Save has no folder to write to until SetOutputFolder is called again.
  m_outputFolder.clear();
  // Must run while m_outputPath still names the old copy, or that file would be left behind.
  DeleteOutput();
  m_outputPath.clear();
  Fill();
}

void CdPlaylist::SetName(const std::string& name) {
  m_name = name;
  // The copy's name comes from m_name and is kept free of track names, so renaming the album can
  // change a track's CD name.
  m_cdNamesValid = false;
}

bool CdPlaylist::DeleteOutput() {
  if (m_outputPath.empty()) return false;
  return DeleteFileA(m_outputPath.c_str()) != FALSE;
}

void CdPlaylist::ClearAll() {
  m_all.clear();
  m_leftOut.clear();
  m_leftOutCount = 0;
}

void CdPlaylist::ClearUnique() {
  m_unique.clear();
  m_uniqueIndex.clear();
  m_cdNamesValid = false;
}

void CdPlaylist::ReadAll() {
  // Appends without clearing, so a second call doubles the entries; refused paths are not recorded
  // as they are in Fill.
  for (const std::string& path : ReadPaths()) AddToAll(path);
}

void CdPlaylist::ReadUnique() {
  for (const std::string& path : ReadPaths()) AddToUnique(path);
}

void CdPlaylist::Fill() {
  ClearAll();
  ClearUnique();
  // One reading of the file fills both lists, and each file is looked for
  // once: a long list names a few files many times, and looking for one
  // costs more than the rest of its entry.
  std::unordered_map<std::string, const char*> refused;
  for (const std::string& path : ReadPaths()) {
    // A null verdict means taken. For a.mp3, a.mp3, b.mp3 with b.mp3 missing, two files are looked
    // for: m_all gets a.mp3 twice, m_unique once, and b.mp3 is left out.
    const auto [known, added] = refused.try_emplace(path, nullptr);
    if (added) known->second = WhyNotTaken(path);
    if (known->second) {
      if (m_leftOut.size() < kMostLeftOutNamed) m_leftOut.push_back({path, known->second});
      // Counts on beyond the limit: 1500 refused entries leave 1000 named and a count of 1500.
      ++m_leftOutCount;
      continue;
    }
    m_all.push_back(path);
    AddExistingToUnique(path);
  }
}

void CdPlaylist::AddToAll(const std::string& path) {
  if (FileExists(path)) m_all.push_back(path);
}

void CdPlaylist::AddToUnique(const std::string& path) {
  // The index is asked first, so a path already listed costs no look at the disk.
  if (m_uniqueIndex.count(path) == 0 && FileExists(path)) AddExistingToUnique(path);
}

void CdPlaylist::AddExistingToUnique(const std::string& path) {
  // Stores the index that push_back is about to give, so it must run before it: the third path
  // gets 2. Paths are compared exactly, so A.mp3 and a.mp3 are two entries.
  if (!m_uniqueIndex.emplace(path, m_unique.size()).second) return;
  m_unique.push_back(path);
  m_cdNamesValid = false;
}

bool CdPlaylist::FileExists(const std::string& path) { return WhyNotTaken(path) == nullptr; }

const char* CdPlaylist::WhyNotTaken(const std::string& path) {
  if (path.empty()) return "not found";
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Fetched at once, since a further API call could replace the error code.
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return "not found";
    if (error == ERROR_CANT_RESOLVE_FILENAME) return "a link that leads round in a loop";
    if (error == ERROR_ACCESS_DENIED) return "out of reach (access denied)";
    return "cannot be looked at";
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "a folder";
  if (attributes & FILE_ATTRIBUTE_DEVICE) {
    // What the name stands for when it is a link that cannot be followed.
    // A handle that only names the file never opens a pipe or a device.
    HANDLE named = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named != INVALID_HANDLE_VALUE) {
      CloseHandle(named);
      return "not a file (a named pipe, socket or device)";
    }
    const DWORD error = GetLastError();
    if (error == ERROR_CANT_RESOLVE_FILENAME) return "a link that leads round in a loop";
    return "not found";
  }
  return FileSizeOf(path) > 0 ? nullptr : "empty";
}

void CdPlaylist::ComputeTotalSize() {
  m_totalSize = 0;
  // Files named several times count once. The sum is a snapshot: later changes to the list need
  // another call.
  for (const std::string& path : m_unique) m_totalSize += FileSizeOf(path);
}

std::string CdPlaylist::GetCopyName() const {
  const std::string extension = GetCopyExtension();
  // An empty result tells WriteCopyWith that this kind has no copy to write.
  return extension.empty() ? std::string() : CdFileName(m_name + extension);
}

std::string CdPlaylist::GetCdName(size_t index) const {
  MakeCdNames();
  return index < m_cdNames.size() ? m_cdNames[index] : std::string();
}

std::string CdPlaylist::GetCdNameOf(const std::string& path) const {
  const auto found = m_uniqueIndex.find(path);
  return found == m_uniqueIndex.end() ? std::string() : GetCdName(found->second);
}

void CdPlaylist::MakeCdNames() const {
  if (m_cdNamesValid) return;
  // The result runs parallel to m_unique, which lets GetCdName use the same index for both.
  m_cdNames = UniqueCdNames(m_unique, GetCopyName());
  m_cdNamesValid = true;
}

std::string CdPlaylist::PlaylistFolder() const { return FolderWithSeparator(m_path); }

bool CdPlaylist::WriteCopy(const std::string& bytes) {
  return WriteCopyWith([&bytes](BinaryFile& file) { return file.Write(bytes.data(), bytes.size()); });
}

bool CdPlaylist::WriteCopyWith(const std::function<bool(BinaryFile&)>& write) {
  const std::string copyName = GetCopyName();
  if (m_outputFolder.empty() || copyName.empty()) return false;
  const std::string path = JoinFolder(m_outputFolder, copyName);
  // A renamed album or another folder gives a new path; the old copy goes first, so one album
  // leaves no more than one copy.
  if (!m_outputPath.empty() && path != m_outputPath) {
    DeleteOutput();
    m_outputPath.clear();
  }
  // Only the copy this object wrote before may be written over.
  BinaryFile file;
  if (!file.Create(path, path == m_outputPath)) return false;
  // Recorded before the writing starts, so that a copy cut short can still be found and deleted.
  m_outputPath = path;
  if (write(file)) return true;
  // The file was opened without sharing, so DeleteFileA would fail while the handle is open.
  file.Close();
  DeleteOutput();
  m_outputPath.clear();
  return false;
}
