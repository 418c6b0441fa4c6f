// The registry's database: one SQLite file shared by every process of the
// user. Each process keeps one connection, used by one thread at a time.
// Writers take the database's write lock at the start of their transaction
// and wait for each other, so that concurrent writers lose nothing; readers
// see the last committed state and never wait for writers (WAL journal).
#pragma once

#include <sqlite3.h>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "twlwin/types.h"

namespace twl::registry {

// A failed SQLite call inside a transaction; carries the Win32 code the
// registry call answers with and SQLite's own result.
struct DatabaseError {
  LONG code;
  int sqliteCode;
};

// One prepared statement in use: bind, step, read columns. Reset when done.
class Statement {
 public:
  // `inUse` is the cache's busy flag, cleared when the statement is done;
  // without one the statement is finalized instead.
  Statement(sqlite3_stmt* statement, bool* inUse) : statement_(statement), inUse_(inUse) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindBlob(int index, const void* data, size_t size);

  // Advances to the next row; false when there is none.
  bool Step();
  // Runs a statement that returns no rows.
  void Run();

  int64_t Int(int column) const;
  std::string Text(int column) const;
  std::vector<BYTE> Blob(int column) const;

 private:
  sqlite3_stmt* statement_;
  bool* inUse_;
};

// An open transaction on the process's connection.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {}
  Statement Prepare(const char* sql);
  int64_t LastInsertId() const;

 private:
  sqlite3* db_;
};

enum class Access { Read, Write };

// Runs `work` in one transaction and commits it; any failure rolls it back.
// Answers the Win32 code of the outcome: `work`'s own answer, or the code of
// the database failure that stopped it, whose reason it records for the
// calling thread (DatabaseFault.h).
//
// A database SQLite finds damaged, or does not know as a database, is never
// written to: the file is checked before this process's first write, and
// once any statement meets damage every later write of the process is
// refused with ERROR_BADDB, as is any later opening of the same file.
LONG RunTransaction(Access access, const std::function<LONG(Transaction&)>& work);

// From now on the process's calls together wait at most `milliseconds`
// for another program's lock on the database (INFINITE: each call waits as
// long as it usually does); a call that meets the lock once the time is
// spent fails at once with ERROR_BUSY.
void LimitWaits(DWORD milliseconds);

// Folds the log back into the database file and closes this process's
// connection, as an ordered exit does; the next registry call opens the
// database DatabasePath() names then.
void CloseConnection();

// Where the database lives: $TWL_REGISTRY, else the user's configuration
// folder (velbrook/registry.sqlite below $XDG_CONFIG_HOME or ~/.config).
// A folder for it that is missing is made here, private to the user; when
// what stands there then is not (someone else placed a name first), a
// fresh private folder in $TMPDIR or /tmp holds it for this process.
std::string DatabasePath();

// Whether the file (its device and inode) is the database or one of the
// files SQLite keeps beside it (-wal, -shm, -journal). The connection's
// record locks on them belong to the whole process: closing any other
// descriptor of one of them in this process drops those locks silently,
// and another process could then write beside this one. Code that opens
// files by a caller's name checks this first, without opening the file.
bool IsDatabaseFile(dev_t device, ino_t inode);

// The ids of the rows of the two top keys.
constexpr int64_t kCurrentUserRow = 1;
constexpr int64_t kLocalMachineRow = 2;

}  // namespace twl::registry
