// The CD file tree in process: sorted insertion and the sort orders, paths
// inside the CD, renaming refused for a sibling's name, lookups in folders
// that hold folders and files, scanning, refreshing, listing, checks of the
// sources and the generated AUTORUN.INF, children cleared away and the
// question of three values.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kilnar/app/AutorunFileNode.h"
#include "kilnar/app/FileNode.h"
#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/TreeMessages.h"
#include "kilnar/KilnarTestTool.h"

namespace {

// A file or folder node whose source need not exist.
std::unique_ptr<Node> Made(const std::string& name, bool isFolder = false, uint32_t size = 0) {
  // Given the kind and size, the constructor does not need the source on disk; the one that takes
  // a path alone looks it up and reports a missing one.
  return std::make_unique<FileNode>("/src/" + name, isFolder, size);
}

// Adds a made-up child and returns it, or null when the folder refuses it. The raw pointer is
// taken first because AddChild empties the unique_ptr on success; a refused node is still held
// here and is destroyed on return.
FileNode* Add(FileNode& folder, const std::string& name, bool isFolder = false, uint32_t size = 0) {
  std::unique_ptr<Node> node = Made(name, isFolder, size);
  Node* raw = node.get();
  return folder.AddChild(node) ? static_cast<FileNode*>(raw) : nullptr;
}

// The ISO names of the direct children in the folder's order, with a blank between them. Names
// further down are not included, so a test sees one level at a time.
std::string IsoNames(const FileNode& folder) {
  std::string names;
  for (size_t i = 0; i < folder.GetCount(); ++i) {
    if (!names.empty()) names += ' ';
    names += static_cast<const FileNode*>(folder.GetChild(i))->GetIsoName();
  }
  return names;
}

// A track of a name mode with an empty root folder.
FileNode* RootOf(IsoTrack& track, int mode) {
  // Set while the track is still empty, so there are no names to remap. A later test relies on the
  // track not being marked as changed by this setup.
  track.SetNameMode(mode);
  auto root = std::make_unique<FileNode>();
  FileNode* raw = root.get();
  std::unique_ptr<Node> node = std::move(root);
  track.AddChild(node);
  // The track owns the root from here on, so the pointer holds only as long as the track lives.
  return raw;
}

TEST(FileTreeTest, OrderOneRefusesANameEqualButForCase) {
  // No order is set, so this also shows that a new folder starts with order 1.
  FileNode folder;
  ASSERT_NE(Add(folder, "a.mp3"), nullptr);
  std::unique_ptr<Node> second = Made("A.MP3");
  EXPECT_FALSE(folder.AddChild(second));
  EXPECT_NE(second, nullptr) << "a refused node stays with the caller";
  EXPECT_EQ(folder.GetCount(), 1u);
}

TEST(FileTreeTest, OrderSixteenIsTheImagesByteOrder) {
  FileNode folder;
  // The order must be set before the children are added: under order 1, B would be refused beside
  // b. By bytes they are different names, 0x42 and 0x62.
  folder.SetSortOrder(kSortByBytes);
  Add(folder, "b");
  Add(folder, "A");
  Add(folder, "B");
  EXPECT_EQ(IsoNames(folder), "A B b");

  FileNode mixed;
  mixed.SetSortOrder(kSortByBytes);
  Add(mixed, "B", true);
  Add(mixed, "A");
  EXPECT_EQ(IsoNames(mixed), "A B") << "a file A before a folder B";
  // Changing the order sorts the children already there at once; nothing is added in between.
  mixed.SetSortOrder(kSortByName);
  EXPECT_EQ(IsoNames(mixed), "B A") << "order 1 puts folders first";
}

TEST(FileTreeTest, PathsInsideTheCd) {
  for (int mode : {1, 5}) {
    IsoTrack track;
    FileNode* root = RootOf(track, mode);
    FileNode* x = Add(*root, "X");
    FileNode* d = Add(*root, "D", true);
    FileNode* y = Add(*d, "Y");
    // The root adds neither a name nor a separator, so a child's path starts with its own name and
    // only deeper levels get a backslash.
    EXPECT_EQ(root->GetPath(), "") << mode;
    EXPECT_EQ(x->GetPath(), "X") << mode;
    EXPECT_EQ(y->GetPath(), "D\\Y") << mode;
  }
  FileNode alone;
  EXPECT_EQ(alone.GetPath(), "") << "a node without a parent folder";
}

TEST(FileTreeTest, EmptyFolderNodeStaysEmptyAfterAScan) {
  FileNode folder;
  uint16_t counter = 0;
  // A folder without a source path has nothing to scan. That counts as success, and the missing
  // progress callback is accepted.
  EXPECT_TRUE(folder.ScanFromDisk(counter, true, nullptr));
  EXPECT_EQ(folder.GetCount(), 0u);
  EXPECT_EQ(counter, 0u);
  EXPECT_TRUE(folder.IsFolder());
  EXPECT_FALSE(folder.HasSubfolders());
}

TEST(FileTreeTest, RenamingToASiblingsNameIsRefusedWithItsText) {
  IsoTrack track;
  FileNode* root = RootOf(track, 1);
  FileNode* first = Add(*root, "ONE.MP3");
  Add(*root, "TWO.MP3");
  // Kept to show that a refused rename leaves the track's date alone as well as the names.
  const uint32_t dateBefore = track.GetDate().GetValue();
  testing::internal::CaptureStdout();
  first->SetName("two.mp3");
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string text = TreeMessage("ERROR", "ERR_FILENODE_NAME_EXIST", {"two.mp3"});
  // An absent message file would otherwise go unnoticed, since the printed text and the expected
  // one could both be empty and still agree.
  ASSERT_FALSE(text.empty()) << "MSG/TREE.MSG beside the test program";
  EXPECT_NE(text.find("two.mp3"), std::string::npos) << text;
  EXPECT_EQ(printed, text + "\n");
  EXPECT_EQ(IsoNames(*root), "ONE.MP3 TWO.MP3") << "nothing changes";
  EXPECT_EQ(track.GetDate().GetValue(), dateBefore);

  // ZERO sorts after TWO, so the first child has to move to index 1. The lookup below finds it
  // there in the other case.
  first->SetName("ZERO.MP3");
  EXPECT_EQ(IsoNames(*root), "TWO.MP3 ZERO.MP3") << "a renamed node moves to its place";
  EXPECT_EQ(root->FindChildByIsoName("zero.mp3"), 1);
}

TEST(FileTreeTest, AddingAJolietNameTwiceUnderModeFiveIsRefused) {
  IsoTrack track;
  FileNode* root = RootOf(track, 5);
  std::unique_ptr<Node> first = Made("Song.mp3");
  EXPECT_TRUE(root->AddChildChecked(first, true));
  // The Joliet names differ only in case, and that is enough for a refusal in mode 5.
  std::unique_ptr<Node> second = Made("SONG.MP3");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(root->AddChildChecked(second, true));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), TreeMessage("ERROR", "ERR_FILENODE_NAME_EXIST", {"SONG.MP3"}) + "\n");
  EXPECT_EQ(IsoNames(*root), "SONG.MP3") << "remapped by the track's mode";
  EXPECT_TRUE(track.IsModified());
}

