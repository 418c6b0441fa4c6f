// OLE drag and drop: registering targets, the modal drag following the
// queued input from one window to another's target (keys, escape, a
// refusing target), shell drops and URLs through a registered target, and
// CF_HDROP blocks read back within their size.
#include <gtest/gtest.h>
#include <twlwin/testing_desktop.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/windows/Recorder.h"
#include "support/ButtonDropSource.h"

using namespace usertest;

namespace {

// Records each call as a line; answers the effect it is set to.
class RecordingTarget final : public IDropTarget {
 public:
  // One line for each call, oldest first, such as "drop 230,30 keys 8 allowed 3".
  std::vector<std::string> calls;
  // Written back as the effect by enter, over and drop. A test sets it to DROPEFFECT_NONE to make
  // the target refuse.
  DWORD answer = DROPEFFECT_COPY;
  // Filled from the data at the drop only, and added to by each drop; clearing the calls does not
  // clear it.
  std::vector<std::string> droppedFiles;
  std::string droppedUrl;

  // Follows the COM rule: an interface that is handed out carries a new reference, and for one
  // that is not known the pointer is set to null.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = (iid == IID_IUnknown || iid == IID_IDropTarget) ? this : nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references; }
  // Only counts and deletes nothing at 0, because the tests keep their targets on the stack.
  ULONG Release() override { return --references; }
  HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
    // Noted before the answer is written: on entry the effect holds what the source allows, and
    // the next line overwrites it.
    Note("enter", keys, point, *effect);
    *effect = answer;
    return S_OK;
  }
  HRESULT DragOver(DWORD keys, POINTL point, DWORD* effect) override {
    Note("over", keys, point, *effect);
    *effect = answer;
    return S_OK;
  }
  HRESULT DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
    Note("drop", keys, point, *effect);
    // The data is read during the call, while the caller's data object is there to be asked.
    ReadData(data);
    *effect = answer;
    return S_OK;
  }

  // Starts at 1 for the test's own hold, so a registered target stands at 2.
  ULONG references = 1;

 private:
  // Keys and effects are written as decimal sums of flags. Keys 9 is MK_LBUTTON (1) plus
  // MK_CONTROL (8); allowed 3 is copy (1) plus move (2), and 7 adds link (4).
  void Note(const char* call, DWORD keys, POINTL point, DWORD allowed) {
    calls.push_back(std::string(call) + " " + std::to_string(point.x) + "," + std::to_string(point.y) + " keys " +
                    std::to_string(keys) + " allowed " + std::to_string(allowed));
  }
  // Asks for files and then for a URL. Either may be absent, in which case the request fails and
  // that field stays as it was.
  void ReadData(IDataObject* data) {
    FORMATETC files{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&files, &medium) == S_OK) {
      auto drop = reinterpret_cast<HDROP>(medium.hGlobal);
      // The index 0xFFFFFFFF asks for the number of files and not for a name.
      for (UINT i = 0; i < DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
        char name[256] = "";
        DragQueryFileA(drop, i, name, sizeof name);
        droppedFiles.push_back(name);
      }
      // Gives back the memory that GetData handed over. The names have been copied by then, and
      // the file handle is that same memory, so it needs no release of its own.
      ReleaseStgMedium(&medium);
    }
    // This format has no fixed number. Registering the name gives the same number to everyone who
    // uses it, which is how source and target agree.
    FORMATETC url{static_cast<CLIPFORMAT>(RegisterClipboardFormatA("UniformResourceLocator")), nullptr,
                  DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    if (data->GetData(&url, &medium) == S_OK) {
      // Copied into the string before the unlock, since the pointer holds only while the memory is
      // locked.
      droppedUrl = static_cast<const char*>(GlobalLock(medium.hGlobal));
      GlobalUnlock(medium.hGlobal);
      ReleaseStgMedium(&medium);
    }
  }
};

using ButtonSource = twltest::ButtonDropSource;

// Any data: the drag never looks into it.
class EmptyData final : public IDataObject {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // Fixed numbers instead of a count: the object lives on the test's stack and nothing is freed
  // through it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
};

