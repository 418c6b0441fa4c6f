// Crashes on purpose in child processes: the child's filter writes what it
// got with write(2) into a file that the test then reads.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include "CrashFaults.h"
#include "support/Polls.h"
#include "support/TestPaths.h"

namespace {

// --- The child's side: everything the filter uses is set up before. ---

int reportFile = -1;
// The child sets this from its arguments before it installs the filter, which returns it
// unchanged.
LONG filterAnswer = EXCEPTION_EXECUTE_HANDLER;
MODULEENTRY32 moduleEntry;  // no allocation inside the filter

// Uses write(2) and no stdio, because the filter runs in a thread stopped at any point, perhaps
// holding a lock. A failed write is let pass: the field is then absent from the report.
void Put(const char* text) {
  ssize_t ignored = write(reportFile, text, strlen(text));
  (void)ignored;
}

// Writes one line such as "p1=10" for 16. The digits are hexadecimal and are laid down from the
// end of the buffer backwards; 16 digits, the newline and the null fit easily in 32.
void PutNumber(const char* name, uint64_t value) {
  char text[32];
  int at = sizeof text;
  text[--at] = '\0';
  text[--at] = '\n';
  // The body runs once even for zero, so that 0 is written as "0" and not as nothing.
  do {
    text[--at] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value);
  Put(name);
  Put("=");
  Put(text + at);
}

// Walks the process's modules for the one whose range holds the address; the end of a range is not
// part of it. The name returned lies in `moduleEntry` and lasts only until the next walk.
const char* ModuleOf(uintptr_t address) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return "snapshot-failed";
  // The size has to be set before the first call, which checks it.
  moduleEntry.dwSize = sizeof moduleEntry;
  for (BOOL more = Module32First(snapshot, &moduleEntry); more; more = Module32Next(snapshot, &moduleEntry)) {
    auto base = reinterpret_cast<uintptr_t>(moduleEntry.modBaseAddr);
    if (base <= address && address < base + moduleEntry.modBaseSize) return moduleEntry.szModule;
  }
  return "none";
}

// Writes what it was given as lines of name=value, which RunCrash reads back, then gives the
// answer the test chose.
LONG WINAPI ReportingFilter(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  const CONTEXT& context = *exception->ContextRecord;
  PutNumber("code", record.ExceptionCode);
  PutNumber("flags", record.ExceptionFlags);
  PutNumber("address", reinterpret_cast<uintptr_t>(record.ExceptionAddress));
  PutNumber("parameters", record.NumberParameters);
  // Only the first two parameters are reported. A fault without parameters leaves p0 and p1 out of
  // the report altogether.
  for (DWORD i = 0; i < record.NumberParameters && i < 2; ++i) PutNumber(i ? "p1" : "p0", record.ExceptionInformation[i]);
  PutNumber("rip", context.Rip);
  PutNumber("eip", context.Eip);
  PutNumber("rsp", context.Rsp);
  PutNumber("flagsOfContext", context.ContextFlags);
  PutNumber("segcs", context.SegCs);
  // The extended registers are in the FXSAVE layout, where MXCSR is the four bytes at offset 24.
  PutNumber("mxcsr", *reinterpret_cast<const uint32_t*>(context.ExtendedRegisters + 24));
  PutNumber("control", context.FloatSave.ControlWord);
  // The thread the filter runs on, to be compared with the "crasher" that Crash writes.
  PutNumber("thread", static_cast<uint64_t>(syscall(SYS_gettid)));
  Put("module=");
  Put(ModuleOf(reinterpret_cast<uintptr_t>(record.ExceptionAddress)));
  Put("\n");
  if (filterAnswer == EXCEPTION_CONTINUE_EXECUTION) {
    // Going on at the same address would run the load again and fault again without end. The
    // thread is sent to the `ret` behind it instead, with 42 in the register that carries the
    // return value.
    exception->ContextRecord->Rip = reinterpret_cast<uintptr_t>(&twltest_after_read);
    exception->ContextRecord->Rax = 42;
  }
  return filterAnswer;
}

// Leaves with a status of its own, by which the test knows that this handler ran. Returning would
// repeat the faulting instruction.
void PreviousHandler(int, siginfo_t*, void*) {
  Put("previous=1\n");
  _exit(7);
}

// Volatile, so the compiler cannot take the recursion to be endless and reshape it.
volatile bool keepRecursing = true;

// Each call must really use stack. The frame is volatile, and it is read after the inner call
// returns, so the call cannot become a jump that reuses the same frame.
[[gnu::noinline]] int Recurse(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  return keepRecursing ? Recurse(depth + 1) + frame[0] : 0;
}

