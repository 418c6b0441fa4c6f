/*
 * Implements the tree of files and folders below a track: where a node's data comes from, how
 * siblings are ordered, and how long its directory and path table records are. Nodes read from a
 * disc (m_FromDisc) skip the checks of a source file. A folder's m_SortOrder governs the order of
 * its children, and Compare reads it from the parent. Much of the behaviour depends on the owning
 * track, which is found by walking up the parents, so a detached node acts as if it had none.
 */
#include "kilnar/app/FileNode.h"

#include "kilnar/app/NameCompare.h"
#include "kilnar/app/SourceFile.h"
#include "kilnar/app/Track.h"
#include "kilnar/app/TreeMessages.h"
#include "kilnar/recorder/files/FileInfo.h"

namespace {

const FileNode* AsFileNode(const Node* node) {
  return node && node->GetType() == kTypeFileNode ? static_cast<const FileNode*>(node) : nullptr;
}

FileNode* AsFileNode(Node* node) {
  return node && node->GetType() == kTypeFileNode ? static_cast<FileNode*>(node) : nullptr;
}

// Compares instead of subtracting, since the difference of two unsigned sizes would wrap.
template <class T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// The extension of an ISO name: from its last "." on, or empty.
std::string_view ExtensionOf(const std::string& name) {
  // The dot belongs to the result: "A.B.TXT" gives ".TXT". The view points into the caller's
  // string and must not outlive it.
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot);
}

}  // namespace

FileNode::FileNode() = default;

// A path that cannot be looked up still gives a node: a message is printed and the node becomes a
// folder of size 0.
FileNode::FileNode(const std::string& path) : m_FilesScanned(false), m_FoldersScanned(false) {
  m_Names.SetPath(path);
  bool isFolder = true;
  bool hidden = false;
  if (GetFileInfo(path.c_str(), &isFolder, &m_Size, &m_Time, &hidden, nullptr)) {
    m_Hidden = hidden;
  } else {
    PrintTreeMessage("ERROR", "ERR_FILENODE_WRONG_REFERENCE", {path});
    m_Size = 0;
    isFolder = true;
  }
  m_IsFolder = isFolder;
  // m_Size has 32 bits, so a longer file needs this mark: 4294967295 bytes still fit, one more
  // sets it.
  m_TooLarge = !isFolder && GetFileSize64Of(path.c_str()) > 0xFFFFFFFFu;
}

// Does not ask the disk. A file has nothing to scan and counts as scanned, while a folder starts
// unscanned.
FileNode::FileNode(const std::string& path, bool isFolder, uint32_t size)
    : m_Size(size), m_IsFolder(isFolder), m_FilesScanned(!isFolder), m_FoldersScanned(!isFolder) {
  m_Names.SetPath(path);
}

// Copies field by field, so a new member must be added here too or clones will silently lack it.
// The children are cloned, not shared.
void FileNode::CopyFrom(const FileNode& other) {
  m_IsFolder = other.m_IsFolder;
  m_SortOrder = other.m_SortOrder;
  m_Names = other.m_Names;
  m_Size = other.m_Size;
  m_Time = other.m_Time;
  m_Extent = other.m_Extent;
  m_JolietExtent = other.m_JolietExtent;
  m_FolderNumber = other.m_FolderNumber;
  m_JolietFolderNumber = other.m_JolietFolderNumber;
  m_FromDisc = other.m_FromDisc;
  m_FilesScanned = other.m_FilesScanned;
  m_FoldersScanned = other.m_FoldersScanned;
  m_Hidden = other.m_Hidden;
  m_TooLarge = other.m_TooLarge;
  m_DirSize = other.m_DirSize;
  m_JolietDirSize = other.m_JolietDirSize;
  CloneChildren(other);
}

std::unique_ptr<Node> FileNode::Clone() const {
  auto copy = std::make_unique<FileNode>();
  copy->CopyFrom(*this);
  return copy;
}

FileNode* FileNode::GetParentFolder() const {
  Node* parent = GetParent();
  return parent && parent->GetType() == kTypeFileNode ? static_cast<FileNode*>(parent) : nullptr;
}

// Gives null for a node outside an ISO track, which callers must expect.
Track* FileNode::FindOwningTrack() const {
  for (Node* above = GetParent(); above; above = above->GetParent()) {
    if (above->GetType() == kTypeIsoTrack) return dynamic_cast<Track*>(above);
  }
  return nullptr;
}

