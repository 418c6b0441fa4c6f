// Starting programs: the command line split by the Windows rules, a
// detached child in a session of its own, what the child inherits, its exit
// code and its handle as a waitable object; and this program's own command
// line rebuilt from its arguments.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/TestPaths.h"

namespace {

// Runs real programs through CreateProcessA and judges them by what they leave behind: an output
// file, an exit code, a session id. Start makes the call and keeps its result, handles and error
// in a Started; Finish waits for the child, reads its code and closes both handles, so it is
// called once for each child that started. Children mostly write to a relative path, which lands
// in the temporary folder given as their working directory. The output is read only after Finish,
// when the child has ended.
struct Started {
  BOOL ok = FALSE;
  PROCESS_INFORMATION info{};
  DWORD error = 0;
};

// The command line comes by value because CreateProcessA takes a buffer it may write to. Clearing
// the last error first keeps an older one from being taken for this call's, and it is read back
// before another call can change it.
Started Start(std::string commandLine, DWORD flags = 0, const char* directory = nullptr, BOOL inherit = FALSE,
              const char* environment = nullptr) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  Started started;
  SetLastError(0);
  started.ok = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, inherit, flags,
                              const_cast<char*>(environment), directory, &startup, &started.info);
  started.error = GetLastError();
  return started;
}

// Waits for the child to end; its exit code.
DWORD Finish(const Started& started) {
  // EXPECT rather than ASSERT lets the function go on after a time-out and still close both
  // handles.
  EXPECT_EQ(WaitForSingleObject(started.info.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(started.info.hProcess, &code));
  CloseHandle(started.info.hThread);
  CloseHandle(started.info.hProcess);
  return code;
}

}  // namespace

TEST(Process, TheShellCommandLineWritesWhatItsArgumentsSay) {
  std::string folder = twltest::MakeTempDir("child");
  // Inside the quoted script each \" becomes a plain quote, so the shell runs printf '%s|' "a b" c
  // > out. printf repeats its format for each argument, which gives "a b|" and then "c|".
  Started started = Start(R"("/bin/sh" -c "printf '%s|' \"a b\" c > out")", DETACHED_PROCESS, folder.c_str());
  ASSERT_TRUE(started.ok) << started.error;
  EXPECT_EQ(Finish(started), 0u);
  EXPECT_EQ(twltest::ReadFile(folder + "/out"), "a b|c|");
}

TEST(Process, ADetachedChildRunsInASessionOfItsOwn) {
  for (bool detached : {true, false}) {
    Started started = Start("/bin/sleep 30", detached ? DETACHED_PROCESS : 0);
    ASSERT_TRUE(started.ok) << started.error;
    pid_t pid = static_cast<pid_t>(started.info.dwProcessId);
    // A Linux process's first thread has the process's own id, so one number serves for both.
    EXPECT_EQ(started.info.dwThreadId, started.info.dwProcessId);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(started.info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(started.info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    if (detached) {
      EXPECT_EQ(getsid(pid), pid) << "the child leads a session of its own";
      EXPECT_NE(getsid(pid), getsid(0));
    } else {
      EXPECT_EQ(getsid(pid), getsid(0));
    }
    // The child would sleep for 30 seconds, so it is killed to end the wait. The thread handle is
    // waited on first and Finish then waits on the process handle: the first wait must not use up
    // the end of the child.
    kill(pid, SIGKILL);
    EXPECT_EQ(WaitForSingleObject(started.info.hThread, 20000), WAIT_OBJECT_0) << "the second handle waits too";
    // A child ended by a signal reports 128 plus the signal's number, as shells do: 128 + 9 = 137
    // here.
    EXPECT_EQ(Finish(started), 128u + SIGKILL);
  }
}

TEST(Process, CommandLinesSplitByTheWindowsRules) {
  std::string folder = twltest::MakeTempDir("split");
  // The shell by a quoted name with a blank; it writes each argument after
  // its own name in brackets.
  std::string shell = folder + "/my shell";
  ASSERT_EQ(symlink("/bin/sh", shell.c_str()), 0);
  // Once split, the script reads: for a; do printf '[%s]' "$a"; done > out. The closing "sh"
  // becomes the shell's $0, so the loop sees just the arguments of the case.
  const std::string printer = "\"" + shell + "\" -c \"for a; do printf '[%s]' \\\"$a\\\"; done > out\" sh ";
  const struct {
    const char* behaviour;
    std::string arguments;
    std::string split;
  } cases[] = {
      {"blanks separate", "a  b\tc", "[a][b][c]"},
      {"quotes group", R"("a b" c)", "[a b][c]"},
      {"an empty pair is an argument", R"("" x)", "[][x]"},
      {"quotes inside a word", R"(x"y z"w)", "[xy zw]"},
      {"backslashes without a quote stay", R"(a\\b c\)", R"([a\\b][c\])"},
      {"an escaped quote", R"(a\"b)", R"([a"b])"},
      {"an escaped backslash and an escaped quote", R"(a\\\"b)", R"([a\"b])"},
      {"two backslashes before a closing quote", R"("a\\" b)", R"([a\][b])"},
      {"a doubled quote inside quotes", R"("a""b")", R"([a"b])"},
      {"trailing blanks add nothing", "z   ", "[z]"},
  };
  for (const auto& c : cases) {
    // Without this, a child that wrote nothing could pass on the text of the case before.
    unlink((folder + "/out").c_str());
    Started started = Start(printer + c.arguments, 0, folder.c_str());
    ASSERT_TRUE(started.ok) << c.behaviour << ": " << started.error;
    EXPECT_EQ(Finish(started), 0u) << c.behaviour;
    EXPECT_EQ(twltest::ReadFile(folder + "/out"), c.split) << c.behaviour;
  }
}

