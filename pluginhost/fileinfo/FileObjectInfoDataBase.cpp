#include "pluginhost/fileinfo/FileObjectInfoDataBase.h"

#include <vector>

#include "foundation/kernel/Error.h"

TWL_IMPLEMENT_CLASS(CFileObjectInfoDataBase, CTypedObject)

namespace {

void DeleteRecords(CStringTreeNode* node) {
  if (!node) return;
  DeleteRecords(node->left);
  DeleteRecords(node->right);
  delete static_cast<FileObjectInfoRecord*>(node->value);
  node->value = nullptr;
}

void CollectRecords(CStringTreeNode* node, std::vector<FileObjectInfoRecord*>& records) {
  if (!node) return;
  CollectRecords(node->left, records);
  if (node->value) records.push_back(static_cast<FileObjectInfoRecord*>(node->value));
  CollectRecords(node->right, records);
}

}  // namespace

CFileObjectInfoDataBase::~CFileObjectInfoDataBase() { FreeAll(); }

FileObjectInfoRecord* CFileObjectInfoDataBase::Find(const char* url) {
  if (!url) return nullptr;
  CriticalSectionLock lock(m_Lock);
  const auto found = m_Index.find(url);
  return found == m_Index.end() ? nullptr : found->second;
}

FileObjectInfoRecord* CFileObjectInfoDataBase::Get(const char* url) {
  if (!url) return nullptr;
  CriticalSectionLock lock(m_Lock);
  if (const auto found = m_Index.find(url); found != m_Index.end()) return found->second;
  CStringTreeNode* node = CStringTreeNode::FindNode(m_Map.GetRoot(), url);
  if (!node) node = CStringTreeNode::Insert(&m_Map, url, nullptr);
  // A node without a record is left by a CreateInfo that failed; the next
  // Get tries again.
  if (!node->value) {
    node->value = CreateInfo(node->key);
    if (!node->value) ThrowMemoryError();
  }
  auto* record = static_cast<FileObjectInfoRecord*>(node->value);
  m_Index.emplace(node->key, record);
  return record;
}

void CFileObjectInfoDataBase::DetachAllListeners() {
  CriticalSectionLock lock(m_Lock);
  // Collected first: a listener told of its detachment may still ask for
  // records, which changes the tree.
  std::vector<FileObjectInfoRecord*> records;
  CollectRecords(m_Map.GetRoot(), records);
  for (FileObjectInfoRecord* record : records) DetachFileObjectListeners(record);
}

void CFileObjectInfoDataBase::FreeAll() {
  CriticalSectionLock lock(m_Lock);
  m_Index.clear();
  DeleteRecords(m_Map.GetRoot());  // the records first: their keys live in the nodes
  delete m_Map.right;
  m_Map.right = nullptr;
}