// Maps one page of a file and then cuts the file to nothing: the mapping stays, but reading it
// raises SIGBUS. The exit codes 90 and 91 tell a failed set-up from the crash.
void TouchTruncatedMapping() {
  std::string path = twltest::SandboxDir() + "/mapped";
  int file = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (ftruncate(file, 4096) != 0) _exit(90);
  auto* bytes = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, file, 0));
  if (ftruncate(file, 0) != 0) _exit(91);
  // The address goes into the report before the fault, since nothing after it runs.
  PutNumber("mapped", reinterpret_cast<uintptr_t>(bytes));
  (void)bytes[0];
}

uint64_t AddressOf(void (*function)()) { return reinterpret_cast<uintptr_t>(function); }
// Two overloads, because the faulting functions and labels are declared with either an int or a
// void result.
uint64_t AddressOf(int (*function)()) { return reinterpret_cast<uintptr_t>(function); }

// Where each kind of fault happens, in this process.
uint64_t FaultingInstruction(const std::string& kind) {
  // The "thread" kind crashes through "read" on its new thread, so both have the same address.
  if (kind == "read" || kind == "thread") return AddressOf(twltest_read_0x10);
  if (kind == "write") return AddressOf(twltest_write_0x20);
  if (kind == "noncanonical") return AddressOf(twltest_noncanonical_at);
  if (kind == "divide") return AddressOf(twltest_divide_at);
  if (kind == "illegal") return AddressOf(twltest_illegal_instruction);
  if (kind == "resume") return AddressOf(twltest_read_then_return);
  // For "execute" zero is the true answer, since the call goes to address 0. The tests of the
  // other kinds that end here do not compare the address.
  return 0;
}

// The thread and the expected address are written first, because most kinds do not come back. An
// unknown kind does nothing and returns.
void Crash(const std::string& kind) {
  PutNumber("crasher", static_cast<uint64_t>(syscall(SYS_gettid)));
  PutNumber("expected", FaultingInstruction(kind));
  if (kind == "read") twltest_read_0x10();
  if (kind == "write") twltest_write_0x20();
  if (kind == "execute") {
    void (*nowhere)() = nullptr;
    // Hides from the compiler that the pointer is null, so that the call is really made.
    asm volatile("" : "+r"(nowhere));
    nowhere();
  }
  if (kind == "noncanonical") twltest_read_noncanonical();
  if (kind == "divide") twltest_divide_by_zero();
  if (kind == "illegal") twltest_illegal_instruction();
  if (kind == "abort") abort();
  if (kind == "bus") TouchTruncatedMapping();
  if (kind == "overflow") Recurse(0);
  // The inner call writes "crasher" and "expected" a second time. The report keeps the later
  // value, so "crasher" ends up as the new thread.
  if (kind == "thread") std::thread([] { Crash("read"); }).join();
  if (kind == "layer_thread_overflow") {
    // Unlike the kind above, this thread does not write "crasher", which therefore stays the
    // thread that called Crash.
    HANDLE thread = CreateThread(nullptr, 0, [](LPVOID) -> DWORD { return static_cast<DWORD>(Recurse(0)); }, nullptr,
                                 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
  }
  if (kind == "resume") {
    // Comes back only if the filter moved the thread past the load; the value is then the one the
    // filter put in Rax.
    int value = twltest_read_then_return();
    PutNumber("resumed", static_cast<uint64_t>(value));
    _exit(value == 42 ? 0 : 1);
  }
}

// args: what to do, the filter's answer, the report file.
TWLTEST_CHILD(crash) {
  // Opened before anything can crash, as the filter only writes to it.
  reportFile = open(args.at(2).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
  filterAnswer = std::atoi(args.at(1).c_str());
  // This handler has to be in place before the filter is installed, so that it is the one found as
  // the handler before.
  if (filterAnswer == EXCEPTION_CONTINUE_SEARCH) {
    struct sigaction previous {};
    previous.sa_sigaction = PreviousHandler;
    previous.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &previous, nullptr);
  }
  SetUnhandledExceptionFilter(ReportingFilter);
  Crash(args.at(0));
  return 99;  // did not crash
}

// --- The test's side. ---

struct Report {
  int status = 0;
  std::map<std::string, std::string> fields;

  // A missing field gives a value no test expects, so that it cannot pass for an expected zero.
  uint64_t Number(const std::string& name) const {
    auto found = fields.find(name);
    return found == fields.end() ? 0xBAD0BAD0BAD0ull : std::strtoull(found->second.c_str(), nullptr, 16);
  }
  bool Has(const std::string& name) const { return fields.count(name) != 0; }
  std::string Text(const std::string& name) const {
    auto found = fields.find(name);
    return found == fields.end() ? "" : found->second;
  }
};

// A filter that lets a fault repeat forever would hang the test.
int WaitAtMostAMinute(pid_t child) {
  int status = 0;
  if (twltest::PollUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, std::chrono::minutes(1),
                         std::chrono::milliseconds(100)))
    return status;
  kill(child, SIGKILL);
  ADD_FAILURE() << "the crashing child did not end";
  return twltest::WaitChild(child);
}