namespace {

// `prefix` and the number, then `suffix`, appended piece by piece: a
// literal + a temporary string makes GCC 12 warn of a false overlap in
// optimised builds.
std::string NumberedTreeName(char prefix, int number, const char* suffix = "") {
  std::string name(1, prefix);
  name += std::to_string(number);
  name += suffix;
  return name;
}

}  // namespace

// Fifty folders F0 to F49 share one folder with fifty files f0.mp3 to f49.mp3. Folders come first,
// so the list as a whole is not in name order, and a lookup that took it for one sorted run would
// miss entries.
TEST(FileTreeTest, FilesAreFoundAmongFoldersAndFiles) {
  FileNode folder;
  for (int i = 0; i < 50; ++i) {
    Add(folder, NumberedTreeName('F', i), true);
    Add(folder, NumberedTreeName('f', i, ".mp3"));
  }
  // F7 and f7.mp3 are different names, so none of the hundred is refused.
  ASSERT_EQ(folder.GetCount(), 100u);
  for (int i = 0; i < 50; ++i) {
    // Both lookups use the case opposite to the one the child was added with.
    const long file = folder.FindChildByIsoName(NumberedTreeName('F', i, ".MP3"));
    // A name that is not found gives -1, which would become a huge index in the cast below, so the
    // test has to stop here.
    ASSERT_GE(file, 0) << i;
    EXPECT_FALSE(static_cast<FileNode*>(folder.GetChild(static_cast<size_t>(file)))->IsFolder());
    const long sub = folder.FindChildByIsoName(NumberedTreeName('f', i));
    ASSERT_GE(sub, 0) << i;
    EXPECT_TRUE(static_cast<FileNode*>(folder.GetChild(static_cast<size_t>(sub)))->IsFolder());
  }
  EXPECT_EQ(folder.FindChildByIsoName("F50.MP3"), -1);
  // The loop has already found f7.mp3, so the two lookups cannot agree merely by both giving -1.
  EXPECT_EQ(folder.FindChildByJolietName(u"F7.MP3"), folder.FindChildByIsoName("f7.mp3"));
}