// Runs in the child, which is this test program started again with --twl-child and this name; the
// first argument after the name is the file to write.
TWLTEST_CHILD(WriteCommandLine) {
  twltest::WriteFile(args.at(0), GetCommandLineA());
  return 0;
}

TEST(Process, TheProgramsCommandLineQuotesArgumentsWithBlanks) {
  std::string out = twltest::MakeTempDir("line") + "/out";
  // The rebuilt line must match the given one exactly, so quotes come back around arguments with a
  // blank or a tab and around the empty one, while c stays bare. The path in out stands unquoted
  // and must hold no blanks.
  Started started = Start("/proc/self/exe --twl-child WriteCommandLine " + out + R"( "a b" "" c "tab	here")");
  ASSERT_TRUE(started.ok) << started.error;
  EXPECT_EQ(Finish(started), 0u);
  EXPECT_EQ(twltest::ReadFile(out), "/proc/self/exe --twl-child WriteCommandLine " + out + R"( "a b" "" c "tab	here")");
}

TEST(Process, WithoutInheritedHandlesTheChildGetsNoOpenDescriptors) {
  std::string folder = twltest::MakeTempDir("fds");
  int fd = open("/dev/null", O_RDONLY);  // inheritable: no close-on-exec
  // Numbers below 3 belong to the standard streams, which would tell nothing about inheritance.
  ASSERT_GE(fd, 3);
  std::string probe = "/bin/sh -c \"if [ -e /proc/self/fd/" + std::to_string(fd) +
                      " ]; then echo open; else echo closed; fi > state\"";
  // The round with TRUE also proves that the probe can see an open descriptor, so "closed" in the
  // first round means something.
  for (BOOL inherit : {FALSE, TRUE}) {
    Started started = Start(probe, DETACHED_PROCESS, folder.c_str(), inherit);
    ASSERT_TRUE(started.ok);
    Finish(started);
    EXPECT_EQ(twltest::ReadFile(folder + "/state"), inherit ? "open\n" : "closed\n");
  }
  close(fd);
}

TEST(Process, EnvironmentFolderAndExitCodeReachTheChild) {
  std::string folder = twltest::MakeTempDir("env");
  // The literal adds a null of its own after the written one, and the two together end the block.
  // HOME is not in it, so the third field of the output stays empty.
  const char environment[] = "A=one\0B=two words\0";
  Started started =
      Start(R"(sh -c "printf '%s|%s|%s|' \"$A\" \"$B\" \"$HOME\" > out; pwd >> out; exit 3")", 0, folder.c_str(),
            FALSE, environment);
  ASSERT_TRUE(started.ok) << "found on PATH: " << started.error;
  EXPECT_EQ(Finish(started), 3u);
  char real[4096];
  // The temporary path may lead through links, while the child's pwd may print the resolved one.
  ASSERT_NE(realpath(folder.c_str(), real), nullptr);
  EXPECT_EQ(twltest::ReadFile(folder + "/out"), std::string("one|two words||") + real + "\n");
}

TEST(Process, RefusesWhatCannotBeStarted) {
  std::string folder = twltest::MakeTempDir("refused");
  twltest::WriteFile(folder + "/not-a-program", "text");
  const struct {
    const char* behaviour;
    std::string commandLine;
    DWORD flags;
    const char* directory;
    DWORD error;
  } cases[] = {
      {"a missing program", folder + "/missing", 0, nullptr, ERROR_FILE_NOT_FOUND},
      {"a program nowhere on the path", "no-such-program-anywhere", 0, nullptr, ERROR_FILE_NOT_FOUND},
      {"a file that may not run", folder + "/not-a-program", 0, nullptr, ERROR_ACCESS_DENIED},
      {"a flag that is not offered", "/bin/true", 0x4 /* suspended */, nullptr, ERROR_INVALID_PARAMETER},
      {"a missing folder", "/bin/true", 0, "/no/such/folder", ERROR_DIRECTORY},
      {"an empty command line", "   ", 0, nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    Started started = Start(c.commandLine, c.flags, c.directory);
    EXPECT_FALSE(started.ok) << c.behaviour;
    EXPECT_EQ(started.error, c.error) << c.behaviour;
  }
  char line[] = "/bin/true";
  STARTUPINFOA startup{};
  // The last argument, where the handles would go, is null: the call is refused.
  EXPECT_FALSE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, nullptr));
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
  // A process that still runs has STILL_ACTIVE as its code, and this one is asking about itself.
  EXPECT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
}

// The id is kept after the first question; a child made by fork has an id
// of its own and must not answer with its parent's.
TEST(Process, TheProcessIdIsThatOfTheProcessAskingEvenAfterAFork) {
  // Asking before the fork matters: it gives the child a kept id to inherit, which it must then
  // not answer with.
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit leaves at once, without the exit handlers and test reports the child copied from its
  // parent; the exit status carries the verdict.
  if (child == 0) _exit(GetCurrentProcessId() == static_cast<DWORD>(getpid()) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}
