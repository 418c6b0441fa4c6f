#include "SqliteLibrary.h"

#include <dlfcn.h>

#include <cassert>

#include "platform/modules/LibraryFunctions.h"

namespace twl::registry {
namespace {

const SqliteLibrary* LoadSqlite() {
  void* library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static SqliteLibrary calls;
  SqliteLibrary& c = calls;
  if (BindFunction(library, "sqlite3_open_v2", c.open_v2) && BindFunction(library, "sqlite3_close", c.close) &&
      BindFunction(library, "sqlite3_close_v2", c.close_v2) &&
      BindFunction(library, "sqlite3_extended_result_codes", c.extended_result_codes) &&
      BindFunction(library, "sqlite3_busy_timeout", c.busy_timeout) &&
      BindFunction(library, "sqlite3_wal_checkpoint_v2", c.wal_checkpoint_v2) &&
      BindFunction(library, "sqlite3_exec", c.exec) && BindFunction(library, "sqlite3_prepare_v2", c.prepare_v2) &&
      BindFunction(library, "sqlite3_prepare_v3", c.prepare_v3) && BindFunction(library, "sqlite3_step", c.step) &&
      BindFunction(library, "sqlite3_reset", c.reset) && BindFunction(library, "sqlite3_finalize", c.finalize) &&
      BindFunction(library, "sqlite3_clear_bindings", c.clear_bindings) &&
      BindFunction(library, "sqlite3_bind_int64", c.bind_int64) &&
      BindFunction(library, "sqlite3_bind_text64", c.bind_text64) &&
      BindFunction(library, "sqlite3_bind_blob64", c.bind_blob64) &&
      BindFunction(library, "sqlite3_bind_zeroblob", c.bind_zeroblob) &&
      BindFunction(library, "sqlite3_column_int64", c.column_int64) &&
      BindFunction(library, "sqlite3_column_text", c.column_text) &&
      BindFunction(library, "sqlite3_column_blob", c.column_blob) &&
      BindFunction(library, "sqlite3_column_bytes", c.column_bytes) &&
      BindFunction(library, "sqlite3_last_insert_rowid", c.last_insert_rowid))
    return &calls;
  return nullptr;
}

}  // namespace

const SqliteLibrary* SqliteLibrary::Get() {
  static const SqliteLibrary* const loaded = LoadSqlite();
  return loaded;
}

const SqliteLibrary& Sqlite() {
  const SqliteLibrary* loaded = SqliteLibrary::Get();
  assert(loaded && "a database is open only once the library is loaded");
  return *loaded;
}

}  // namespace twl::registry