TEST(FileTreeTest, RemovingAChildHandsItBackAndMarksTheTrackChanged) {
  IsoTrack track;
  FileNode* root = RootOf(track, 5);
  FileNode* child = Add(*root, "A.MP3");
  EXPECT_FALSE(track.IsModified()) << "the mode stayed, nothing was remapped";
  // Ownership returns to the caller with the parent link cleared. Because back keeps the node
  // alive, child is still a valid pointer for the second, fruitless removal at the end.
  std::unique_ptr<Node> back = root->RemoveChild(child);
  EXPECT_EQ(back.get(), child);
  EXPECT_EQ(back->GetParent(), nullptr);
  EXPECT_EQ(root->GetCount(), 0u);
  EXPECT_TRUE(track.IsModified());
  EXPECT_EQ(root->RemoveChild(child), nullptr) << "no longer a child";
}

TEST(FileTreeTest, ClearingTheChildrenHandsThemAllBackParentless) {
  FileNode folder;
  FileNode* first = Add(folder, "b.mp3");
  FileNode* second = Add(folder, "a.mp3");
  // The children come back in sorted order, not in the order they were added: a.mp3 before b.mp3.
  std::vector<std::unique_ptr<Node>> children = folder.ClearChildren();
  EXPECT_EQ(folder.GetCount(), 0u);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].get(), second) << "in the folder's order";
  EXPECT_EQ(children[1].get(), first);
  for (const auto& child : children) EXPECT_EQ(child->GetParent(), nullptr);
  // AddChild needs a unique_ptr it can empty, so the child is moved out of the vector first. With
  // its parent cleared, it is accepted like a new node.
  std::unique_ptr<Node> again = std::move(children[1]);
  EXPECT_TRUE(folder.AddChild(again)) << "a cleared child can be added anew";
}

