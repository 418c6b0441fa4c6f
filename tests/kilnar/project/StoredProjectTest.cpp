// The stored form of a CD project: a whole project written and read back
// byte for byte, records of unknown types, and damaged records that must
// fail their load without crashing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "kilnar/KilnarTestTool.h"
#include "kilnar/app/AudioFileTrack.h"
#include "kilnar/app/AutorunFileNode.h"
#include "kilnar/app/FileNode.h"
#include "kilnar/app/ImageFileTrack.h"
#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/ProjectDoc.h"
#include "kilnar/recorder/streams/CwStream.h"
#include "support/TestPaths.h"

namespace {

using kilnartest::Quoted;

// Makes 0.1 seconds of a 16-bit sine tone with sox. The file stays in the sandbox under its name,
// so a later step can use it again by path. A failing sox marks the test as failed, but the path
// is returned all the same.
std::string MakeWave(const std::string& name, int channels, int rate) {
  const std::string path = twltest::SandboxDir() + "/" + name;
  const std::string command = "sox -n -b 16 -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " " +
                              Quoted(path) + " synth 0.1 sine 440 2>&1";
  std::string output;
  EXPECT_EQ(twltest::RunCommand(command, &output), 0) << output;
  return path;
}

// The stream is opened with false for writing, where LoadFrom passes true for reading. It is
// closed before the return so that the caller can read the whole file at once.
bool SaveTo(const Node& node, const std::string& path) {
  CwStream stream(path.c_str(), false);
  const bool saved = node.Save(stream);
  stream.Close();
  return saved;
}

// Reads one record with everything below it; the type in its head decides which node is made. Null
// means the load failed, and the tests of damaged records rely on that.
std::unique_ptr<Node> LoadFrom(const std::string& path) {
  CwStream stream(path.c_str(), true);
  return Node::LoadChild(stream);
}

// AddChild takes its pointer by reference to a unique_ptr<Node>, which a unique_ptr to a derived
// class does not match. This hands the node over to a pointer of the base type first.
template <class T>
std::unique_ptr<Node> Owned(std::unique_ptr<T> node) {
  return std::unique_ptr<Node>(std::move(node));
}

// A project of an ISO track with a small tree, an audio and an image track.
std::unique_ptr<ProjectDoc> MakeProject(const std::string& folder) {
  twltest::WriteFile(folder + "/one.txt", "one");
  std::filesystem::create_directories(folder + "/Sub");
  twltest::WriteFile(folder + "/Sub/Zwei.txt", "zwei zwei");
  auto project = std::make_unique<ProjectDoc>();
  project->SetName("Stored");

  auto iso = std::make_unique<IsoTrack>();
  iso->GetTexts().label = "MY LABEL";
  iso->GetTexts().publisher = "Publisher";
  // Values other than the defaults in the reserved fields show whether they survive being stored.
  iso->GetTexts().reserved = "kept";
  iso->GetReservedSettings().first = 77;
  iso->SetAutorunTexts("START.EXE", "MAIN.ICO");
  auto root = std::make_unique<FileNode>(folder);
  // The track takes over the root in AddChild, so this plain pointer is how the tree is reached
  // afterwards. It is valid only as long as the track keeps the node.
  FileNode* rootNode = root.get();
  std::unique_ptr<Node> rootAsNode = std::move(root);
  EXPECT_TRUE(iso->AddChild(rootAsNode));
  uint16_t counter = 0;
  // The scan has to come before RemapNames, which works on the tree the scan has filled.
  rootNode->ScanFromDisk(counter, false, nullptr);
  iso->RemapNames(rootNode);
  auto autorun = std::make_unique<AutorunFileNode>();
  std::unique_ptr<Node> autorunNode = std::move(autorun);
  rootNode->AddChildChecked(autorunNode, false);
  std::unique_ptr<Node> isoNode = std::move(iso);
  EXPECT_TRUE(project->AddChild(isoNode));

  auto audio = std::make_unique<AudioFileTrack>();
  audio->SetSourceFile(MakeWave("stereo.wav", 2, 44100));
  std::unique_ptr<Node> audioNode = std::move(audio);
  EXPECT_TRUE(project->AddChild(audioNode));

  auto image = std::make_unique<ImageFileTrack>();
  image->SetName(folder + "/one.txt");
  std::unique_ptr<Node> imageNode = std::move(image);
  EXPECT_TRUE(project->AddChild(imageNode));
  return project;
}

TEST(StoredProjectTest, AProjectRoundTripsByteForByte) {
  const std::string folder = twltest::MakeTempDir("tree");
  const auto project = MakeProject(folder);
  const std::string first = twltest::SandboxDir() + "/first.prj";
  const std::string second = twltest::SandboxDir() + "/second.prj";
  ASSERT_TRUE(SaveTo(*project, first));
  const std::unique_ptr<Node> loaded = LoadFrom(first);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->GetType(), kTypeProjectDoc);
  EXPECT_EQ(loaded->GetName(), "Stored");
  ASSERT_EQ(loaded->GetCount(), 3u);

