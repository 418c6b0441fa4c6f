// The new session's tree merged into the last session's, so that the
// session written shows the old albums beside the new one. Names are
// looked up as the scheme shows them: Joliet names under scheme 1, ISO
// names otherwise.
#include <memory>
#include <string>

#include "kilnar/app/FileNode.h"
#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/recorder/text/WideText.h"

namespace {

// The ten last digits scheme 0 offers after a base cut to seven characters.
constexpr int kShortCandidates = 10;
// Far more numbered names than a folder of a CD can hold.
constexpr int kMostNumberedNames = 100000;

struct SplitName {
  std::string base;
  std::string extension;  // with its dot, or empty
};

SplitName Split(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot)};
}

}  // namespace

long BurnJob::FindMergePartner(const FileNode& folder, const FileNode& entry) const {
  return m_NameScheme == 1 ? folder.FindChildByJolietName(entry.GetNames().GetJolietName())
                           : folder.FindChildByIsoName(entry.GetIsoName());
}

bool BurnJob::RenameForMerge(FileNode& entry, const FileNode& folder) {
  if (m_NameScheme == 1) {
    const SplitName parts = Split(entry.GetNames().GetJolietText());
    for (int n = 2; n < kMostNumberedNames; ++n) {
      const std::u16string candidate = WideOf(parts.base + "(" + std::to_string(n) + ")" + parts.extension);
      if (folder.FindChildByJolietName(candidate) >= 0) continue;
      entry.GetNames().SetJolietName(candidate);
      return true;
    }
    return false;
  }
  SplitName parts = Split(entry.GetIsoName());
  const bool shortNames = m_NameScheme == 0;
  if (shortNames && parts.base.size() >= 8) parts.base.resize(7);
  const int last = shortNames ? 2 + kShortCandidates : kMostNumberedNames;
  for (int n = 2; n < last; ++n) {
    const std::string candidate = shortNames ? parts.base + std::to_string(n % 10) + parts.extension
                                             : parts.base + "(" + std::to_string(n) + ")" + parts.extension;
    if (folder.FindChildByIsoName(candidate) >= 0) continue;
    entry.GetNames().SetIsoName(candidate);
    entry.GetNames().SetLongName(candidate);
    return true;
  }
  return false;
}

bool BurnJob::MergeDirectory(FileNode& oldFolder, const FileNode& newFolder, bool replace) {
  if (!oldFolder.IsFolder() || !newFolder.IsFolder()) {
    SetError(kErrorMissing);
    return false;
  }
  for (size_t i = 0; i < newFolder.GetCount(); ++i) {
    const auto& entry = static_cast<const FileNode&>(*newFolder.GetChild(i));
    const long found = FindMergePartner(oldFolder, entry);
    auto* old = found >= 0 ? static_cast<FileNode*>(oldFolder.GetChild(static_cast<size_t>(found))) : nullptr;
    if (old && old->IsFolder() && entry.IsFolder()) {
      if (!MergeDirectory(*old, entry, replace)) return false;
      continue;
    }
    std::unique_ptr<Node> copy = entry.Clone();
    if (old && !old->IsFolder() && !entry.IsFolder() && replace) {
      oldFolder.RemoveChild(old);
    } else if (old && !RenameForMerge(static_cast<FileNode&>(*copy), oldFolder)) {
      SetError(kErrorMissing);
      return false;
    }
    // Names told apart only by the ISO rule of the scheme are numbered
    // when the merged tree's names are mapped again.
    if (!oldFolder.AddChild(copy)) oldFolder.InsertKeepingEqual(std::move(copy));
  }
  return true;
}

bool BurnJob::MergeSessions(IsoTrack* oldImage, IsoTrack* newImage, bool replace) {
  if (!oldImage || !newImage) {
    SetError(kErrorMissing);
    return false;
  }
  FileNode* oldRoot = oldImage->GetRoot();
  const FileNode* newRoot = newImage->GetRoot();
  if (oldImage->GetCount() != 1 || newImage->GetCount() != 1 || !oldRoot || !newRoot) {
    SetError(kErrorMergeTree);
    return false;
  }
  if (!MergeDirectory(*oldRoot, *newRoot, replace)) return false;
  oldImage->RemapNames(oldRoot);
  return true;
}