TEST(FileTreeTest, TheThreeValueQuestionIsDeclinedByIsoTracksAndAcceptedByAutorunFiles) {
  IsoTrack track;
  const Track& anyTrack = track;
  AutorunFileNode autorun;
  // The lowest values and the highest one show that the answer depends on the kind of object and
  // not on what is asked.
  for (const uint32_t value : {0u, 1u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(anyTrack.Query(value, value, value));
    EXPECT_TRUE(autorun.Query(value, value, value));
  }
}

TEST(FileTreeTest, ScanRefreshAndListing) {
  const std::string folder = twltest::MakeTempDir("scan");
  twltest::WriteFile(folder + "/song.mp3", "12345");
  twltest::WriteFile(folder + "/.hidden", "1");
  ASSERT_EQ(mkdir((folder + "/Sub").c_str(), 0755), 0);
  twltest::WriteFile(folder + "/Sub/in.txt", "12");
  IsoTrack track;
  track.SetNameMode(1);
  // The path alone is given, so the node reads its kind from the disk. The folder must therefore
  // exist before this line.
  auto made = std::make_unique<FileNode>(folder);
  FileNode* root = made.get();
  std::unique_ptr<Node> node = std::move(made);
  ASSERT_TRUE(track.AddChild(node));
  uint16_t folders = 0;
  // Starts below any progress value, so the check after the scan proves that the callback ran.
  int lastProgress = -1;
  EXPECT_TRUE(root->ScanFromDisk(folders, true, [&](int value) { lastProgress = value; }));
  // Only Sub is counted; the scanned folder itself is not.
  EXPECT_EQ(folders, 1u);
  EXPECT_GE(lastProgress, 0);
  // The folder comes first, then the files, with the dot sorting before s. The names keep their
  // own case although the track is in mode 1, so scanning alone does not map them. Sub's in.txt
  // lies one level down and does not appear.
  EXPECT_EQ(IsoNames(*root), "Sub .hidden song.mp3");
  auto* hidden = static_cast<FileNode*>(root->GetChild(1));
  EXPECT_TRUE(hidden->IsHidden());
  auto* song = static_cast<FileNode*>(root->GetChild(2));
  EXPECT_EQ(song->GetSize(), 5u);
  EXPECT_TRUE(song->CanOpen());

  std::FILE* listing = std::tmpfile();
  song->Print(listing);
  root->GetChild(0)->Print(listing);
  std::rewind(listing);
  // Zeroed and read one byte short, so the text stays terminated; the comparison uses the count
  // that was read.
  char text[256] = {};
  const size_t read = std::fread(text, 1, sizeof text - 1, listing);
  std::fclose(listing);
  // Size and <DIR> share a column ten characters wide, aligned to the right: nine blanks before 5,
  // five before <DIR>. The date, a tab and a single blank end the line.
  const std::string expected = std::string("song.mp3\t         5\t") + song->GetTime().ToText() + "\t \n" + "Sub\t     <DIR>\t" +
                               static_cast<FileNode*>(root->GetChild(0))->GetTime().ToText() + "\t \n";
  EXPECT_EQ(std::string(text, read), expected);

  // The file grows from 5 to 7 bytes. Refresh updates the nodes in place, so the song pointer
  // taken after the scan remains good.
  twltest::WriteFile(folder + "/song.mp3", "1234567");
  EXPECT_TRUE(root->Refresh());
  EXPECT_EQ(song->GetSize(), 7u);
  ASSERT_EQ(unlink((folder + "/song.mp3").c_str()), 0);
  testing::internal::CaptureStdout();
  // A vanished source makes Refresh return false and print its text, but the node stays in the
  // tree with size 0, which the checks below depend on.
  EXPECT_FALSE(root->Refresh());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            TreeMessage("ERROR", "ERR_FILENODE_WRONG_REFERENCE", {folder + "/song.mp3"}) + "\n");
  EXPECT_EQ(song->GetSize(), 0u);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(song->CanOpen());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            TreeMessage("ERROR", "ERR_FILENODE_CANNOT_OPEN", {folder + "/song.mp3"}) + "\n");
  bool cancel = false;
  // Every file of the tree, not only each folder's first child (Sub\in.txt).
  try {
    // Sub and .hidden are readable and come first, so the walk has to pass them to reach song.mp3.
    // A problem is reported by an exception that carries the path and the system's error code;
    // reaching the next line means it was missed.
    root->CheckReadable(cancel);
    ADD_FAILURE() << "the missing song.mp3 after the first child is not found";
  } catch (const SourceNotReadable& error) {
    EXPECT_EQ(std::string(error.what()), folder + "/song.mp3");
    EXPECT_EQ(error.GetCode(), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  }
  try {
    song->CheckReadable(cancel);
    ADD_FAILURE() << "a missing source is not readable";
  } catch (const SourceNotReadable& error) {
    EXPECT_EQ(std::string(error.what()), folder + "/song.mp3");
  }
  // The source is still missing, yet the cancelled check returns false and does not throw, so a
  // caller can tell a cancel from an unreadable file.
  cancel = true;
  EXPECT_FALSE(song->CheckReadable(cancel)) << "a cancelled check ends at once";
}

