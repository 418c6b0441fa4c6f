// A program folder of the sandbox with a `twl` in it, and runs of it.
#pragma once

#include <sys/types.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace programtest {

// Makes `folder` (and its parents) a program folder: `binary` linked or
// copied there as twl, with the platform and media libraries beside it and
// an empty PlugIns folder.
void InstallProgram(const std::string& folder, const std::string& binary);
// The built twl and this test program.
std::string BuiltTwl();
std::string ThisTestProgram();

// The log line that ends a start.
inline constexpr const char* kDone = "-------- START INITIALIZATIONS DONE --------";
// The program's settings key below HKEY_CURRENT_USER.
inline constexpr const char* kSettingsPath = "Software\\Velbrook\\Velbrook Tunewell";

// A DWORD value of the program's settings key, as an earlier start left it.
void PresetSetting(const char* name, unsigned long value);
// The first start's question whether to look for updates, answered "no" at
// an earlier start: the start shows no box that would hold input back.
inline void PresetNoUpdateQuestion() { PresetSetting("UpdateNotification", 0); }

// A new folder of the sandbox with the built twl installed in it.
std::string NewProgramFolder(const std::string& hint);

// Starts folder/twl with the arguments; its stderr goes to folder/stderr.txt.
// It runs in `currentFolder` when one is given, else in the test's own.
pid_t Start(const std::string& folder, const std::vector<std::string>& args,
            const std::vector<std::string>& environment = {}, const std::string& currentFolder = {});
// Waits until the file holds the text; false after 60 s.
bool WaitForText(const std::string& path, const std::string& text);
// The exit code, or 128 + signal.
int Wait(pid_t pid);
// As Wait, but a process still running after `seconds` is killed and -1
// answered: a hang fails the test instead of stopping the suite.
int WaitAtMost(pid_t pid, int seconds);

// The log of an instance: Log.txt for 0, LogN.txt for N.
std::string LogName(const std::string& folder, int instance);
// Starts twl and waits until the instance's start is done (an earlier
// run's log is removed first).
pid_t StartUntilDone(const std::string& folder, int instance, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment = {}, const std::string& currentFolder = {});
// SIGTERM, then the exit code; -1 when it did not end within 30 s.
int Stop(pid_t pid);
// Ends a run the test started when the test leaves before it ended the run
// itself (a failed assertion), so that no run outlives its test.
class KillAtExit {
 public:
  explicit KillAtExit(pid_t pid) : m_Pid(pid) {}
  ~KillAtExit();
  KillAtExit(const KillAtExit&) = delete;
  KillAtExit& operator=(const KillAtExit&) = delete;

 private:
  pid_t m_Pid;
};
// The tests' WAV player into the folder's PlugIns.
void InstallWavPlayer(const std::string& folder);
// Every plug-in of the build's program folder into the folder's PlugIns,
// as the build makes a program folder (no test plug-ins).
void InstallBuiltPlugIns(const std::string& folder);
// Pictolan's display time ("DisplayTime" in its data key; 0 holds each
// picture until the next is chosen), and its removal.
void StoreDisplayTime(DWORD milliseconds);
void ForgetDisplayTime();
// A WAV file of a 440 Hz tone: 8 kHz, 16-bit mono.
void WriteTone(const std::string& path, std::chrono::milliseconds length);

// A run of a new program folder's twl, headless, with its snapshots
// (TWL_SNAPSHOT_DIR) and input pipe (TWL_INPUT) in folders of its own.
struct ReviewedRun {
  std::string folder, shots, fifo;
  pid_t pid = -1;
};
// `plugIns`: files put into its PlugIns folder first.
ReviewedRun StartReviewed(const std::string& hint, const std::vector<std::string>& args = {},
                          const std::vector<std::string>& environment = {},
                          const std::vector<std::string>& plugIns = {});

// A running twl stopped when the test ends early, so a failed step leaves
// no program behind.
class RunningProgram {
 public:
  explicit RunningProgram(pid_t pid) : m_Pid(pid) {}
  ~RunningProgram() {
    if (m_Pid > 0) programtest::Stop(m_Pid);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  pid_t Pid() const { return m_Pid; }
  // Its exit code.
  int Stop() { return programtest::Stop(Take()); }
  // Handed over to a caller that waits for it itself.
  pid_t Take() {
    const pid_t pid = m_Pid;
    m_Pid = 0;
    return pid;
  }

 private:
  pid_t m_Pid;
};

// The writing end of a running program's TWL_INPUT pipe: one line a Send.
class InputPipe {
 public:
  // Waits for the program to open its reading end.
  explicit InputPipe(const std::string& fifo);
  ~InputPipe();
  InputPipe(const InputPipe&) = delete;
  InputPipe& operator=(const InputPipe&) = delete;
  bool IsOpen() const { return m_Fd >= 0; }
  // False when the line could not be written whole.
  bool Send(const std::string& line);

 private:
  int m_Fd;
};

std::string ReadText(const std::string& path);
bool Contains(const std::string& text, const std::string& part);
// How often the log holds the entry at the end of a line. The log writes a
// line's break only when the next line comes, so the last line has none.
size_t CountLineEnds(const std::string& log, const std::string& entry);
// Sends the line (none when empty) and waits until the log holds the entry
// (CountLineEnds) more often than it did before; false after 60 s. With `resend` the line
// goes again each second while it waits, for the first input of a run,
// which reaches no window before the program has taken the focus.
bool SendUntilLogged(InputPipe& input, const std::string& log, const std::string& line, const std::string& text,
                     bool resend);

}  // namespace programtest
