#include "PlayerSystemFixture.h"

#include <algorithm>
#include <chrono>

#include "foundation/errors/ThreadErrorState.h"

namespace playertest {

CanPlayAnswer Willing(DWORD priority) { return CanPlayAnswer{0, 1, 1, 0, 0, 0, 0, priority}; }

// The URL is noted before any refusal, so played holds failed attempts as well. The callback runs
// only for an accepted file.
bool TestPlayer::Play(const char* url) {
  played.push_back(url);
  if (!playResult || std::find(refusedUrls.begin(), refusedUrls.end(), url) != refusedUrls.end()) {
    SetThreadError(THREAD_ERROR_GENERAL, 0, refusal.c_str());
    return false;
  }
  if (onPlay) onPlay(*this);
  return true;
}

// The thread is joined even when the stop is going to fail, so its work is over before the answer
// is given, unless Stop runs on that very thread.
bool TestPlayer::Stop() {
  ++stops;
  JoinThread();
  if (!stopResult) SetThreadError(THREAD_ERROR_GENERAL, 0, "cannot stop");
  return stopResult;
}

void TestPlayer::RunThread(std::function<void()> work) {
  // Assigning to a std::thread that is still joinable ends the process, so earlier work is waited
  // for first.
  JoinThread();
  m_Thread = std::thread(std::move(work));
}

void TestPlayer::JoinThread() {
  // A thread can't join itself, so a call from the player's own thread returns without waiting.
  if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id()) m_Thread.join();
}

void RecordingSessions::Note(const std::string& call) {
  std::lock_guard guard(m_Lock);
  m_Calls.push_back(call);
}

std::vector<std::string> RecordingSessions::Calls() {
  std::lock_guard guard(m_Lock);
  return m_Calls;
}

bool RecordingSessions::Saw(const std::string& call) {
  // Searches a copy, so the lock is held only while copying.
  const auto calls = Calls();
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

void RecordingIdentifier::AddFileObject(FileInfoRecord* record) {
  std::lock_guard guard(m_Lock);
  added.push_back(record);
}

void RecordingIdentifier::RemoveFileObject(FileInfoRecord* record) {
  std::lock_guard guard(m_Lock);
  removed.push_back(record);
}

void RecordingIdentifier::AddToPendingList(FileInfoRecord* record) {
  std::lock_guard guard(m_Lock);
  pending.push_back(record);
}

// The busy record is given out a limited number of times: with busyAnswers at 2, two calls return
// it and the third returns null.
FileInfoRecord* RecordingIdentifier::GetCurrentObject() {
  if (busyAnswers.load() <= 0) return nullptr;
  --busyAnswers;
  return busy.load();
}

void PlayerSystemTest::SetUp() {
  userInterface.Create(
      [](void* context, UINT message, WPARAM, LPARAM) {
        auto* test = static_cast<PlayerSystemTest*>(context);
        // The notices kept are those from the first constant to the last; one numbered outside
        // that range would be dropped here.
        if (message < PLAYER_NOTICE_CURRENT_ENTRY || message > PLAYER_NOTICE_CURRENT_PLAYER) return;
        std::lock_guard guard(test->noticeLock);
        test->notices.push_back(message);
      },
      this);
  // Window, sessions and identifier are in place before Init, and the fixed seed makes shuffled
  // orders repeatable. Clearing the log last hides what the setup wrote.
  system.SetUserInterfaceWindow(userInterface.GetWindowHandle());
  system.SetSessions(&sessions);
  system.Connect({.identifier = &identifier});
  system.SeedRandom(1);
  system.Init(nullptr);
  log.Clear();
}

void PlayerSystemTest::TearDown() { system.Exit(); }

TestPlayer* PlayerSystemTest::AddPlayer(const std::string& name, CanPlayAnswer answer, const std::string& key) {
  // Without a key of its own, the player uses its name as the key.
  auto* player = new TestPlayer(name, key.empty() ? name : key, answer);
  system.AddPlayer(player);
  return player;
}

void PlayerSystemTest::AddFiles(const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const auto& name : names) paths.push_back("/m/" + name + ".mp3");
  // The pointers refer into paths, which must not change until AddUrls returns.
  std::vector<const char*> texts;
  for (const auto& path : paths) texts.push_back(path.c_str());
  system.AddUrls(nullptr, -1, texts.data(), static_cast<INT>(texts.size()));
}

void PlayerSystemTest::AddNumberedFiles(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    // Appended: "f" + a temporary string makes GCC 12 warn falsely in
    // optimised builds.
    std::string name(1, 'f');
    name += std::to_string(i);
    names.push_back(name);
  }
  AddFiles(names);
}

void PlayerSystemTest::Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool PlayerSystemTest::PumpUntil(const std::function<bool()>& condition) {
  // The limit only bounds a failing test; a condition that comes true ends the wait at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    Pump();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

std::vector<UINT> PlayerSystemTest::TakeNotices() {
  // Pumped before the lock is taken, because the window's callback takes the same lock for each
  // notice.
  Pump();
  std::lock_guard guard(noticeLock);
  std::vector<UINT> taken;
  taken.swap(notices);
  return taken;
}

std::vector<std::string> PlayerSystemTest::PlayedLog() {
  std::vector<std::string> urls;
  for (const auto& entry : log.Entries()) {
    const std::string prefix = "playing '";
    // Cuts the 9 characters of the prefix and the closing quote, so "playing 'x'" with its 11
    // characters gives the single character x.
    if (entry.text.rfind(prefix, 0) == 0) urls.push_back(entry.text.substr(prefix.size(), entry.text.size() - prefix.size() - 1));
  }
  return urls;
}

}  // namespace playertest