// A source window on the left, a target window on the right whose child
// lies over it; the child has no target of its own, so its parent's
// target takes what is dropped on it.
struct DragScene {
  // The target window is made before the child, which needs it as parent. The child's position is
  // relative to it: the screen point 230,30 is 30,30 in the target and lies on the child.
  DragScene() {
    RegisterRecordingClass("DragWindow");
    source = MakeWindow("DragWindow", WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
    target = MakeWindow("DragWindow", WS_POPUP | WS_VISIBLE, {200, 0, 400, 200});
    child = MakeWindow("DragWindow", WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, target, 3);
    accepting = MakeWindow("DragWindow", WS_POPUP | WS_VISIBLE, {500, 0, 600, 100}, nullptr, 0, WS_EX_ACCEPTFILES);
    SetForegroundWindow(source);  // where the keys go
    Pump();
    // Drops the messages that creating and activating the windows caused, so the tests see only
    // what they bring about themselves.
    Recorder::Get().Clear();
  }
  // Revoking comes first, while the window still exists, and lets go of the reference to the
  // target. If a test has revoked already, the call just returns an error. The child goes before
  // its parent, whose destruction would take it along and leave a dead handle in the list.
  ~DragScene() {
    RevokeDragDrop(target);
    for (HWND window : {child, source, target, accepting}) DestroyWindow(window);
  }
  // Queues a press at `from`, moves in steps and a release at `to`.
  static void QueueDrag(POINT from, POINT to) {
    TwlTestMouseMove(from.x, from.y);
    TwlTestMouseButton(VK_LBUTTON, TRUE, from.x, from.y);
    // Multiplying before dividing makes the fourth step land exactly on `to`. From 50,50 to 230,30
    // the moves are 95,45, then 140,40, 185,35 and 230,30, so only the last one reaches the target
    // window, which begins at x 200.
    for (int step = 1; step <= 4; ++step)
      TwlTestMouseMove(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
    TwlTestMouseButton(VK_LBUTTON, FALSE, to.x, to.y);
  }
  // Takes the press, as the source's window does before it starts a drag.
  static void TakeThePress() {
    MSG message{};
    // Removes messages up to and including the press and stops there. The moves and the release
    // stay queued, since the drag is driven by them.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
      if (message.message == WM_LBUTTONDOWN) break;
  }

  HWND source, target, child, accepting;
};

// Builds a CF_HDROP block: the header and, right behind it, the names as given, with no terminator
// added. `filesAt` changes only the offset written in the header and not where the bytes go, so a
// large value makes the header point outside the block.
std::vector<BYTE> DropFilesBlock(bool wide, const std::vector<BYTE>& names, DWORD filesAt = sizeof(DROPFILES)) {
  DROPFILES header{};
  header.pFiles = filesAt;
  header.fWide = wide;
  std::vector<BYTE> block(sizeof header + names.size());
  std::memcpy(block.data(), &header, sizeof header);
  std::copy(names.begin(), names.end(), block.begin() + sizeof header);
  return block;
}

// Puts the block into global memory, as a real drop would, and reads every name back through
// DragQueryFileA.
std::vector<std::string> NamesOf(const std::vector<BYTE>& block) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, block.size());
  std::memcpy(GlobalLock(memory), block.data(), block.size());
  GlobalUnlock(memory);
  auto drop = reinterpret_cast<HDROP>(memory);
  std::vector<std::string> names;
  for (UINT i = 0; i < DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0); ++i) {
    // With no buffer the call returns the length without the terminator. The second call passes
    // one more than that, and the extra zero falls on the string's own terminator.
    std::string name(DragQueryFileA(drop, i, nullptr, 0), '\0');
    DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
    names.push_back(name);
  }
  GlobalFree(memory);
  return names;
}

}  // namespace

