// Sandboxes of a test program, and child processes that run a named
// function of the same test program (for tests across processes).
//
// Every test process gets a fresh folder of its own, which holds its
// desktop folder ($TWL_DESKTOP), so tests running in parallel never meet
// each other's windows or named objects; every case gets a fresh folder
// inside it (CaseSandbox.h), into which $TWL_REGISTRY, $TMPDIR and the
// desktop's data folders point, so that no case finds what another case,
// or an earlier run of itself, left there.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace twltest {

// The sandbox folder of the running case (no trailing slash); in a child
// process, its parent's. The text stays valid for the whole process.
const std::string& SandboxDir();

// The folder of this whole test process, which holds the cases' sandboxes.
const std::string& ProcessSandboxDir();

// Makes `folder` (made when missing) the sandbox: SandboxDir() answers it
// from now on, and $TWL_TEST_SANDBOX, $TWL_REGISTRY, $TMPDIR,
// $XDG_DATA_HOME and $XDG_CONFIG_HOME point into it, for this process and
// the programs it starts. Called between cases only.
void UseSandbox(const std::string& folder);

// Lets other users (a child that gave up root) reach the case's sandbox:
// the folders down to it become searchable by others, not readable.
void LetOthersReachSandbox();

// A fresh empty folder inside the sandbox.
std::string MakeTempDir(const std::string& hint = "dir");

// Writes bytes to a file, creating or truncating it; fails the test on error.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The source tree, for sample files kept beside the tests.
std::string SourceDir();

// A program of the program folder (fndtool, ...), by file name.
std::string ProgramPath(const std::string& name);
// The same in single quotes, to begin a shell command line with.
std::string QuotedProgramPath(const std::string& name);

// Runs a shell command line; returns its exit status as system() reports it
// and, when `output` is given, what it wrote to stdout.
int RunCommand(const std::string& commandLine, std::string* output = nullptr);

// Functions that a child process can run: register at static init with
// TWLTEST_CHILD(name) { ... return exit code; }.
using ChildMain = std::function<int(const std::vector<std::string>& args)>;
bool RegisterChild(const char* name, ChildMain main);

// Starts this test program again running the child function `name` with
// the given arguments; the child shares the case's sandbox. Returns its pid.
pid_t SpawnChild(const std::string& name, const std::vector<std::string>& args = {});

// Waits for a child; returns its exit status as waitpid reports it.
int WaitChild(pid_t pid);

}  // namespace twltest

#define TWLTEST_CHILD_CAT2(a, b) a##b
#define TWLTEST_CHILD_CAT(a, b) TWLTEST_CHILD_CAT2(a, b)
#define TWLTEST_CHILD(name)                                                                   \
  static int TWLTEST_CHILD_CAT(twltest_child_, name)(const std::vector<std::string>& args);   \
  static const bool TWLTEST_CHILD_CAT(twltest_child_registered_, name) =                      \
      ::twltest::RegisterChild(#name, TWLTEST_CHILD_CAT(twltest_child_, name));               \
  static int TWLTEST_CHILD_CAT(twltest_child_, name)([[maybe_unused]] const std::vector<std::string>& args)