bool FileNode::Refresh() {
  if (m_FromDisc) return true;
  if (m_IsFolder) {
    for (size_t i = 0; i < GetCount(); ++i) {
      // The first child that fails ends the refresh: later siblings keep their old data and this
      // folder is not sorted again.
      if (!GetChild(i)->Refresh()) return false;
    }
    // New sizes and times may move children in the time and size orders.
    Sort();
    return true;
  }
  if (!GetFileInfo(GetSourcePath().c_str(), nullptr, &m_Size, &m_Time, nullptr, nullptr)) {
    PrintTreeMessage("ERROR", "ERR_FILENODE_WRONG_REFERENCE", {GetSourcePath()});
    m_Size = 0;
    return false;
  }
  m_TooLarge = GetFileSize64Of(GetSourcePath().c_str()) > 0xFFFFFFFFu;
  return true;
}

std::string FileNode::GetName() const {
  const Track* track = FindOwningTrack();
  if (!track || track->GetNameMode() == 5) return m_Names.GetJolietText();
  return m_Names.GetIsoName();
}

// An empty or unchanged name is ignored, and one that a sibling already has as its ISO name is
// refused with a message.
void FileNode::SetName(const std::string& name) {
  if (name.empty() || name == GetName()) return;
  FileNode* parent = GetParentFolder();
  if (parent && parent->FindChildByIsoName(name) >= 0) {
    PrintTreeMessage("ERROR", "ERR_FILENODE_NAME_EXIST", {name});
    return;
  }
  if (parent) {
    if (Track* track = FindOwningTrack()) track->Touch();
  }
  m_Names.SetIsoName(name);
  // Comes after the new name is set, because the place is searched by comparing names.
  if (parent) parent->Reposition(this);
}

void FileNode::Reposition(FileNode* child) {
  const long index = IndexOf(child);
  if (index < 0) return;
  // The qualified call passes by this class's RemoveChild, which would mark the track as changed
  // for a mere move. The child is taken out first so that its new place is counted among the other
  // siblings.
  std::unique_ptr<Node> node = Node::RemoveChild(child);
  const long place = FindInsertIndex(node.get());
  // Without a place from the search the node returns to its former index, so it is not lost.
  InsertChildAt(static_cast<size_t>(place >= 0 ? place : index), std::move(node));
}

// Wider than AddChildChecked, which takes file nodes only.
bool FileNode::CanAdd(const Node* node) const {
  if (!m_IsFolder || !node) return false;
  const int32_t type = node->GetType();
  if (type == kTypeFileNode || type == 1001) return true;
  return type == kTypeAudioFileTrack && !node->GetName().empty();
}

std::unique_ptr<Node> FileNode::RemoveChild(Node* node) {
  std::unique_ptr<Node> removed = Node::RemoveChild(node);
  if (Track* track = FindOwningTrack()) track->MarkChanged();
  return removed;
}

// The top folder gives an empty path, so its child "DOCS" gives "DOCS" and a file in that gives
// "DOCS\A.TXT", with no leading backslash.
std::string FileNode::GetPath() const {
  const FileNode* parent = GetParentFolder();
  if (!parent) return {};
  const std::string above = parent->GetPath();
  const std::string name = GetName();
  if (!above.empty()) return above + "\\" + name;
  return name.empty() ? "\\" : name;
}

void FileNode::Print(std::FILE* out) const {
  if (!out) return;
  const std::string size = m_IsFolder ? "<DIR>" : std::to_string(m_Size);
  const std::string mark = m_FromDisc ? TreeMessage("MESSAGE", "MSG_FILENODE_DO_EXIST") : " ";
  std::fprintf(out, "%s\t%10s\t%s\t%s\n", GetIsoName().c_str(), size.c_str(), m_Time.ToText(), mark.c_str());
}

// The parent's order decides, not the node's own; without a parent folder the order is by name.
int FileNode::Compare(const Node* other) const {
  const FileNode* node = AsFileNode(other);
  if (!other) return 0;
  if (!node) return Node::Compare(other);
  const FileNode* parent = GetParentFolder();
  const uint16_t order = parent ? parent->m_SortOrder : static_cast<uint16_t>(kSortByName);
  // Byte order mixes folders and files; the orders below put folders first.
  if (order == kSortByBytes) return CompareBytes(GetIsoName(), node->GetIsoName());
  if (m_IsFolder != node->m_IsFolder) return m_IsFolder ? -1 : 1;
  int result = 0;
  if (order == kSortByTime) result = m_Time.Compare(node->m_Time);
  if (order == kSortBySize) result = Order(m_Size, node->m_Size);
  if (order == kSortByExtension) result = CompareBytes(ExtensionOf(GetIsoName()), ExtensionOf(node->GetIsoName()));
  // Equal times or sizes fall back to the names: two different files of
  // one size are both kept.
  return result != 0 ? result : CompareNamesNoCase(GetIsoName(), node->GetIsoName());
}