// Under AddressSanitizer the child must not get the sanitizer's alternate
// stacks: the layer's own are what the tests are about.
void KeepSanitizerOffTheSignalStacks() {
  const char* options = std::getenv("ASAN_OPTIONS");
  std::string joined = options && *options ? std::string(options) + ":" : std::string();
  setenv("ASAN_OPTIONS", (joined + "use_sigaltstack=0").c_str(), 1);
}

// Runs one crash in a child and waits for its end before reading the report. The three arguments
// are in the order the child takes them: kind, answer, file.
Report RunCrash(const std::string& kind, LONG answer = EXCEPTION_EXECUTE_HANDLER) {
  KeepSanitizerOffTheSignalStacks();
  std::string path = twltest::MakeTempDir("crash") + "/report";
  Report report;
  report.status = WaitAtMostAMinute(twltest::SpawnChild("crash", {kind, std::to_string(answer), path}));
  std::string text = twltest::ReadFile(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline is still taken.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    size_t equals = line.find('=');
    // Splits at the first "=". A name that comes twice keeps its last value, on which the "thread"
    // kind relies.
    if (equals != std::string::npos) report.fields[line.substr(0, equals)] = line.substr(equals + 1);
    start = end + 1;
  }
  return report;
}

// The signal number means something only if a signal ended the child, so that is asked first.
bool KilledBy(int status, int signal) { return WIFSIGNALED(status) && WTERMSIG(status) == signal; }

TEST(CrashFilter, SeesAReadAccessViolationWithTheFaultingAddress) {
  Report report = RunCrash("read");
  EXPECT_EQ(report.Number("code"), 0xC0000005u);
  EXPECT_EQ(report.Number("flags"), 0u);
  EXPECT_EQ(report.Number("parameters"), 2u);
  EXPECT_EQ(report.Number("p0"), 0u) << "a read";
  EXPECT_EQ(report.Number("p1"), 0x10u) << "the address read";
  EXPECT_EQ(report.Number("address"), report.Number("expected")) << "the faulting instruction";
  EXPECT_EQ(report.Number("rip"), report.Number("address"));
  EXPECT_EQ(report.Number("eip"), report.Number("address") & 0xFFFFFFFFu);
  EXPECT_EQ(report.Number("thread"), report.Number("crasher"));
  EXPECT_EQ(report.Text("module"), "test_platform_crash");
  // 0x10000 names the processor; the parts add 1, 2, 4, 8 and 0x20. The debug registers, 0x10, are
  // not among them.
  EXPECT_EQ(report.Number("flagsOfContext"), 0x1002Fu) << "control, integer, segments, x87 and extended";
  EXPECT_NE(report.Number("segcs"), 0u);
  // The low six bits are left out: they record exceptions that earlier arithmetic may have raised.
  EXPECT_EQ(report.Number("mxcsr") & 0xFFC0u, 0x1F80u & 0xFFC0u) << "the SSE control word's masks";
  EXPECT_EQ(report.Number("control"), 0x37Fu) << "the x87 control word as the process starts";
  EXPECT_TRUE(KilledBy(report.status, SIGSEGV)) << "EXCEPTION_EXECUTE_HANDLER ends the process by its signal";
}