TEST(DragDrop, TargetsAreRegisteredOncePerWindowAndRevoked) {
  RecordingTarget target;  // outlives the scene, which revokes it
  DragScene scene;
  EXPECT_EQ(RegisterDragDrop(scene.target, nullptr), E_INVALIDARG);
  // A number that belongs to no window of the scene; a bad window has a different error from a bad
  // target.
  EXPECT_EQ(RegisterDragDrop(reinterpret_cast<HWND>(0x7777), &target), DRAGDROP_E_INVALIDHWND);
  EXPECT_EQ(RegisterDragDrop(scene.target, &target), S_OK);
  EXPECT_EQ(target.references, 2u) << "the window's target is held";
  EXPECT_EQ(RegisterDragDrop(scene.target, &target), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RevokeDragDrop(scene.target), S_OK);
  // Back to 1 after a single revoke, so the refused second registration has left no reference
  // behind.
  EXPECT_EQ(target.references, 1u);
  EXPECT_EQ(RevokeDragDrop(scene.target), DRAGDROP_E_NOTREGISTERED);
}

TEST(DragDrop, ADragFollowsTheInputIntoTheTargetAndDropsWithTheHeldKeys) {
  RecordingTarget target;  // outlives the scene, which revokes it
  DragScene scene;
  ASSERT_EQ(RegisterDragDrop(scene.target, &target), S_OK);
  ButtonSource source;
  EmptyData data;
  // Pressed before the drag is queued and let go after it, so that Ctrl counts as held from the
  // entry to the drop.
  TwlTestKey(VK_CONTROL, TRUE);
  DragScene::QueueDrag({50, 50}, {230, 30});
  DragScene::TakeThePress();
  DWORD effect = 0;
  // The call returns only when the drag is over, so the whole input, release included, has to be
  // queued beforehand.
  EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  TwlTestKey(VK_CONTROL, FALSE);
  // Copy and move were both allowed; the result is the one the target answered.
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
  ASSERT_GE(target.calls.size(), 2u);
  // Ctrl and the left button (9) while over the target, the child's point
  // going to its parent's target; the button is up at the drop.
  EXPECT_EQ(target.calls.front().substr(0, 5), "enter");
  EXPECT_NE(target.calls.front().find("keys 9 allowed 3"), std::string::npos) << target.calls.front();
  EXPECT_EQ(target.calls.back(), "drop 230,30 keys 8 allowed 3");
  // The drag starts over the source window, which has no registered target, so the first feedback
  // is no effect and the last is the target's answer.
  EXPECT_EQ(source.feedback.front(), static_cast<DWORD>(DROPEFFECT_NONE)) << "nothing under the start";
  EXPECT_EQ(source.feedback.back(), static_cast<DWORD>(DROPEFFECT_COPY));
}

TEST(DragDrop, EscapeOrARefusingTargetEndsTheDragWithoutADrop) {
  RecordingTarget target;  // outlives the scene, which revokes it
  DragScene scene;
  ASSERT_EQ(RegisterDragDrop(scene.target, &target), S_OK);
  ButtonSource source;
  EmptyData data;
  // A value that no drag returns, so finding DROPEFFECT_NONE later proves that the call wrote it.
  DWORD effect = 99;

  // Queued by hand because Escape has to arrive while the button is still down; QueueDrag would
  // end with a release.
  TwlTestMouseMove(50, 50);
  TwlTestMouseButton(VK_LBUTTON, TRUE, 50, 50);
  TwlTestMouseMove(250, 50);
  TwlTestKey(VK_ESCAPE, TRUE);
  DragScene::TakeThePress();
  EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_MOVE, &effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  // The move to 250,50 had entered the target, so cancelling owes it a leave.
  EXPECT_EQ(target.calls.back(), "leave");
  // Lets go of the key and the button and empties the queue, or the second drag would begin with
  // both still held.
  TwlTestKey(VK_ESCAPE, FALSE);
  TwlTestMouseButton(VK_LBUTTON, FALSE, 250, 50);
  Pump();

  target.calls.clear();
  target.answer = DROPEFFECT_NONE;
  DragScene::QueueDrag({50, 50}, {300, 100});
  DragScene::TakeThePress();
  // This time the button is released over the target, but the target's last answer was no effect,
  // so the result is a cancel and not a drop.
  EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_MOVE, &effect), DRAGDROP_S_CANCEL);
  EXPECT_EQ(target.calls.back(), "leave") << "a target that refused is not dropped on";
  EXPECT_EQ(DoDragDrop(nullptr, &source, DROPEFFECT_MOVE, &effect), E_INVALIDARG);
}

