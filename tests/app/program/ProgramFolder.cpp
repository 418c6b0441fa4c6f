/*
 * Sets up program folders for the tests, runs twl in them as a child process and follows that run
 * through its log, its stderr file, signals and an input pipe. A test installs a folder, starts
 * twl and gets back a pid, which is its handle on the run. Progress is seen by reading the log
 * again and again until a text turns up. The wait helpers reap the child and turn its status into
 * one number, so a pid is good for one completed wait. Settings are written from the test's own
 * process and belong before the start that is to find them.
 */
#include "ProgramFolder.h"

#include <windows.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/BuildFolders.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;

namespace programtest {

namespace {

// The old file goes first because a hard link cannot replace an existing name, and because a copy
// over an old link would write into the file it shares. Where no link can be made, as across file
// systems, the file is copied; that call throws when it fails too.
void LinkOrCopy(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::remove(to, error);
  fs::create_hard_link(from, to, error);
  if (error) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// readlink writes no terminating zero, so the string is made from the length; a failure gives an
// empty string.
std::string SelfPath() {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  return length > 0 ? std::string(self, static_cast<size_t>(length)) : std::string();
}

}  // namespace

std::string BuiltTwl() { return twltest::ProgramPath("twl"); }
std::string ThisTestProgram() { return SelfPath(); }

void InstallProgram(const std::string& folder, const std::string& binary) {
  fs::create_directories(fs::path(folder) / "PlugIns");
  LinkOrCopy(binary, fs::path(folder) / "twl");
  for (const char* library : {"libtwlwin.so", "libtwlmedia.so"})
    LinkOrCopy(twltest::ProgramPath(library), fs::path(folder) / library);
}

// `folder` must be absolute when `currentFolder` is given: the child changes folder before execv
// resolves the program's path. The child never returns from here, and leaves by _exit so that it
// does not run the test program's exit handlers or flush its copied buffers.
pid_t Start(const std::string& folder, const std::vector<std::string>& args,
            const std::vector<std::string>& environment, const std::string& currentFolder) {
  const std::string program = folder + "/twl";
  const std::string errors = folder + "/stderr.txt";
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 2);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    setenv("TWL_HEADLESS", "1", 1);
    // putenv keeps the pointer, which holds because the strings live until execv. Coming after
    // TWL_HEADLESS, an entry of the caller can replace it.
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    if (!currentFolder.empty() && chdir(currentFolder.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached when execv failed: 127 tells that apart from 126, a folder that could not be
    // entered.
    _exit(127);
  }
  return pid;
}

// A file not there yet reads as empty and is simply polled again. Text left by an earlier run
// answers at once.
bool WaitForText(const std::string& path, const std::string& text) {
  return twltest::PollUntil([&] { return Contains(ReadText(path), text); }, std::chrono::seconds(60),
                            std::chrono::milliseconds(20));
}

// An exit with 3 gives 3, an end by SIGTERM (15) gives 143. -1 means the pid could not be waited
// for, such as one already reaped.
int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

int WaitAtMost(pid_t pid, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    }
    // Not a child to wait for any more: going on would end in a SIGKILL to an id that may belong
    // to another process.
    if (ended < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  // Reaps the killed child. Its status is dropped, so a timeout gives -1 and not 137.
  waitpid(pid, &status, 0);
  return -1;
}

void PresetSetting(const char* name, unsigned long value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // unsigned long has 8 bytes on 64-bit Linux, while a REG_DWORD takes 4.
  const DWORD stored = static_cast<DWORD>(value);
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof stored);
  RegCloseKey(key);
}

std::string LogName(const std::string& folder, int instance) {
  return instance == 0 ? folder + "/Log.txt" : folder + "/Log" + std::to_string(instance) + ".txt";
}

pid_t StartUntilDone(const std::string& folder, int instance, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment, const std::string& currentFolder) {
  // The start replaces the log; an earlier run's, still there, would
  // answer at once.
  std::error_code ignored;
  fs::remove(LogName(folder, instance), ignored);
  const pid_t pid = Start(folder, args, environment, currentFolder);
  // A start that times out fails the test but still returns the pid, so the caller can end the
  // process.
  EXPECT_TRUE(WaitForText(LogName(folder, instance), kDone)) << "instance " << instance << "\n"
                                                             << ReadText(folder + "/stderr.txt");
  return pid;
}

// The pid must be positive: kill takes 0 as the caller's own process group and -1 as all processes
// it may signal.
int Stop(pid_t pid) {
  kill(pid, SIGTERM);
  return WaitAtMost(pid, 30);
}

// Plug-ins and pipe are in place before the start, which is not waited for. The caller's variables
// come last, so they win over the two set here.
ReviewedRun StartReviewed(const std::string& hint, const std::vector<std::string>& args,
                          const std::vector<std::string>& environment, const std::vector<std::string>& plugIns) {
  ReviewedRun run;
  run.folder = NewProgramFolder(hint);
  for (const std::string& plugIn : plugIns)
    fs::copy_file(plugIn, fs::path(run.folder) / "PlugIns" / fs::path(plugIn).filename(),
                  fs::copy_options::overwrite_existing);
  run.shots = twltest::MakeTempDir("shots");
  run.fifo = run.folder + "/input";
  EXPECT_EQ(mkfifo(run.fifo.c_str(), 0600), 0);
  std::vector<std::string> variables{"TWL_SNAPSHOT_DIR=" + run.shots, "TWL_INPUT=" + run.fifo};
  variables.insert(variables.end(), environment.begin(), environment.end());
  run.pid = Start(run.folder, args, variables);
  return run;
}

// With WNOHANG, 0 means still running; a child that has just ended is reaped by the same call.
KillAtExit::~KillAtExit() {
  // Already waited for: nothing of it is left (and the id may be another's).
  if (m_Pid <= 0 || waitpid(m_Pid, nullptr, WNOHANG) != 0) return;
  kill(m_Pid, SIGKILL);
  waitpid(m_Pid, nullptr, 0);
}

void InstallWavPlayer(const std::string& folder) {
  fs::copy_file(std::string(TWL_WAV_PLAYER_DIR) + "/TestWavPlayer.dll", folder + "/PlugIns/TestWavPlayer.dll",
                fs::copy_options::overwrite_existing);
}

void InstallBuiltPlugIns(const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(TWL_PLUGIN_BUILD_DIR))
    if (entry.path().extension() == ".dll")
      fs::copy_file(entry.path(), fs::path(folder) / "PlugIns" / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
}

namespace {

constexpr const char* kPictolanDataKey = "Software\\Velbrook\\Velbrook Tunewell\\PluginData\\Pictolan";

}  // namespace

void StoreDisplayTime(DWORD milliseconds) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kPictolanDataKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  // EXPECT, not ASSERT, so that a failure still reaches the closing of the key.
  EXPECT_EQ(RegSetValueExA(key, "DisplayTime", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&milliseconds),
                           sizeof milliseconds),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// Removes the whole key with whatever other values it holds; a key that is not there is no
// failure.
void ForgetDisplayTime() { RegDeleteKeyA(HKEY_CURRENT_USER, kPictolanDataKey); }

void WriteTone(const std::string& path, std::chrono::milliseconds length) {
  // 8 kHz is 8 frames a millisecond: 1000 ms give 8000 frames, 16000 data bytes and a RIFF size of
  // 16036.
  const uint32_t frames = static_cast<uint32_t>(8 * length.count());
  std::ofstream out(path, std::ios::binary);
  // Writes the low byte first, as WAV wants: 8000 (0x1F40) in 4 bytes becomes 40 1F 00 00.
  auto put = [&out](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i)));
  };
  out.write("RIFF", 4);
  // The 36 bytes are "WAVE" (4), the format chunk with its header (24) and the data chunk's header
  // (8).
  put(36 + frames * 2, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(8000, 4);
  put(16000, 4);
  put(2, 2);
  put(16, 2);
  out.write("data", 4);
  put(frames * 2, 4);
  // A step of 0.345 radians at 8000 frames a second is about 439 Hz. The cast through int16_t
  // keeps the two's complement of negative samples.
  for (uint32_t i = 0; i < frames; ++i)
    put(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.345))), 2);
}

