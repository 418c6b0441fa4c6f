#include "RegistryDatabase.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/kernel/PrivateFolder.h"
#include "platform/registry/DatabaseFault.h"
#include "platform/registry/HeldReads.h"
#include "platform/registry/SqliteLibrary.h"
#include "twlwin/errors.h"
#include "twlwin/sync.h"
#include "twlwin/threads.h"

namespace twl::registry {
namespace {

// Long enough that a writer never gives up while other processes write
// their own small transactions.
constexpr int kBusyTimeoutMs = 60000;
// The exit's fold of the log waits this long for another process's write.
constexpr int kExitBusyTimeoutMs = 2000;
constexpr int64_t kSchemaVersion = 1;
// What EnsureSchema answers for tables of another version.
constexpr int kOtherVersion = -1;

const char* const kSchema[] = {
    "CREATE TABLE reg_keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " folded TEXT NOT NULL,"
    " written INTEGER NOT NULL DEFAULT 0,"
    " UNIQUE(parent, folded))",
    "CREATE TABLE reg_values("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " folded TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE(key, folded))",
    // For people looking at the database: every value with its key's path.
    "CREATE VIEW registry AS"
    " WITH RECURSIVE paths(id, path) AS ("
    "  SELECT id, name FROM reg_keys WHERE parent = 0"
    "  UNION ALL SELECT k.id, p.path || '\\' || k.name FROM reg_keys k JOIN paths p ON k.parent = p.id)"
    " SELECT p.path AS path, v.name AS name, v.type AS type, v.data AS data"
    " FROM reg_values v JOIN paths p ON v.key = p.id",
    "INSERT INTO reg_keys(id, parent, name, folded) VALUES"
    " (1, 0, 'HKEY_CURRENT_USER', 'HKEY_CURRENT_USER'), (2, 0, 'HKEY_LOCAL_MACHINE', 'HKEY_LOCAL_MACHINE')",
    // The two halves of the classes root exist from the start.
    "INSERT INTO reg_keys(id, parent, name, folded) VALUES"
    " (3, 1, 'Software', 'SOFTWARE'), (4, 3, 'Classes', 'CLASSES'),"
    " (5, 2, 'Software', 'SOFTWARE'), (6, 5, 'Classes', 'CLASSES')",
    "PRAGMA user_version = 1",
};

LONG Win32Code(int sqliteCode, Access access) {
  switch (sqliteCode & 0xFF) {
    case SQLITE_OK: return ERROR_SUCCESS;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ERROR_BUSY;
    case SQLITE_NOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_FULL: return ERROR_DISK_FULL;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return ERROR_ACCESS_DENIED;
    case SQLITE_CANTOPEN: return ERROR_CANTOPEN;
    case SQLITE_TOOBIG: return ERROR_INVALID_PARAMETER;
    // A file that is not our database, a damaged one, or one whose tables
    // are not what this code expects.
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH: return ERROR_BADDB;
    default: return access == Access::Write ? ERROR_CANTWRITE : ERROR_CANTREAD;
  }
}

pid_t ProcessId() { return static_cast<pid_t>(GetCurrentProcessId()); }

struct Connection {
  sqlite3* db = nullptr;
  pid_t owner = 0;
  struct Cached {
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
  };
  std::unordered_map<const char*, Cached> statements;
  Access access = Access::Read;
  std::string path;
  // The file SQLite found damaged or foreign, and why: never opened again
  // by this process, nor written while its connection stays open.
  std::string damagedPath;
  DatabaseFault damage;
  bool damaged = false;
  // When the time the process's calls may still wait for another
  // program's lock runs out (TwlLimitRegistryWaits); none without a limit.
  std::optional<std::chrono::steady_clock::time_point> waitsEnd;
  // A read transaction left open for the thread that holds its reads
  // (TwlHoldRegistryReads); only that thread's next reads share it.
  bool readOpen = false;
  std::thread::id readOwner;
};

// How many holds of its registry reads this thread has taken.
thread_local int tHeldReads = 0;

std::mutex& ConnectionLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// Never destroyed: registry calls may come from destructors of other
// globals at exit.
Connection& TheConnection() {
  static auto* connection = new Connection;
  return *connection;
}

bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The errno SQLite saw when the first statement of this thread's current
// call failed, taken at once: the rollback that follows a failure clears
// SQLite's own record of it.
thread_local int tFailureErrno = 0;

bool IsFailure(int rc) { return rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE; }

int TakeErrno(sqlite3* db, int rc) {
  if (IsFailure(rc) && tFailureErrno == 0 && db) tFailureErrno = Sqlite().system_errno(db);
  return rc;
}

// How long a statement may wait for another program's lock now: what is
// left of the process's limit, when it set one.
int WaitAllowance(const Connection& connection, int usual) {
  if (!connection.waitsEnd) return usual;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*connection.waitsEnd -
                                                                          std::chrono::steady_clock::now());
  return static_cast<int>(std::clamp<int64_t>(left.count(), 0, usual));
}

int Execute(sqlite3* db, const char* sql) { return TakeErrno(db, Sqlite().exec(db, sql, nullptr, nullptr, nullptr)); }

constexpr const char* kBeginRead = "BEGIN";
constexpr const char* kBeginWrite = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollBack = "ROLLBACK";

// Runs one of the statements that begin and end every transaction: each
// is prepared once a connection and kept with its other statements, as
// parsing them anew cost more than most registry calls' own work.
int RunControl(Connection& connection, const char* sql) {
  auto& cached = connection.statements[sql];
  if (!cached.statement) {
    int rc = Sqlite().prepare_v3(connection.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &cached.statement, nullptr);
    if (rc != SQLITE_OK) {
      connection.statements.erase(sql);
      return rc;
    }
  }
  int rc = TakeErrno(connection.db, Sqlite().step(cached.statement));
  Sqlite().reset(cached.statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Ends the read transaction left open for a holding thread, if any.
void EndOpenRead(Connection& connection) {
  if (!connection.readOpen) return;
  connection.readOpen = false;
  RunControl(connection, kRollBack);
}

int64_t SchemaVersion(sqlite3* db, int& rc) {
  sqlite3_stmt* statement = nullptr;
  rc = Sqlite().prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
  if (rc != SQLITE_OK) return -1;
  rc = TakeErrno(db, Sqlite().step(statement));
  int64_t version = rc == SQLITE_ROW ? Sqlite().column_int64(statement, 0) : -1;
  rc = rc == SQLITE_ROW ? SQLITE_OK : rc;
  Sqlite().finalize(statement);
  return version;
}

// Creates the tables of a new database; accepts an existing one of our
// version and refuses anything else without touching it. Answers SQLite's
// result, or kOtherVersion.
int EnsureSchema(sqlite3* db) {
  int rc = SQLITE_OK;
  if (SchemaVersion(db, rc) == kSchemaVersion) return SQLITE_OK;
  if (rc != SQLITE_OK) return rc;
  rc = Execute(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  int64_t version = SchemaVersion(db, rc);  // another process may have won the race
  if (rc == SQLITE_OK && version == 0) {
    for (const char* sql : kSchema) {
      rc = Execute(db, sql);
      if (rc != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK) rc = Execute(db, "COMMIT");
  }
  if (rc != SQLITE_OK || version != 0) Execute(db, "ROLLBACK");
  if (rc != SQLITE_OK) return rc;
  return version == 0 || version == kSchemaVersion ? SQLITE_OK : kOtherVersion;
}

// SQLite's check of every page of the file, stopped at the first fault;
// SQLITE_CORRUPT when it finds one. It only reads.
int CheckPages(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  int rc = Sqlite().prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = TakeErrno(db, Sqlite().step(statement));
  if (rc == SQLITE_ROW) {
    const auto* verdict = reinterpret_cast<const char*>(Sqlite().column_text(statement, 0));
    rc = verdict && std::strcmp(verdict, "ok") == 0 ? SQLITE_OK : SQLITE_CORRUPT;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  Sqlite().finalize(statement);
  return rc;
}

// The file is checked before anything is written to it: switching it to
// the log's journal is a write.
int PrepareDatabase(sqlite3* db) {
  int rc = CheckPages(db);
  if (rc == SQLITE_OK) rc = Execute(db, "PRAGMA journal_mode = WAL");
  // In WAL mode a commit survives the death of the process that made it;
  // only a power loss may undo the last few.
  if (rc == SQLITE_OK) rc = Execute(db, "PRAGMA synchronous = NORMAL");
  return rc == SQLITE_OK ? EnsureSchema(db) : rc;
}

// Whether closing the connection folds the log into the database file.
// Off until the file is known sound, and again once damage is met.
void FoldLogOnClose(sqlite3* db, bool fold) {
  Sqlite().db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, fold ? 0 : 1, nullptr);
}

// What stands at the database's path or at one of the files SQLite keeps
// beside it, when it is no file SQLite may open: a pipe there would make
// the open wait for a writer forever. Found without opening anything.
std::pair<std::string, DatabaseFault> WhatStandsThere(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string name = path + suffix;
    struct stat info {};
    if (stat(name.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) return {name, DatabaseFault{FaultReason::Folder, EISDIR}};
    if (!S_ISREG(info.st_mode)) return {name, DatabaseFault{FaultReason::NotAFile, 0}};
  }
  return {path, DatabaseFault{}};
}

// The errno behind the failure of the current call.
int SystemError(sqlite3* db) {
  if (tFailureErrno != 0) return tFailureErrno;
  return db ? Sqlite().system_errno(db) : 0;
}

// Why the file does not open: SQLite's last errno may be that of its
// second, read-only try (a file that is not there) rather than the
// refusal of the first, so the file, or the folder a new one goes in, is
// asked as this process's effective rights see it.
DatabaseFault WhyItDoesNotOpen(const std::string& path, int systemError) {
  const std::string folder = path.rfind('/') == std::string::npos ? "." : path.substr(0, path.rfind('/'));
  const bool exists = access(path.c_str(), F_OK) == 0;
  const std::string& asked = exists ? path : folder;
  const int rights = exists ? R_OK | W_OK : W_OK | X_OK;
  if (faccessat(AT_FDCWD, asked.c_str(), rights, AT_EACCESS) != 0) systemError = errno;
  return FaultOf(SQLITE_CANTOPEN, systemError);
}

// Whether a write failed for the process's file size limit (ulimit -f):
// SQLite reports such a write as an I/O error and does not keep its errno
// (EFBIG), so a limit that one of the database's files has come within a
// largest page (and a log frame's header) of stands for it.
bool AtFileSizeLimit(const std::string& path) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  constexpr off_t kLargestWrite = 65536 + 24;
  for (const char* suffix : {"", "-wal", "-journal"}) {
    struct stat info {};
    if (stat((path + suffix).c_str(), &info) == 0 &&
        static_cast<rlim_t>(info.st_size + kLargestWrite) > limit.rlim_cur)
      return true;
  }
  return false;
}

// Keeps the reason of a failure for the calling thread, and answers it;
// damage marks the file as one this process never writes to again.
DatabaseFault NoteFailure(Connection& connection, const std::string& path, sqlite3* db, int sqliteCode) {
  DatabaseFault fault = FaultOf(sqliteCode, SystemError(db));
  if (sqliteCode == kOtherVersion) fault = DatabaseFault{FaultReason::OtherVersion, 0};
  if (fault.reason == FaultReason::InputOutput && AtFileSizeLimit(path))
    fault = DatabaseFault{FaultReason::FileTooLarge, EFBIG};
  RecordFault(path, fault);
  if (!IsDamage(fault)) return fault;
  connection.damagedPath = path;
  connection.damage = fault;
  if (connection.db && connection.db == db) {
    connection.damaged = true;
    FoldLogOnClose(db, false);
  }
  return fault;
}

LONG CodeOfResult(int sqliteCode, Access access) {
  return sqliteCode == kOtherVersion ? ERROR_BADDB : Win32Code(sqliteCode, access);
}

}  // namespace

// At an ordered exit the log is folded back into the database file and
// emptied, and the connection closed: the file alone then holds every
// setting, for a user who copies it alone. Other processes' connections
// stay open meanwhile; one writing just then leaves the log to the next
// exit. A registry call after this (a destructor at exit) opens it again.
void CloseConnection() {
  std::lock_guard lock(ConnectionLock());
  Connection& connection = TheConnection();
  if (!connection.db || connection.owner != ProcessId()) return;
  EndOpenRead(connection);
  for (auto& [sql, cached] : connection.statements) Sqlite().finalize(cached.statement);
  connection.statements.clear();
  if (!connection.damaged) {
    Sqlite().busy_timeout(connection.db, WaitAllowance(connection, kExitBusyTimeoutMs));
    Sqlite().wal_checkpoint_v2(connection.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  }
  Sqlite().close_v2(connection.db);
  connection.db = nullptr;
}

namespace {

LONG Open(Connection& connection) {
  tFailureErrno = 0;
  std::string path = DatabasePath();
  if (path.empty()) return ERROR_CANTOPEN;
  if (path == connection.damagedPath) {
    RecordFault(path, connection.damage);
    return ERROR_BADDB;
  }
  if (auto [name, fault] = WhatStandsThere(path); fault.reason != FaultReason::None) {
    RecordFault(name, fault);
    return ERROR_CANTOPEN;
  }
  if (!MakeFolders(path)) {
    RecordFault(path, DatabaseFault{FaultReason::NoFolder, errno});
    return ERROR_CANTOPEN;
  }
  if (!SqliteLibrary::Get()) return ERROR_CANTOPEN;
  sqlite3* db = nullptr;
  int rc =
      Sqlite().open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    RecordFault(path, WhyItDoesNotOpen(path, SystemError(db)));
    Sqlite().close(db);
    return ERROR_CANTOPEN;
  }
  Sqlite().extended_result_codes(db, 1);
  FoldLogOnClose(db, false);
  const int allowance = WaitAllowance(connection, kBusyTimeoutMs);
  Sqlite().busy_timeout(db, allowance);
  rc = PrepareDatabase(db);
  // Processes that open a new database at the same moment race to switch
  // it to WAL and to create its tables; the loser can be told "busy"
  // without the busy handler being asked, so it tries again for as long
  // as a busy statement would wait.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(allowance);
  while ((rc & 0xFF) == SQLITE_BUSY && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    rc = PrepareDatabase(db);
  }
  if (rc != SQLITE_OK) {
    const DatabaseFault fault = NoteFailure(connection, path, db, rc);
    Sqlite().close(db);
    return Win32CodeOf(fault, CodeOfResult(rc, Access::Write));
  }
  FoldLogOnClose(db, true);
  connection.db = db;
  connection.path = path;
  connection.damaged = false;
  connection.owner = ProcessId();
  connection.statements.clear();
  connection.readOpen = false;
  static std::once_flag closing;
  std::call_once(closing, [] { std::atexit(CloseConnection); });
  return ERROR_SUCCESS;
}

LONG Connect(Connection& connection) {
  // A child made by fork must not use its parent's connection: it opens
  // its own and leaves the inherited one alone.
  if (connection.db && connection.owner == ProcessId()) return ERROR_SUCCESS;
  connection.db = nullptr;
  return Open(connection);
}

}  // namespace

int64_t Transaction::LastInsertId() const { return Sqlite().last_insert_rowid(db_); }

Statement::~Statement() {
  if (!inUse_) {
    Sqlite().finalize(statement_);
    return;
  }
  Sqlite().reset(statement_);
  Sqlite().clear_bindings(statement_);
  *inUse_ = false;
}

static void Check(int rc) {
  if (!IsFailure(rc)) return;
  TakeErrno(TheConnection().db, rc);
  throw DatabaseError{Win32Code(rc, TheConnection().access), rc};
}

Statement& Statement::Bind(int index, int64_t value) {
  Check(Sqlite().bind_int64(statement_, index, value));
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // An empty view may have no data pointer; SQLite would store NULL for it.
  const char* data = text.data() ? text.data() : "";
  Check(Sqlite().bind_text64(statement_, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::BindBlob(int index, const void* data, size_t size) {
  Check(size == 0 ? Sqlite().bind_zeroblob(statement_, index, 0)
                  : Sqlite().bind_blob64(statement_, index, data, size, SQLITE_TRANSIENT));
  return *this;
}

bool Statement::Step() {
  int rc = Sqlite().step(statement_);
  Check(rc);
  return rc == SQLITE_ROW;
}

void Statement::Run() {
  while (Step()) {
  }
}

int64_t Statement::Int(int column) const { return Sqlite().column_int64(statement_, column); }

std::string Statement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(Sqlite().column_text(statement_, column));
  return text ? std::string(text, Sqlite().column_bytes(statement_, column)) : std::string();
}

std::vector<BYTE> Statement::Blob(int column) const {
  const auto* data = static_cast<const BYTE*>(Sqlite().column_blob(statement_, column));
  int size = Sqlite().column_bytes(statement_, column);
  return data ? std::vector<BYTE>(data, data + size) : std::vector<BYTE>();
}

Statement Transaction::Prepare(const char* sql) {
  auto& cached = TheConnection().statements[sql];
  if (cached.statement && !cached.inUse) {
    cached.inUse = true;
    return Statement(cached.statement, &cached.inUse);
  }
  // The cached one is busy (a statement used while another runs): this one
  // is prepared for the occasion and finalized after it.
  sqlite3_stmt* statement = nullptr;
  Check(Sqlite().prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr));
  if (cached.statement) return Statement(statement, nullptr);
  cached.statement = statement;
  cached.inUse = true;
  return Statement(statement, &cached.inUse);
}

void HoldReads(bool hold) {
  if (hold) {
    ++tHeldReads;
    return;
  }
  if (tHeldReads == 0) return;
  if (--tHeldReads == 0) EndHeldRead();
}

[[gnu::hot]] void EndHeldRead() {
  if (tHeldReads == 0) return;
  std::lock_guard lock(ConnectionLock());
  auto& connection = TheConnection();
  if (connection.readOpen && connection.readOwner == std::this_thread::get_id() && connection.owner == ProcessId())
    EndOpenRead(connection);
}

namespace {

// The Win32 code of a failed SQLite call of the open connection, its
// reason kept for the calling thread.
LONG Failed(Connection& connection, int sqliteCode) {
  const DatabaseFault fault = NoteFailure(connection, connection.path, connection.db, sqliteCode);
  return Win32CodeOf(fault, Win32Code(sqliteCode, connection.access));
}

LONG RunLocked(Access access, const std::function<LONG(Transaction&)>& work) {
  std::lock_guard lock(ConnectionLock());
  tFailureErrno = 0;
  auto& connection = TheConnection();
  try {
    LONG opened = Connect(connection);
    if (opened != ERROR_SUCCESS) return opened;
    if (access == Access::Write && connection.damaged) {
      RecordFault(connection.path, connection.damage);
      return ERROR_BADDB;
    }
    const bool holds = access == Access::Read && tHeldReads > 0;
    const bool shared = holds && connection.readOpen && connection.readOwner == std::this_thread::get_id();
    // A write, or another thread's read, sees what was committed since.
    if (!shared) EndOpenRead(connection);
    connection.access = access;
    if (!shared) {
      if (connection.waitsEnd) Sqlite().busy_timeout(connection.db, WaitAllowance(connection, kBusyTimeoutMs));
      int rc = RunControl(connection, access == Access::Write ? kBeginWrite : kBeginRead);
      if (rc != SQLITE_OK) return Failed(connection, rc);
    }
    LONG result = ERROR_SUCCESS;
    try {
      Transaction transaction(connection.db);
      result = work(transaction);
    } catch (...) {
      connection.readOpen = false;
      RunControl(connection, kRollBack);
      throw;
    }
    if (holds) {
      connection.readOpen = true;
      connection.readOwner = std::this_thread::get_id();
      return result;
    }
    if (result != ERROR_SUCCESS || access == Access::Read) {
      RunControl(connection, kRollBack);
      return result;
    }
    const int rc = RunControl(connection, kCommit);
    if (rc != SQLITE_OK) {
      RunControl(connection, kRollBack);
      return Failed(connection, rc);
    }
    return ERROR_SUCCESS;
  } catch (const DatabaseError& error) {
    return Failed(connection, error.sqliteCode);
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

}  // namespace

void LimitWaits(DWORD milliseconds) {
  std::lock_guard lock(ConnectionLock());
  auto& connection = TheConnection();
  if (milliseconds == INFINITE) {
    connection.waitsEnd.reset();
  } else {
    connection.waitsEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  }
  if (connection.db && connection.owner == ProcessId())
    Sqlite().busy_timeout(connection.db, WaitAllowance(connection, kBusyTimeoutMs));
}

LONG RunTransaction(Access access, const std::function<LONG(Transaction&)>& work) {
  ForgetFault();
  const LONG result = RunLocked(access, work);
  DeliverReports();
  return result;
}

namespace {

// Where the configuration says the database lives.
std::string ConfiguredDatabasePath() {
  const char* explicitPath = std::getenv("TWL_REGISTRY");
  if (explicitPath && *explicitPath) return explicitPath;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return std::string(config) + "/velbrook/registry.sqlite";
  std::string home;
  if (const char* fromEnvironment = std::getenv("HOME"); fromEnvironment && *fromEnvironment) {
    home = fromEnvironment;
  } else {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found) return {};
    home = found->pw_dir;
  }
  return home + "/.config/velbrook/registry.sqlite";
}

// The folders above `folder`, made as the folder itself is (0700).
void MakeParentFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    mkdir(folder.substr(0, slash).c_str(), 0700);
}

// A folder the program makes for the database must be the private folder
// it meant to make: a name someone else placed there first (a link, even
// one that leads nowhere yet, or their own folder) would hand them the
// settings. Then the database lives in a fresh private folder for this run
// instead, said so on stderr. A folder that exists already is the user's
// own choice and stays as it is.
std::string UsableDatabasePath(const std::string& configured) {
  const size_t slash = configured.rfind('/');
  if (slash == std::string::npos || slash == 0) return configured;
  const std::string folder = configured.substr(0, slash);
  struct stat existing {};
  if (stat(folder.c_str(), &existing) == 0) return configured;
  MakeParentFolders(folder);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return configured;  // the open says why
  if (IsPrivateFolder(folder)) return configured;

  static std::mutex lock;
  static auto* fallbacks = new std::unordered_map<std::string, std::string>;
  std::lock_guard<std::mutex> held(lock);
  std::string& fallback = (*fallbacks)[configured];
  if (fallback.empty()) {
    const char* temporary = std::getenv("TMPDIR");
    const std::string base = temporary && *temporary == '/' ? temporary : "/tmp";
    const std::string made = MakeFreshPrivateFolder(base + "/twl-registry-" + std::to_string(getuid()) + ".");
    if (made.empty()) return configured;
    fallback = made + configured.substr(slash);
    std::fprintf(stderr,
                 "%s was to be made as a private folder of this user but is a link, another user's, or open to "
                 "others: the registry lives in %s for this run\n",
                 folder.c_str(), made.c_str());
  }
  return fallback;
}

}  // namespace

std::string DatabasePath() { return UsableDatabasePath(ConfiguredDatabasePath()); }

bool IsDatabaseFile(dev_t device, ino_t inode) {
  const std::string path = DatabasePath();
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    struct stat info {};
    if (stat((path + suffix).c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode) return true;
  }
  return false;
}

}  // namespace twl::registry
