// The common base of every element of a CD project (file nodes, tracks,
// the project): an owning, ordered list of children and a parent pointer.
// Children are kept in the order of their Compare: AddChild inserts a node
// at its place and refuses one that compares equal to a child, leaving it
// with the caller. Deleting a node deletes its subtree. Nodes are used on
// the user-interface thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CwStream;

// Type codes of the elements, as stored.
enum NodeType : int32_t {
  kTypeIsoTrack = 1004,
  kTypeFileNode = 1006,
  kTypeProjectDoc = 1007,
  kTypeAudioFileTrack = 1009,
  kTypeImageFileTrack = 1010,
};

class Node;

// A node's children in order. Most nodes are files, which never have any,
// so the list takes one pointer until its first child comes.
class NodeChildren {
 public:
  using List = std::vector<std::unique_ptr<Node>>;

  bool empty() const { return !m_List || m_List->empty(); }
  size_t size() const { return m_List ? m_List->size() : 0; }
  std::unique_ptr<Node>& operator[](size_t index) const { return (*m_List)[index]; }
  const std::unique_ptr<Node>& back() const { return m_List->back(); }
  List::iterator begin() const { return Items().begin(); }
  List::iterator end() const { return Items().end(); }
  void insert(size_t index, std::unique_ptr<Node> node) {
    if (!m_List) m_List = std::make_unique<List>();
    m_List->insert(m_List->begin() + static_cast<long>(index), std::move(node));
  }
  void push_back(std::unique_ptr<Node> node) { insert(size(), std::move(node)); }
  void erase(size_t index) { m_List->erase(m_List->begin() + static_cast<long>(index)); }
  void clear() { m_List.reset(); }
  // The list, handed over; this one is empty after.
  List take() {
    List taken;
    if (m_List) taken.swap(*m_List);
    m_List.reset();
    return taken;
  }

 private:
  // An empty list for iterating over none; never changed.
  static List& None() {
    static List none;
    return none;
  }
  List& Items() const { return m_List ? *m_List : None(); }

  std::unique_ptr<List> m_List;
};

class Node {
 public:
  Node() = default;
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  virtual std::unique_ptr<Node> Clone() const = 0;
  virtual int32_t GetType() const = 0;
  virtual bool Refresh() = 0;
  virtual std::string GetName() const { return {}; }
  virtual void SetName(const std::string& /*name*/) {}
  // Takes the node over (moved out of `node`) and answers true, or answers
  // false and leaves it with the caller.
  virtual bool AddChild(std::unique_ptr<Node>& node);
  virtual bool CanAdd(const Node* node) const { return node != nullptr; }
  // Hands the child back to the caller; null when it is not a child.
  virtual std::unique_ptr<Node> RemoveChild(Node* node);
  // The parent's path + "\" + the own name, or the own name at the top.
  virtual std::string GetPath() const;
  virtual void Print(std::FILE* /*out*/) const {}
  // Below 0 when this node comes before the other, 0 when equal.
  virtual int Compare(const Node* other) const;

  // The stored form: the head (type, a zero byte, the number of stored
  // children), each stored child's record, then the node's own fields,
  // all little-endian. False when the stream did not take every byte.
  virtual bool Save(CwStream& stream) const;
  // Reads a record Save wrote into this new node: false for a record of
  // another type, a cut one, texts longer than their fields, more
  // children than the bytes left could hold, a child the node would not
  // take, or nesting too deep.
  virtual bool Load(CwStream& stream);
  // Whether the node has a record of its own in its parent's record.
  virtual bool IsStored() const { return true; }
  // The next record of the stream as a new node of its type; null for an
  // unknown type (reported on the standard output) or a failed load.
  static std::unique_ptr<Node> LoadChild(CwStream& stream);

  size_t GetCount() const { return m_Children.size(); }
  Node* GetChild(size_t index) const { return index < m_Children.size() ? m_Children[index].get() : nullptr; }
  Node* GetParent() const { return m_Parent; }

  void DeleteChildren() { m_Children.clear(); }
  // Empties the child list and hands the children, parentless, to the
  // caller, who keeps them.
  std::vector<std::unique_ptr<Node>> ClearChildren();
  // Replaces the own children by clones of the other node's children.
  void CloneChildren(const Node& from);
  // Puts the children into Compare order (equal children keep their order).
  void Sort();
  // Where AddChild would insert the node, or -1 when a child compares equal.
  long FindInsertIndex(const Node* node) const;
  // The child's index, or -1.
  long IndexOf(const Node* node) const;
  // Inserts in order even beside children that compare equal (after them):
  // for files whose names only a later renaming tells apart.
  void InsertKeepingEqual(std::unique_ptr<Node> node);

 protected:
  // The class's own fields in the stored form, base class first.
  virtual bool SaveFields(CwStream& /*stream*/) const { return true; }
  virtual bool LoadFields(CwStream& /*stream*/) { return true; }

  // Inserts at an index AddChild chose, setting the parent.
  void InsertChildAt(size_t index, std::unique_ptr<Node> node);

 private:
  NodeChildren m_Children;
  Node* m_Parent = nullptr;
};
