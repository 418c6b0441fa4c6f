/*
 * Keeps track of the current sandbox folder and publishes it through environment variables, which
 * is how started programs and child processes find it. SandboxDir() answers the folder last given
 * to UseSandbox(), or the process's own before the first call. Children are this same executable
 * started again: SpawnChild() passes a marker and a name, and RunChildIfAsked() looks the name up
 * among the functions registered during static initialisation. The file and command helpers build
 * their paths and shell lines on top of this.
 */
#include "TestPaths.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "BuildFolders.h"

extern char** environ;

namespace twltest {
namespace {

// Made on first use, because RegisterChild() runs from static initialisers of other source files,
// whose order against this one is not fixed.
std::map<std::string, ChildMain>& Children() {
  static std::map<std::string, ChildMain> children;
  return children;
}

std::string CreateSandbox() {
  const char* base = std::getenv("TWL_TEST_TMP");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/twltest-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

// Every folder that was the sandbox, kept so that the texts SandboxDir()
// handed out stay valid; and the one that is now.
std::mutex g_SandboxesLock;
// A deque, because emplace_back leaves the strings already in it where they are; a vector could
// move them and break the references given out.
std::deque<std::string> g_Sandboxes;
std::atomic<const std::string*> g_CurrentSandbox{nullptr};

}  // namespace

const std::string& ProcessSandboxDir() {
  // A child process inherits its parent's sandbox through the environment.
  static const std::string dir = [] {
    const char* inherited = std::getenv("TWL_TEST_SANDBOX");
    return inherited && *inherited ? std::string(inherited) : CreateSandbox();
  }();
  return dir;
}

const std::string& SandboxDir() {
  const std::string* current = g_CurrentSandbox.load();
  return current ? *current : ProcessSandboxDir();
}

// Changes the environment with setenv, which must not run while another thread reads it.
void UseSandbox(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder + "/tmp", ignored);
  setenv("TWL_TEST_SANDBOX", folder.c_str(), 1);
  setenv("TWL_REGISTRY", (folder + "/registry.sqlite").c_str(), 1);
  setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
  // What the programs hand the desktop (file associations) stays in the
  // sandbox too.
  setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  // The process's folder already has a string that lasts as long as the process, so its address is
  // used and nothing is added to the deque.
  if (folder == ProcessSandboxDir()) {
    g_CurrentSandbox = &ProcessSandboxDir();
    return;
  }
  std::lock_guard<std::mutex> lock(g_SandboxesLock);
  g_CurrentSandbox = &g_Sandboxes.emplace_back(folder);
}

void LetOthersReachSandbox() {
  // mkdtemp makes folders with mode 0700, which shuts other users out; 0711 lets them pass through
  // to a path they know but not list it.
  for (const std::string& folder : {ProcessSandboxDir(), SandboxDir()}) chmod(folder.c_str(), 0711);
}

std::string MakeTempDir(const std::string& hint) {
  std::string pattern = SandboxDir() + "/" + hint + "-XXXXXX";
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed in " << SandboxDir();
  return pattern;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // A failed ASSERT leaves this function only; the calling test runs on, marked as failed.
  ASSERT_TRUE(out) << "cannot write " << path;
  out << bytes;
}

// A file that is missing or cannot be opened reads as an empty text, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string SourceDir() {
  const char* dir = std::getenv("TWL_TEST_SOURCE_DIR");
  return dir ? dir : ".";
}

std::string ProgramPath(const std::string& name) {
  const char* dir = std::getenv("TWL_PROGRAM_DIR");
  return std::string(dir ? dir : ".") + "/" + name;
}

std::string QuotedProgramPath(const std::string& name) {
  // Appended piece by piece: "'" + a temporary string makes GCC 12 warn of
  // a false overlap in optimised builds.
  std::string quoted(1, '\'');
  quoted += ProgramPath(name);
  quoted += '\'';
  return quoted;
}

int RunCommand(const std::string& commandLine, std::string* output) {
  FILE* pipe = popen(commandLine.c_str(), "r");
  if (!pipe) return -1;
  std::string collected;
  char chunk[4096];
  while (size_t count = fread(chunk, 1, sizeof chunk, pipe)) collected.append(chunk, count);
  // The output has been read to its end by now, so the command cannot be stuck on a full pipe. The
  // status is in wait form: a command that exits with 1 gives 256.
  int status = pclose(pipe);
  if (output) *output = std::move(collected);
  return status;
}

const char* BuildPath(const char* relative) {
  // Called from the initialisers of the tests' constants too: the texts
  // stay where they were first made.
  static std::mutex guard;
  // Map nodes do not move when others are added, so the pointers returned earlier stay good.
  static std::map<std::string, std::string> paths;
  std::lock_guard<std::mutex> lock(guard);
  auto [found, added] = paths.try_emplace(relative);
  if (added) found->second = std::string(kBuildDir) + "/" + relative;
  return found->second.c_str();
}

bool RegisterChild(const char* name, ChildMain main) {
  Children()[name] = std::move(main);
  return true;
}

pid_t SpawnChild(const std::string& name, const std::vector<std::string>& args) {
  std::vector<std::string> words{"/proc/self/exe", "--twl-child", name};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Taken only once `words` is complete, as adding to it could move the strings these pointers
  // refer to.
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    ADD_FAILURE() << "posix_spawn failed: " << rc;
    return -1;
  }
  return pid;
}

int WaitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal that interrupts the wait is no failure; the wait starts over.
    if (errno != EINTR) return -1;
  }
  return status;
}

int RunChildIfAsked(int argc, char** argv) {
  // A negative answer tells main() to go on and run the tests, so a child function has to return
  // zero or more.
  if (argc < 3 || std::string(argv[1]) != "--twl-child") return -1;
  auto found = Children().find(argv[2]);
  if (found == Children().end()) {
    fprintf(stderr, "no child function named %s\n", argv[2]);
    return 99;
  }
  return found->second(std::vector<std::string>(argv + 3, argv + argc));
}

}  // namespace twltest
