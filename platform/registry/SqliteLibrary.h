// SQLite, loaded where the registry first opens its database rather than
// with the platform library: a program that never touches the registry (a
// tool's folder listing) does not load it, and one that does keeps its
// symbols out of the scope that every other symbol lookup of the process
// walks first (the media framework's plug-ins make thousands).
#pragma once

#include <sqlite3.h>

namespace twl::registry {

struct SqliteLibrary {
  decltype(&sqlite3_open_v2) open_v2 = nullptr;
  decltype(&sqlite3_close) close = nullptr;
  decltype(&sqlite3_close_v2) close_v2 = nullptr;
  decltype(&sqlite3_extended_result_codes) extended_result_codes = nullptr;
  decltype(&sqlite3_busy_timeout) busy_timeout = nullptr;
  decltype(&sqlite3_wal_checkpoint_v2) wal_checkpoint_v2 = nullptr;
  decltype(&sqlite3_exec) exec = nullptr;
  decltype(&sqlite3_prepare_v2) prepare_v2 = nullptr;
  decltype(&sqlite3_prepare_v3) prepare_v3 = nullptr;
  decltype(&sqlite3_step) step = nullptr;
  decltype(&sqlite3_reset) reset = nullptr;
  decltype(&sqlite3_finalize) finalize = nullptr;
  decltype(&sqlite3_clear_bindings) clear_bindings = nullptr;
  decltype(&sqlite3_bind_int64) bind_int64 = nullptr;
  decltype(&sqlite3_bind_text64) bind_text64 = nullptr;
  decltype(&sqlite3_bind_blob64) bind_blob64 = nullptr;
  decltype(&sqlite3_bind_zeroblob) bind_zeroblob = nullptr;
  decltype(&sqlite3_column_int64) column_int64 = nullptr;
  decltype(&sqlite3_column_text) column_text = nullptr;
  decltype(&sqlite3_column_blob) column_blob = nullptr;
  decltype(&sqlite3_column_bytes) column_bytes = nullptr;
  decltype(&sqlite3_last_insert_rowid) last_insert_rowid = nullptr;
  decltype(&sqlite3_system_errno) system_errno = nullptr;
  decltype(&sqlite3_db_config) db_config = nullptr;

  // Loads the library on the first call; null when it or one of its
  // functions is missing. Kept loaded for the program's life.
  static const SqliteLibrary* Get();
};

// The loaded library; only where a database is open, which took Get().
const SqliteLibrary& Sqlite();

}  // namespace twl::registry