TEST(DragDrop, ShellDropsAndUrlsReachARegisteredTargetAsData) {
  RecordingTarget target;  // outlives the scene, which revokes it
  DragScene scene;
  ASSERT_EQ(RegisterDragDrop(scene.target, &target), S_OK);
  const char* paths[] = {"/m/a.wav", "/m/My Dir"};
  ASSERT_TRUE(TwlTestDropFiles(30 + 200, 30, paths, 2)) << "over the child, its parent's target";
  Pump();
  // Exactly two calls, enter and drop: a shell drop comes in one go, with no moves between them.
  ASSERT_EQ(target.calls.size(), 2u);
  // Keys are 0 because no button or key is held in this process, and all three effects, copy, move
  // and link, are allowed.
  EXPECT_EQ(target.calls[0], "enter 230,30 keys 0 allowed 7");
  EXPECT_EQ(target.droppedFiles, (std::vector<std::string>{"/m/a.wav", "/m/My Dir"}));
  EXPECT_TRUE(Recorder::Get().Of(WM_DROPFILES).empty()) << "no WM_DROPFILES besides";

  ASSERT_TRUE(TwlTestDropUrl(300, 100, "http://example.invalid/x.ogg"));
  Pump();
  EXPECT_EQ(target.droppedUrl, "http://example.invalid/x.ogg");
  // This window only has WS_EX_ACCEPTFILES, which covers files. There is no such message for a
  // URL, so it has nowhere to go.
  EXPECT_FALSE(TwlTestDropUrl(550, 50, "http://example.invalid/x.ogg")) << "a window without a target";
  ASSERT_TRUE(TwlTestDropFiles(550, 50, paths, 2)) << "which keeps WM_DROPFILES";
  Pump();
  EXPECT_EQ(Recorder::Get().Of(WM_DROPFILES).size(), 1u);

  target.answer = DROPEFFECT_NONE;
  target.calls.clear();
  // The drop still reports success although the target refuses it; the refusal shows only in the
  // calls, which end with a leave.
  ASSERT_TRUE(TwlTestDropFiles(300, 100, paths, 2));
  Pump();
  EXPECT_EQ(target.calls.back(), "leave") << "refused at the entry, never dropped";
}

TEST(DragDrop, FileBlocksAreReadWithinTheirSize) {
  const std::vector<BYTE> ansi = {'/', 'a', 0, '/', 'b', 'c', 0, 0};
  const std::vector<BYTE> wide = {'/', 0, 'x', 0, 0xAC, 0x20, 0, 0, 0, 0};  // "/x€"
  const std::vector<BYTE> unpaired = {'/', 0, 0x00, 0xD8, 0, 0, '/', 0, 'y', 0, 0, 0};
  const struct {
    const char* behaviour;
    std::vector<BYTE> block;
    std::vector<std::string> names;
  } cases[] = {
      {"8-bit names", DropFilesBlock(false, ansi), {"/a", "/bc"}},
      {"wide names", DropFilesBlock(true, wide), {"/x\xE2\x82\xAC"}},
      {"a wide name that is no UTF-16 is empty", DropFilesBlock(true, unpaired), {"", "/y"}},
      {"a name cut by the block's end", DropFilesBlock(false, {'/', 'a', 'b'}), {"/ab"}},
      {"names past the block", DropFilesBlock(false, ansi, 4096), {}},
  };
  // A bad name gives an empty entry rather than being skipped, so the names after it keep their
  // index. A name without a terminator ends with the block, and an offset of 4096, far beyond
  // these few bytes, gives no names at all.
  for (const auto& c : cases) EXPECT_EQ(NamesOf(c.block), c.names) << c.behaviour;
  // Allocated directly, because DropFilesBlock puts a full header into each block it makes.
  HGLOBAL tiny = GlobalAlloc(GMEM_MOVEABLE, 8);
  EXPECT_EQ(DragQueryFileA(reinterpret_cast<HDROP>(tiny), 0xFFFFFFFF, nullptr, 0), 0u) << "shorter than its header";
  GlobalFree(tiny);
}