  auto* iso = dynamic_cast<IsoTrack*>(loaded->GetChild(0));
  ASSERT_TRUE(iso);
  EXPECT_EQ(iso->GetTexts().label, "MY LABEL");
  EXPECT_EQ(iso->GetTexts().reserved, "kept");
  EXPECT_EQ(iso->GetReservedSettings().first, 77);
  EXPECT_EQ(iso->GetAutorunOpen(), "START.EXE");
  // Loading fills the track in, but must not leave it marked as changed.
  EXPECT_FALSE(iso->IsModified());
  const FileNode* root = iso->GetRoot();
  ASSERT_TRUE(root);
  // The generated AUTORUN.INF is made again, not stored.
  ASSERT_EQ(root->GetCount(), 2u);
  // The folder Sub comes first; one.txt is the other of the two children.
  const auto* sub = static_cast<const FileNode*>(root->GetChild(0));
  EXPECT_TRUE(sub->IsFolder());
  ASSERT_EQ(sub->GetCount(), 1u);
  const auto* two = static_cast<const FileNode*>(sub->GetChild(0));
  EXPECT_EQ(two->GetSize(), 9u);
  EXPECT_EQ(two->GetSourcePath(), folder + "/Sub/Zwei.txt");
  EXPECT_EQ(two->GetNames().GetJolietText(), "Zwei.txt");
  // Parent links have to be set up again by the load.
  EXPECT_EQ(two->GetParent(), sub);

  EXPECT_EQ(loaded->GetChild(1)->GetName(), "stereo.wav");
  // Positions count from 0, so the second track has position 1.
  EXPECT_EQ(static_cast<const PrjElement*>(loaded->GetChild(1))->GetPosition(), 1);
  EXPECT_EQ(static_cast<const PrjElement*>(loaded->GetChild(2))->GetNameText(), folder + "/one.txt");

  // Saving the loaded project again covers fields not checked one by one above: a stored value
  // that the load changed would show as a different byte.
  ASSERT_TRUE(SaveTo(*loaded, second));
  EXPECT_EQ(twltest::ReadFile(second), twltest::ReadFile(first));
}

// A record's head: type, zero byte, child count.
std::string Head(uint32_t type, uint32_t children) {
  std::string bytes(9, '\0');
  // Both numbers are stored lowest byte first, the type at bytes 0 to 3 and the count at 5 to 8.
  // Type 1008 is 0x3F0 and becomes F0 03 00 00.
  for (int i = 0; i < 4; ++i) {
    bytes[static_cast<size_t>(i)] = static_cast<char>(type >> (8 * i));
    bytes[static_cast<size_t>(5 + i)] = static_cast<char>(children >> (8 * i));
  }
  return bytes;
}

TEST(StoredProjectTest, AChildOfAnUnknownTypeFailsItsParentsLoadWithTheText) {
  const std::string path = twltest::SandboxDir() + "/unknown.prj";
  // The 40 zero bytes keep the file from ending right after the child's head, so that the type is
  // what stops the load.
  twltest::WriteFile(path, Head(kTypeProjectDoc, 1) + Head(1008, 0) + std::string(40, '\0'));
  testing::internal::CaptureStdout();
  const std::unique_ptr<Node> loaded = LoadFrom(path);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(loaded);
  EXPECT_EQ(printed, "The project holds an element of unknown type 1008.\n");
}

TEST(StoredProjectTest, DamagedRecordsFailTheirLoad) {
  const std::string folder = twltest::MakeTempDir("damaged");
  const auto project = MakeProject(folder);
  const std::string good = folder + "/good.prj";
  ASSERT_TRUE(SaveTo(*project, good));
  const std::string bytes = twltest::ReadFile(good);
  std::string nested;
  // 200 heads of 9 bytes, each announcing one child, so every level leads into the next; the file
  // ends after the last.
  for (int i = 0; i < 200; ++i) nested += Head(kTypeFileNode, 1);
  // FF 7F is the length 0x7FFF, lowest byte first, and all 32767 characters do follow.
  std::string longText = Head(kTypeImageFileTrack, 0) + std::string("\xFF\x7F", 2) + std::string(0x7FFF, 'n');
  const struct {
    const char* behaviour;
    std::string bytes;
  } cases[] = {
      {"cut in the middle", bytes.substr(0, bytes.size() / 2)},
      {"cut by one byte", bytes.substr(0, bytes.size() - 1)},
      {"more children than bytes", Head(kTypeProjectDoc, 0xFFFFFFFF) + std::string(64, '\0')},
      {"a name longer than its field", longText},
      {"200 folders nested", nested},
      {"a project inside a file node", Head(kTypeFileNode, 1) + Head(kTypeProjectDoc, 0) + std::string(64, '\0')},
      {"a second ISO track", Head(kTypeProjectDoc, 2) + bytes.substr(9)},
  };
  for (const auto& c : cases) {
    const std::string path = folder + "/case.prj";
    twltest::WriteFile(path, c.bytes);
    // Keeps the load's messages out of the test output. googletest allows one capture of stdout at
    // a time, so it must be ended in every round.
    testing::internal::CaptureStdout();
    const bool loaded = LoadFrom(path) != nullptr;
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(loaded) << c.behaviour;
  }
}