// A named pipe or a device is no file to copy: a read of one would wait for
// ever or never end. Neither check opens it; both refuse it as the system
// refuses to read a file (access denied), wherever it lies in the tree.
TEST(FileTreeTest, PipesAndDevicesAreNotReadableSources) {
  const std::string folder = twltest::MakeTempDir("devices");
  ASSERT_EQ(mkfifo((folder + "/pipe.mp3").c_str(), 0644), 0);
  // The link itself is an ordinary entry, so the check has to judge what it points to.
  ASSERT_EQ(symlink("/dev/zero", (folder + "/zero.mp3").c_str()), 0);
  twltest::WriteFile(folder + "/good.mp3", "12345");
  for (const char* name : {"pipe.mp3", "zero.mp3"}) {
    SCOPED_TRACE(name);
    const std::string path = folder + "/" + name;
    IsoTrack track;
    auto made = std::make_unique<FileNode>();
    FileNode* root = made.get();
    std::unique_ptr<Node> node = std::move(made);
    ASSERT_TRUE(track.AddChild(node));
    // Sub is not made on disk. The exception expected below names the file, so the walk must not
    // stop at the folder's own source.
    std::unique_ptr<Node> sub = std::make_unique<FileNode>(folder + "/Sub", true, 0);
    auto* subFolder = static_cast<FileNode*>(sub.get());
    ASSERT_TRUE(root->AddChild(sub));
    // A readable file that sorts before both bad names, so the refused one is the second child,
    // one level below the root.
    std::unique_ptr<Node> good = std::make_unique<FileNode>(folder + "/good.mp3", false, 5);
    ASSERT_TRUE(subFolder->AddChild(good));
    // The node claims to be a file of 5 bytes, so its own fields give no hint; only a look at the
    // source can refuse it.
    std::unique_ptr<Node> bad = std::make_unique<FileNode>(path, false, 5);
    auto* badNode = static_cast<FileNode*>(bad.get());
    ASSERT_TRUE(subFolder->AddChild(bad));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(badNode->CanOpen());
    // Fetched before the captured output is read, because that works with files and could replace
    // the error code.
    const DWORD code = GetLastError();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), TreeMessage("ERROR", "ERR_FILENODE_CANNOT_OPEN", {path}) + "\n");
    EXPECT_EQ(code, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    bool cancel = false;
    try {
      root->CheckReadable(cancel);
      ADD_FAILURE() << "not refused";
    } catch (const SourceNotReadable& error) {
      EXPECT_EQ(std::string(error.what()), path);
      EXPECT_EQ(error.GetCode(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
    }
  }
}

TEST(FileTreeTest, MissingSourceBecomesAnEmptyFolderWithItsText) {
  const std::string missing = twltest::SandboxDir() + "/gone.mp3";
  testing::internal::CaptureStdout();
  // With the path alone, the constructor has to find out the kind itself. It prints its text and
  // goes on, so a caller gets a usable node and no exception.
  FileNode node(missing);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            TreeMessage("ERROR", "ERR_FILENODE_WRONG_REFERENCE", {missing}) + "\n");
  EXPECT_TRUE(node.IsFolder());
  EXPECT_EQ(node.GetSize(), 0u);
}

TEST(FileTreeTest, ClonesCopyNamesFieldsAndChildren) {
  FileNode folder("/src/Album", true, 0);
  Add(folder, "one.mp3", false, 11);
  folder.SetExtent(99);
  // The copy is deep: the child is a new node whose parent is the clone, not the original folder.
  // The extent, set after construction, is copied too.
  std::unique_ptr<Node> copy = folder.Clone();
  auto* clone = static_cast<FileNode*>(copy.get());
  EXPECT_EQ(clone->GetSourcePath(), "/src/Album");
  EXPECT_EQ(clone->GetExtent(), 99u);
  ASSERT_EQ(clone->GetCount(), 1u);
  EXPECT_EQ(clone->GetChild(0)->GetParent(), clone);
  EXPECT_EQ(static_cast<FileNode*>(clone->GetChild(0))->GetSize(), 11u);
}

TEST(FileTreeTest, AutorunFileIsWrittenWithTheTracksTextsAndDeleted) {
  IsoTrack track;
  FileNode* root = RootOf(track, 5);
  // The constructor already writes the file, so it exists with its 11-byte header before the node
  // belongs to any track. The path is copied because it is needed after the node is gone.
  auto made = std::make_unique<AutorunFileNode>();
  AutorunFileNode* autorun = made.get();
  const std::string path = autorun->GetFilePath();
  // The expected path is built from TMPDIR, so the test environment has to set it.
  EXPECT_EQ(path, std::string(getenv("TMPDIR")) + "/AUTORUN.INF");
  EXPECT_EQ(twltest::ReadFile(path), "[AUTORUN]\r\n");
  EXPECT_EQ(autorun->GetIsoName(), "AUTORUN.INF");
  std::unique_ptr<Node> node = std::move(made);
  // The node must be in the tree before the file is made again, since RegenerateFile takes no
  // arguments and finds the texts through the track.
  ASSERT_TRUE(root->AddChild(node));
  track.SetAutorunTexts("START.EXE", "MAIN.ICO");
  EXPECT_EQ(autorun->RegenerateFile(), 42u);
  EXPECT_EQ(twltest::ReadFile(path), "[AUTORUN]\r\nopen=START.EXE\r\nicon=MAIN.ICO\r\n");
  // The node's size must follow the new file, or the tree would still carry the size of the bare
  // header.
  EXPECT_EQ(autorun->GetSize(), 42u);
  // This destroys the node, so autorun must not be used below; only the copied path is.
  root->DeleteChildren();
  EXPECT_EQ(kilnartest::FileSize(path), -1) << "the node deletes its file";
}

}  // namespace
