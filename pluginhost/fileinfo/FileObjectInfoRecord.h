// FileObjectInfoRecord: the part shared by the information records of files
// and folders (display text, flags, icon, listeners), found by URL in the
// file and folder information databases. FileObjectListener is the
// interface of whoever shows a record and wants to hear of its changes.
//
// Threading: every field, the listener list included, is read and written
// under the lock of the database that holds the record (or, for listener
// lists, on the user-interface thread with that lock held). Listeners are
// called on the thread that made the change, with that lock held.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

struct FileObjectInfoRecord;

// What changed, passed to the listeners.
enum FileObjectChange : DWORD {
  FILEOBJECT_CHANGED_FLAGS = 0x1,
  FILEOBJECT_CHANGED_DISPLAYTEXT = 0x2,
  FILEOBJECT_CHANGED_ICON = 0x4,
  FILEOBJECT_CHANGED_TYPETEXT = 0x8,
  FILEOBJECT_CHANGED_TYPEICON = 0x10,
  FILEOBJECT_CHANGED_OPENICON = 0x40,
  FILEOBJECT_CHANGED_THIRDVALUE = 0x80,
};

class FileObjectListener {
 public:
  virtual void OnFileObjectChanged(FileObjectInfoRecord* record, DWORD changes) = 0;
  // The record is about to be freed (the program is shutting down) and the
  // listener is no longer in its list: it must forget the record.
  virtual void OnFileObjectDetached(FileObjectInfoRecord* /*record*/) {}

 protected:
  ~FileObjectListener() = default;
};

// A text of a record that may also be absent (null), which differs from
// empty: one block of its bytes, or none while absent; a text equal to one
// that outlives the record (the record's name) is borrowed, not copied. A
// copy of a FileObjectText owns its bytes.
class FileObjectText {
 public:
  FileObjectText() = default;
  FileObjectText(const FileObjectText& other);
  FileObjectText& operator=(const FileObjectText& other);
  // A copy of the text.
  FileObjectText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  // Present and equal.
  friend bool operator==(const FileObjectText& a, std::string_view b) { return a && *a == b; }
  ~FileObjectText() { reset(); }

  bool has_value() const { return m_Text != nullptr; }
  explicit operator bool() const { return has_value(); }
  std::string_view operator*() const { return {m_Text ? m_Text : "", m_Size}; }
  const char* c_str() const { return m_Text ? m_Text : ""; }
  bool empty() const { return m_Size == 0; }

  void reset();
  // Holds `text` from now on: borrows `lasting` (which must outlive this
  // field) when it holds the same bytes, else copies it. Throws
  // std::bad_alloc without memory, leaving the field as it was.
  void Assign(std::string_view text, const char* lasting = nullptr);

 private:
  const char* m_Text = nullptr;
  uint32_t m_Size = 0;
  bool m_Owned = false;
};

// The listeners of a record, front first. Most records never have one,
// and most of the others have one, the window that shows them: the list is
// one word, which holds that one listener itself, and only a second
// listener (or the first added again) takes a block of its own.
class FileObjectListenerList {
 public:
  struct Node {
    FileObjectListener* listener;
    int count;
  };

  FileObjectListenerList() = default;
  FileObjectListenerList(const FileObjectListenerList&) = delete;
  FileObjectListenerList& operator=(const FileObjectListenerList&) = delete;
  ~FileObjectListenerList() { delete Nodes(); }

  bool empty() const { return m_Word == 0; }
  size_t size() const;
  bool Contains(const FileObjectListener* listener) const;
  // The listener when there is exactly one, else null.
  FileObjectListener* Single() const;
  // The listeners in list order.
  std::vector<FileObjectListener*> Listeners() const;
  // A listener already in the list is counted once more; a new one goes to
  // the front with count 1. Throws std::bad_alloc without memory, leaving
  // the list as it was.
  void Add(FileObjectListener* listener);
  // Counts the listener down and unlinks it at zero; false when it is not
  // in the list.
  bool Remove(const FileObjectListener* listener);
  // Hands the nodes over and leaves the list empty.
  std::vector<Node> Take();

 private:
  // Listeners are objects with a virtual table, aligned to at least two
  // bytes: the lowest bit of the word tells one listener counted once (the
  // word is its address with the bit set) from a block of nodes.
  static constexpr uintptr_t kSingleBit = 1;
  bool HoldsSingle() const { return (m_Word & kSingleBit) != 0; }
  FileObjectListener* SingleListener() const { return reinterpret_cast<FileObjectListener*>(m_Word & ~kSingleBit); }
  std::vector<Node>* Nodes() const {
    return HoldsSingle() ? nullptr : reinterpret_cast<std::vector<Node>*>(m_Word);
  }
  void SetSingle(FileObjectListener* listener) { m_Word = reinterpret_cast<uintptr_t>(listener) | kSingleBit; }

  uintptr_t m_Word = 0;
};

struct FileObjectInfoRecord {
  using ListenerNode = FileObjectListenerList::Node;

  // `key` is the database's own copy of the URL, which outlives the record
  // and ends with a zero byte after the view.
  explicit FileObjectInfoRecord(std::string_view key);
  FileObjectInfoRecord(const FileObjectInfoRecord&) = delete;
  FileObjectInfoRecord& operator=(const FileObjectInfoRecord&) = delete;
  virtual ~FileObjectInfoRecord() = default;

  const char* key;   // the URL, not owned
  const char* name;  // points into the key (see GetNamePart)
  FileObjectText displayText;
  DWORD flags = 0;  // FileObjectFlags
  INT iconIndex = 0;
  FileObjectListenerList listeners;  // the newest listener is told first
  // Given as records are made, in every database of the process, one after
  // another: the records of one listing were mostly made together, and a
  // listing remembers them by these numbers (RecordSet).
  const uint32_t serial;
};

// The name part of a URL: the text after the last "/" or "\"; the whole URL
// when that text is empty or the URL has neither character.
const char* GetNamePart(const char* url);
// The same for a URL whose length is known.
const char* GetNamePart(std::string_view url);

// A listener already in the list is counted once more; a new one goes to
// the front with count 1.
void AddFileObjectListener(FileObjectInfoRecord* record, FileObjectListener* listener);
// Counts the listener down and unlinks it at zero; false when it is not in
// the list.
bool RemoveFileObjectListener(FileObjectInfoRecord* record, FileObjectListener* listener);
// Tells every listener, in list order. A listener may add or remove
// listeners while it is told: one removed before its turn is not told.
void NotifyFileObjectListeners(FileObjectInfoRecord* record, DWORD changes);
// Empties the list, then tells each listener that was in it (once, however
// often it was added) that it is detached.
void DetachFileObjectListeners(FileObjectInfoRecord* record);

// Replaces a record's text; null frees it. True when the stored text
// changed (compared byte by byte, case-sensitive; absent and empty
// differ). `lasting`, a text that outlives the field, is borrowed when it
// equals `text`.
bool SetFileObjectString(FileObjectText& field, const char* text, const char* lasting = nullptr);
