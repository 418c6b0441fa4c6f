/*
 * Loads the SQLite shared library at run time and keeps its functions in one table of pointers.
 * SqliteLibrary::Get loads on its first call and remembers the outcome; Sqlite() hands the same
 * table to code that runs after a successful Get.
 */
#include "SqliteLibrary.h"

#include <cassert>

#include "platform/modules/LibraryFunctions.h"

namespace twl::registry {
namespace {

const SqliteLibrary* LoadSqlite() {
  // Static, since callers keep using the table after this function returns. A field added to
  // SqliteLibrary needs its line in the list below, or it stays null.
  static SqliteLibrary calls;
  const LibraryFunction functions[] = {
      {"sqlite3_open_v2", calls.open_v2},
      {"sqlite3_close", calls.close},
      {"sqlite3_close_v2", calls.close_v2},
      {"sqlite3_extended_result_codes", calls.extended_result_codes},
      {"sqlite3_busy_timeout", calls.busy_timeout},
      {"sqlite3_wal_checkpoint_v2", calls.wal_checkpoint_v2},
      {"sqlite3_exec", calls.exec},
      {"sqlite3_prepare_v2", calls.prepare_v2},
      {"sqlite3_prepare_v3", calls.prepare_v3},
      {"sqlite3_step", calls.step},
      {"sqlite3_reset", calls.reset},
      {"sqlite3_finalize", calls.finalize},
      {"sqlite3_clear_bindings", calls.clear_bindings},
      {"sqlite3_bind_int64", calls.bind_int64},
      {"sqlite3_bind_text64", calls.bind_text64},
      {"sqlite3_bind_blob64", calls.bind_blob64},
      {"sqlite3_bind_zeroblob", calls.bind_zeroblob},
      {"sqlite3_column_int64", calls.column_int64},
      {"sqlite3_column_text", calls.column_text},
      {"sqlite3_column_blob", calls.column_blob},
      {"sqlite3_column_bytes", calls.column_bytes},
      {"sqlite3_last_insert_rowid", calls.last_insert_rowid},
      {"sqlite3_system_errno", calls.system_errno},
      {"sqlite3_db_config", calls.db_config},
  };
  return BindLibrary("libsqlite3.so.0", functions) ? &calls : nullptr;
}

}  // namespace

const SqliteLibrary* SqliteLibrary::Get() {
  // Initialized once, even when threads arrive together. A failure is remembered as well: later
  // calls answer null without trying again.
  static const SqliteLibrary* const loaded = LoadSqlite();
  return loaded;
}

const SqliteLibrary& Sqlite() {
  const SqliteLibrary* loaded = SqliteLibrary::Get();
  assert(loaded && "a database is open only once the library is loaded");
  return *loaded;
}

}  // namespace twl::registry