// The open blocks until the pipe has a reader, so twl must be started first.
InputPipe::InputPipe(const std::string& fifo) : m_Fd(open(fifo.c_str(), O_WRONLY)) {}

InputPipe::~InputPipe() {
  if (m_Fd >= 0) close(m_Fd);
}

bool InputPipe::Send(const std::string& line) {
  const std::string text = line + "\n";
  return m_Fd >= 0 && write(m_Fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// A file that cannot be opened gives an empty string, which the polling callers rely on. Binary
// mode keeps the log's "\r\n".
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string NewProgramFolder(const std::string& hint) {
  const std::string folder = twltest::MakeTempDir(hint);
  InstallProgram(folder, BuiltTwl());
  return folder;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// For "shot 1", the log "shot 1\r\nshot 12\r\nshot 1" gives 2: "shot 12" goes on after the match.
// An empty entry returns early, as the search would never move forward.
size_t CountLineEnds(const std::string& log, const std::string& entry) {
  size_t count = 0;
  if (entry.empty()) return count;
  for (size_t at = log.find(entry); at != std::string::npos; at = log.find(entry, at + entry.size())) {
    const size_t end = at + entry.size();
    if (end == log.size() || log[end] == '\r' || log[end] == '\n') ++count;
  }
  return count;
}

bool SendUntilLogged(InputPipe& input, const std::string& log, const std::string& line, const std::string& text,
                     bool resend) {
  // Counted before the line is sent; otherwise a quick answer would already be in the count and
  // the wait would miss it.
  const size_t before = CountLineEnds(ReadText(log), text);
  if (!line.empty() && !input.Send(line)) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto nextSend = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < end) {
    if (CountLineEnds(ReadText(log), text) > before) return true;
    // The program may get the line several times, so `resend` suits input that does no harm when
    // repeated. A failed resend is ignored, unlike a failed first send.
    if (resend && !line.empty() && std::chrono::steady_clock::now() >= nextSend) {
      input.Send(line);
      nextSend += std::chrono::seconds(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace programtest