std::string StoredText(const std::string& text) {
  // A two-byte length, lowest byte first, then the text without a closing zero: "shown" becomes 05
  // 00 and five characters. Lengths above 65535 do not fit. The braces matter: with parentheses,
  // two chars would mean a count and a fill character.
  return std::string{static_cast<char>(text.size() & 0xFF), static_cast<char>(text.size() >> 8)} + text;
}

// An audio track as a stored project names it, whatever its file holds.
std::unique_ptr<Node> StoredAudioTrack(const std::string& path) {
  const std::string record = twltest::SandboxDir() + "/audio.rec";
  // The record holds the path and then the shown name. Loading it goes round SetSourceFile, which
  // would turn down a mono file. The record file can be overwritten by the next call, as the node
  // has been read by then.
  twltest::WriteFile(record, Head(kTypeAudioFileTrack, 0) + StoredText(path) + StoredText("shown"));
  return LoadFrom(record);
}

TEST(StoredProjectTest, AudioTracksMustBeCdAudio) {
  ProjectDoc project;
  const struct {
    const char* behaviour;
    std::string path;
    bool accepted;
  } cases[] = {
      {"mono", MakeWave("mono.wav", 1, 44100), false},
      {"48 kHz", MakeWave("fast.wav", 2, 48000), false},
      {"stereo 44.1 kHz 16-bit", MakeWave("cd.wav", 2, 44100), true},
      {"a file not made yet", twltest::SandboxDir() + "/later.wav", true},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Node> node = StoredAudioTrack(c.path);
    // The load itself takes any of these files; it is AddChild that looks at the format. A file
    // that is not there yet is let through.
    ASSERT_TRUE(node) << c.behaviour;
    EXPECT_EQ(project.AddChild(node), c.accepted) << c.behaviour;
  }
  AudioFileTrack chosen;
  // SetSourceFile checks too, and a refused file leaves the name as it was. Both files were made
  // by the table above.
  chosen.SetSourceFile(twltest::SandboxDir() + "/mono.wav");
  EXPECT_EQ(chosen.GetName(), "<Noname>") << "a mono file is not taken";
  chosen.SetSourceFile(twltest::SandboxDir() + "/cd.wav");
  EXPECT_EQ(chosen.GetName(), "cd.wav");
}

TEST(StoredProjectTest, TheTotalLengthCountsAPregapBeforeEachLaterTrack) {
  ProjectDoc project;
  EXPECT_EQ(project.GetTotalLength(), 0u);
  for (uint32_t blocks : {1000u, 2000u, 3000u}) {
    const std::string path = twltest::SandboxDir() + "/image" + std::to_string(blocks);
    twltest::WriteFile(path, "");
    // Grows the empty file to its full size without writing the data: 1000 blocks are 2,048,000
    // bytes.
    std::filesystem::resize_file(path, blocks * 2048ull);
    auto image = std::make_unique<ImageFileTrack>();
    image->SetName(path);
    std::unique_ptr<Node> node = Owned(std::move(image));
    ASSERT_TRUE(project.AddChild(node));
  }
  // 1000 + 2000 + 3000 = 6000 blocks, and 150 more before the second and the third track. The
  // first track adds no pregap.
  EXPECT_EQ(project.GetTotalLength(), 6300u);
}

TEST(StoredProjectTest, AudioLengthsAndNames) {
  AudioFileTrack audio;
  EXPECT_EQ(audio.GetName(), "<Noname>");
  ImageFileTrack image;
  EXPECT_EQ(image.GetName(), "<Unbenannt>");
  // A CD audio block has 2352 bytes, and one byte more already counts as a second block. The files
  // are plain letters without a wave header, so the length comes from the file's size alone. The
  // tracks are never added to a project, where their format would be checked.
  for (const auto& [bytes, blocks] : {std::pair{2352u, 1u}, std::pair{2353u, 2u}}) {
    const std::string path = twltest::SandboxDir() + "/audio" + std::to_string(bytes) + ".wav";
    twltest::WriteFile(path, std::string(bytes, 'a'));
    std::unique_ptr<Node> track = StoredAudioTrack(path);
    ASSERT_TRUE(track);
    EXPECT_EQ(static_cast<AudioFileTrack*>(track.get())->GetLength(), blocks) << bytes;
  }
}

}  // namespace