bool FileNode::CanOpen() const {
  if (m_FromDisc) return true;
  const SourceFile source(GetSourcePath());
  if (source.IsOpen()) return true;
  PrintTreeMessage("ERROR", "ERR_FILENODE_CANNOT_OPEN", {GetSourcePath()});
  // The caller takes the open's code.
  SetLastError(source.GetOpenError());
  return false;
}

bool FileNode::HasSubfolders() const {
  if (!m_IsFolder) return false;
  // Before a scan the answer is unknown, so an unscanned folder claims to have subfolders.
  if (!m_FoldersScanned) return true;
  const FileNode* first = AsFileNode(GetChild(0));
  return first && first->m_IsFolder;
}

// The node is passed by reference so that a refusal by the checks here leaves it with the caller.
// Joliet names are checked for duplicates only in name mode 5.
bool FileNode::AddChildChecked(std::unique_ptr<Node>& node, bool remap) {
  if (!node || !m_IsFolder || node->GetType() != kTypeFileNode) return false;
  auto* child = static_cast<FileNode*>(node.get());
  Track* track = FindOwningTrack();
  if (track && track->GetNameMode() == 5 && FindChildByJolietName(child->m_Names.GetJolietName()) >= 0) {
    PrintTreeMessage("ERROR", "ERR_FILENODE_NAME_EXIST", {child->GetName()});
    return false;
  }
  child->m_SortOrder = m_SortOrder;
  if (!AddChild(node)) return false;
  if (remap && track) track->RemapNames(this);
  return true;
}

void FileNode::SetSortOrder(uint16_t order) {
  m_SortOrder = order;
  Sort();
}

// Each child sorts only its own list, so the indexes of this loop hold; this folder is sorted once
// the loop is done.
void FileNode::SetSortOrderAll(uint16_t order) {
  for (size_t i = 0; i < GetCount(); ++i) {
    if (auto* child = AsFileNode(GetChild(i))) child->SetSortOrderAll(order);
  }
  SetSortOrder(order);
}

void FileNode::SetArchiveBits(bool set) {
  if (!m_IsFolder) {
    // The present attributes are read first so that only the archive bit changes. A file whose
    // attributes cannot be read is passed over.
    const DWORD attributes = GetFileAttributesA(GetSourcePath().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesA(GetSourcePath().c_str(),
                       set ? attributes | FILE_ATTRIBUTE_ARCHIVE : attributes & ~FILE_ATTRIBUTE_ARCHIVE);
    return;
  }
  for (size_t i = 0; i < GetCount(); ++i) {
    if (auto* child = AsFileNode(GetChild(i))) child->SetArchiveBits(set);
  }
}

// False means cancelled; an unreadable file throws instead. The flag is a reference and is looked
// at again at each node, so it can stop a long walk midway.
bool FileNode::CheckReadable(const bool& cancelFlag) {
  if (cancelFlag) return false;
  if (m_IsFolder) {
    // Every file of the subtree: one unreadable file anywhere would fail
    // the burn once the disc is being written.
    for (size_t i = 0; i < GetCount(); ++i) {
      FileNode* child = AsFileNode(GetChild(i));
      if (child && !child->CheckReadable(cancelFlag)) return false;
    }
    return true;
  }
  if (m_FromDisc) return true;
  const SourceFile source(GetSourcePath());
  if (!source.IsOpen()) throw SourceNotReadable(GetSourcePath(), source.GetOpenError());
  return true;
}

namespace {

uint32_t MadeEven(uint32_t length) { return length + (length & 1); }

}  // namespace

// 33 fixed bytes plus the name, padded to an even length: a name of 8 gives 41, made 42.
uint32_t FileNode::DirRecordLength() const { return MadeEven(33 + static_cast<uint32_t>(GetIsoName().size())); }

uint32_t FileNode::PathRecordLength() const {
  // The root's identifier is a single byte: 8 + 1, padded to 10.
  if (!GetParentFolder()) return 10;
  return MadeEven(8 + static_cast<uint32_t>(GetIsoName().size()));
}

uint32_t FileNode::JolietRecordLength() const {
  // 33 plus two bytes a unit is odd for any length, so the pad byte is already counted: 5 units
  // give 44.
  return 34 + 2 * static_cast<uint32_t>(m_Names.GetJolietLength());
}

uint32_t FileNode::JolietPathRecordLength() const {
  if (!GetParentFolder()) return 10;
  // Even for any length, so no padding is needed: 5 units give 18.
  return 8 + 2 * static_cast<uint32_t>(m_Names.GetJolietLength());
}