TEST(CrashFilter, TellsEachKindOfFault) {
  // `access` is 0 for a read, 1 for a write and 8 for an execute. For the noncanonical load the
  // target is expected as all ones, not as the address used.
  const struct {
    const char* kind;
    uint64_t code;
    int signal;
    uint64_t parameters;
    uint64_t access;
    uint64_t target;
  } cases[] = {
      {"write", 0xC0000005u, SIGSEGV, 2, 1, 0x20},
      {"execute", 0xC0000005u, SIGSEGV, 2, 8, 0},
      {"noncanonical", 0xC0000005u, SIGSEGV, 2, 0, ~uint64_t{0}},
      {"divide", 0xC0000094u, SIGFPE, 0, 0, 0},
      {"illegal", 0xC000001Du, SIGILL, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Report report = RunCrash(c.kind);
    EXPECT_EQ(report.Number("code"), c.code) << c.kind;
    EXPECT_EQ(report.Number("address"), report.Number("expected")) << c.kind;
    EXPECT_EQ(report.Number("parameters"), c.parameters) << c.kind;
    // Without parameters the report has no p0 or p1, and Number would answer its value for a
    // missing field, not 0.
    if (c.parameters) {
      EXPECT_EQ(report.Number("p0"), c.access) << c.kind;
      EXPECT_EQ(report.Number("p1"), c.target) << c.kind;
    }
    EXPECT_TRUE(KilledBy(report.status, c.signal)) << c.kind;
  }
}

TEST(CrashFilter, SeesAnAbortAsNoncontinuable) {
  // The filter asks to go on and even changes the registers, yet the process must still end.
  Report report = RunCrash("abort", EXCEPTION_CONTINUE_EXECUTION);
  EXPECT_EQ(report.Number("code"), 0x40000015u);
  EXPECT_EQ(report.Number("flags"), 1u);
  EXPECT_TRUE(KilledBy(report.status, SIGABRT)) << "an abort cannot be continued";
}

TEST(CrashFilter, SeesAPageOfATruncatedFileAsInPageError) {
  Report report = RunCrash("bus");
  EXPECT_EQ(report.Number("code"), 0xC0000006u);
  EXPECT_EQ(report.Number("p1"), report.Number("mapped"));
  EXPECT_TRUE(KilledBy(report.status, SIGBUS));
}

TEST(CrashFilter, RunsOnAnAlternateStackWhenTheStackOverflows) {
  Report report = RunCrash("overflow");
  // The stack overflow code, not the plain access violation. It can be reported only if the filter
  // had other stack to run on.
  EXPECT_EQ(report.Number("code"), 0xC00000FDu);
  EXPECT_EQ(report.Number("p0"), 1u) << "the overflow writes";
  EXPECT_TRUE(KilledBy(report.status, SIGSEGV));
}

TEST(CrashFilter, ThreadsOfTheLayerHaveAnAlternateStackToo) {
  Report report = RunCrash("layer_thread_overflow");
  EXPECT_EQ(report.Number("code"), 0xC00000FDu);
  EXPECT_NE(report.Number("thread"), report.Number("crasher")) << "the filter ran on the thread that overflowed";
  EXPECT_TRUE(KilledBy(report.status, SIGSEGV));
}

TEST(CrashFilter, RunsOnTheCrashingThread) {
  // A std::thread this time, not one made with CreateThread; the fault must be reported from that
  // thread as well.
  Report report = RunCrash("thread");
  EXPECT_EQ(report.Number("code"), 0xC0000005u);
  EXPECT_EQ(report.Number("thread"), report.Number("crasher"));
  EXPECT_TRUE(KilledBy(report.status, SIGSEGV));
}

TEST(CrashFilter, ContinueExecutionGoesOnWithTheChangedRegisters) {
  Report report = RunCrash("resume", EXCEPTION_CONTINUE_EXECUTION);
  EXPECT_EQ(report.Number("code"), 0xC0000005u);
  // The value passed from the filter's Rax through the `ret` to the caller, and the child then
  // ended normally.
  EXPECT_EQ(report.Number("resumed"), 42u);
  EXPECT_TRUE(WIFEXITED(report.status) && WEXITSTATUS(report.status) == 0);
}

TEST(CrashFilter, ContinueSearchHandsTheSignalToTheHandlerBefore) {
  Report report = RunCrash("read", EXCEPTION_CONTINUE_SEARCH);
  EXPECT_EQ(report.Number("code"), 0xC0000005u);
  EXPECT_EQ(report.Text("previous"), "1");
  // Status 7 comes from PreviousHandler; the child was not ended by the signal.
  EXPECT_TRUE(WIFEXITED(report.status) && WEXITSTATUS(report.status) == 7);
}

// The test below uses only the addresses of these two. Their answers differ, so they cannot be
// merged into one function.
LONG WINAPI FirstFilter(EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; }
LONG WINAPI SecondFilter(EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

// Runs in the test's own process, where the first answer is null only if no filter was set before.
// The last call removes the filter again.
TEST(CrashFilter, InstallingAnswersTheFilterItReplaces) {
  EXPECT_EQ(SetUnhandledExceptionFilter(FirstFilter), nullptr);
  EXPECT_EQ(SetUnhandledExceptionFilter(SecondFilter), &FirstFilter);
  EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), &SecondFilter);
}

}  // namespace
