/*
 * Turns SQLite results and errno values into fault reasons, reasons into sentences, and brings
 * those sentences to the user. RecordFault keeps a text as the thread's last fault and queues it;
 * both places are thread-local and need no lock. DeliverReports empties the queue later, checking
 * each text against a process-wide set of those already told. That set and the installed report
 * function share one mutex.
 */
#include "DatabaseFault.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "twlwin/errors.h"
#include "twlwin/registry.h"

namespace twl::registry {
namespace {

// An errno with a precise meaning wins over SQLite's result, and `otherwise` stands for the rest:
// SQLITE_IOERR with ENOSPC becomes DiskFull, with EIO it stays InputOutput.
DatabaseFault FromSystemError(int systemError, FaultReason otherwise) {
  switch (systemError) {
    case EFBIG: return {FaultReason::FileTooLarge, systemError};
    case ENOSPC:
    case EDQUOT: return {FaultReason::DiskFull, systemError};
    case EACCES:
    case EPERM:
    case EROFS: return {FaultReason::AccessDenied, systemError};
    case EISDIR: return {FaultReason::Folder, systemError};
    default: return {otherwise, systemError};
  }
}

std::string SystemText(int systemError) {
  if (systemError == 0) return {};
  char buffer[128];
  // The GNU strerror_r answers the text, in the buffer or a static one.
  return strerror_r(systemError, buffer, sizeof buffer);
}

// " (the system's words)", or nothing when there are none.
std::string SystemClause(int systemError) {
  const std::string text = SystemText(systemError);
  return text.empty() ? std::string() : " (" + text + ")";
}

constexpr const char* kLeftAlone =
    " It was left as it is: nothing is written to it. Move it away (or put back a copy of it) to start with fresh "
    "settings.";

// Each answer continues the sentence DescribeFault begins with the path, so it starts with a verb
// and brings its own full stop.
std::string Problem(const DatabaseFault& fault) {
  switch (fault.reason) {
    case FaultReason::None: return "cannot be used.";
    case FaultReason::Folder: return "is a folder, not a file.";
    case FaultReason::NotAFile: return "is not a regular file: a pipe, a device or a socket stands there.";
    case FaultReason::NoFolder: return "cannot be made: its folder cannot be made" + SystemClause(fault.systemError) + ".";
    case FaultReason::CannotOpen: return "cannot be opened" + SystemClause(fault.systemError) + ".";
    case FaultReason::NotADatabase: return std::string("is not a settings database.") + kLeftAlone;
    case FaultReason::Damaged: return std::string("is damaged.") + kLeftAlone;
    case FaultReason::OtherVersion:
      return "holds tables that are not this program's (another version made it). It was left as it is.";
    case FaultReason::AccessDenied:
      return fault.systemError == EROFS ? "cannot be written: the file system is read-only."
                                        : "cannot be opened or written: access denied.";
    case FaultReason::DiskFull: return "cannot be written: the disk is full.";
    case FaultReason::FileTooLarge:
      return "cannot be written: a file could not grow past the file size limit set for the program (ulimit -f).";
    case FaultReason::Locked: return "is locked by another program.";
    case FaultReason::InputOutput: return "cannot be read or written" + SystemClause(fault.systemError) + ".";
  }
  // The switch names every reason, so only a value outside the enum gets here.
  return "cannot be used.";
}

thread_local std::string tLastFault;
thread_local std::vector<std::string> tQueuedReports;

// A failing program could repeat one failure at every write; a few dozen
// distinct texts tell the user all there is.
constexpr size_t kMostReports = 64;

struct Reports {
  std::mutex lock;
  TWLREGISTRYREPORT report = nullptr;
  void* context = nullptr;
  std::set<std::string> told;
};

Reports& TheReports() {
  static auto* reports = new Reports;  // never destroyed: registry calls come from destructors at exit
  return *reports;
}

}  // namespace

DatabaseFault FaultOf(int sqliteCode, int systemError) {
  // The low byte of an extended result code is its primary code: SQLITE_IOERR_WRITE, 778 or 0x30A,
  // gives 0x0A, SQLITE_IOERR.
  switch (sqliteCode & 0xFF) {
    case SQLITE_CORRUPT: return {FaultReason::Damaged, 0};
    case SQLITE_NOTADB: return {FaultReason::NotADatabase, 0};
    case SQLITE_FULL: return {FaultReason::DiskFull, systemError};
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {FaultReason::Locked, 0};
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return FromSystemError(systemError, FaultReason::AccessDenied);
    case SQLITE_CANTOPEN: return FromSystemError(systemError, FaultReason::CannotOpen);
    case SQLITE_IOERR: return FromSystemError(systemError, FaultReason::InputOutput);
    default: return {};
  }
}

LONG Win32CodeOf(const DatabaseFault& fault, LONG otherwise) {
  return fault.reason == FaultReason::FileTooLarge ? ERROR_FILE_TOO_LARGE : otherwise;
}

bool IsDamage(const DatabaseFault& fault) {
  return fault.reason == FaultReason::Damaged || fault.reason == FaultReason::NotADatabase;
}

std::string DescribeFault(const std::string& path, const DatabaseFault& fault) {
  return "The settings database " + path + " " + Problem(fault);
}

void RecordFault(const std::string& path, const DatabaseFault& fault) {
  // A failure that says nothing about the file leaves the last fault and the queue as they were.
  if (fault.reason == FaultReason::None) return;
  tLastFault = DescribeFault(path, fault);
  QueueReport(tLastFault);
}

void ForgetFault() { tLastFault.clear(); }

std::string LastFaultText() { return tLastFault; }

void QueueReport(std::string text) { tQueuedReports.push_back(std::move(text)); }

void DeliverReports() {
  if (tQueuedReports.empty()) return;
  std::vector<std::string> queued;
  // The loop works on its own list, so a report function that uses the registry may queue further
  // texts, or deliver them, on this thread without disturbing the iteration.
  queued.swap(tQueuedReports);
  Reports& reports = TheReports();
  for (const std::string& text : queued) {
    TWLREGISTRYREPORT report = nullptr;
    void* context = nullptr;
    {
      std::lock_guard held(reports.lock);
      // At the limit the first test skips the insert, so the set stops growing and later texts are
      // dropped. Below it, the insert fails for a text that some thread has already told.
      if (reports.told.size() >= kMostReports || !reports.told.insert(text).second) continue;
      // The pair is copied under the lock and called without it, so a report function may itself
      // come back to DeliverReports or SetReport without a deadlock.
      report = reports.report;
      context = reports.context;
    }
    if (report) {
      report(context, text.c_str());
    } else {
      std::fprintf(stderr, "%s\n", text.c_str());
    }
  }
}

// Function and context change together under the lock, so no delivery mixes an old one with a new
// one. A delivery that copied the old pair may still call it after this returns, so the old
// context must outlive that call. Texts that already went to standard error are not told again to
// a function installed later.
void SetReport(TWLREGISTRYREPORT report, void* context) {
  Reports& reports = TheReports();
  std::lock_guard held(reports.lock);
  reports.report = report;
  reports.context = context;
}

}  // namespace twl::registry
