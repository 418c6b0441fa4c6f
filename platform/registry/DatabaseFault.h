// Why the registry's database could not be used, in words its user can act
// on: which file, and what stands in the way (a folder, damage, a file that
// is no database, access denied, a full disk, a file that could not grow,
// another program's lock). The
// registry keeps the fault behind each thread's last registry call for
// TwlGetRegistryFault, so that the program that shows a failure can name
// the file and the reason.
#pragma once

#include <string>

#include "twlwin/registry.h"

namespace twl::registry {

enum class FaultReason {
  None,
  Folder,        // a folder stands at the database's path
  NotAFile,      // a pipe, a device or a socket stands there
  NoFolder,      // the folder to hold it cannot be made
  CannotOpen,    // the file does not open (the errno says why)
  NotADatabase,  // SQLite does not recognise the file
  Damaged,       // SQLite finds the file malformed
  OtherVersion,  // tables that are not this program's
  AccessDenied,
  DiskFull,
  FileTooLarge,  // a file could not grow past the process's file size limit
  Locked,        // another program holds the database's lock
  InputOutput,   // any other failure of the file system (the errno says which)
};

struct DatabaseFault {
  FaultReason reason = FaultReason::None;
  int systemError = 0;  // the errno behind it; 0 when none is known
};

// The fault behind a failed SQLite call, from its result code and the errno
// SQLite saw last; reason None for results that say nothing about the file
// (out of memory, a value too large, a constraint).
DatabaseFault FaultOf(int sqliteCode, int systemError);

// The Win32 code a registry call answers for a fault whose reason is more
// precise than SQLite's result (a write past the file size limit is an
// I/O error to SQLite); `otherwise` for any other.
LONG Win32CodeOf(const DatabaseFault& fault, LONG otherwise);

// Whether the file must never be written: SQLite found it damaged or does
// not know it.
bool IsDamage(const DatabaseFault& fault);

// One or two sentences: the file, what is wrong with it, and for a file
// that is kept as it is, that it was left alone and what the user may do.
std::string DescribeFault(const std::string& path, const DatabaseFault& fault);

// Keeps the fault as the calling thread's last one, and queues its report;
// ForgetFault clears it as a registry call begins.
void RecordFault(const std::string& path, const DatabaseFault& fault);
void ForgetFault();
// The description of the calling thread's last fault; empty when its last
// registry call met none.
std::string LastFaultText();

// Tells the user a fault, each distinct text once a process: through the
// report function the program installed (TwlSetRegistryReport), else on
// standard error. Queued by the calling thread, which delivers its queue
// once it holds no lock of the registry's, so that the program's report
// (its log) may use the registry itself.
void QueueReport(std::string text);
void DeliverReports();
void SetReport(TWLREGISTRYREPORT report, void* context);

}  // namespace twl::registry
