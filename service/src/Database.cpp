/*
 * Wraps the SQLite C interface so that error codes become exceptions and handles are released by
 * destructors. A Statement is prepared, bound from index 1, stepped, and then read by column from
 * 0. It borrows the connection, so it must be gone before its Database is closed. None of these
 * functions takes the lock; callers hold Database::lock() around their work.
 */
#include "Database.h"

#include <stdexcept>

namespace service {

Statement::Statement(sqlite3 *db, std::string_view sql) : db_(db) {
  // Compiles only the first statement in `sql`; texts with several go through Database::exec. On
  // failure SQLite leaves stmt_ null, so nothing is left to finalize.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK)
    throw std::runtime_error(std::string("SQL prepare failed: ") + sqlite3_errmsg(db));
}

// The source gives up its handle so that it isn't finalized twice; finalizing null does nothing.
Statement::Statement(Statement &&other) noexcept : db_(other.db_), stmt_(other.stmt_) {
  other.stmt_ = nullptr;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

static void check(sqlite3 *db, int rc) {
  if (rc != SQLITE_OK)
    throw std::runtime_error(std::string("SQL bind failed: ") + sqlite3_errmsg(db));
}

Statement &Statement::bind(int index, std::int64_t value) {
  check(db_, sqlite3_bind_int64(stmt_, index, value));
  return *this;
}
Statement &Statement::bind(int index, double value) {
  check(db_, sqlite3_bind_double(stmt_, index, value));
  return *this;
}
Statement &Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries passed to with() may be gone by
  // the time of step().
  check(db_, sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                               SQLITE_TRANSIENT));
  return *this;
}
Statement &Statement::bind(int index, std::nullptr_t) {
  check(db_, sqlite3_bind_null(stmt_, index));
  return *this;
}
// An empty optional becomes SQL NULL, which updates of the form COALESCE(?, column) use to keep
// the old value.
Statement &Statement::bind(int index, const std::optional<std::string> &value) {
  return value ? bind(index, std::string_view(*value)) : bind(index, nullptr);
}
Statement &Statement::bind(int index, const std::optional<std::int64_t> &value) {
  return value ? bind(index, *value) : bind(index, nullptr);
}

bool Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW)
    return true;
  if (rc == SQLITE_DONE)
    return false;
  throw std::runtime_error(std::string("SQL step failed: ") + sqlite3_errmsg(db_));
}

void Statement::run() {
  while (step()) {
  }
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }
// sqlite3_column_text must come before sqlite3_column_bytes, so that the length is that of the
// converted text. NULL reads as "", and only isNull tells the two apart.
std::string Statement::text(int column) const {
  auto p = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
           : std::string();
}
bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::Database(const std::string &path) {
  if (sqlite3_open_v2(path.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands out a connection even when opening fails. The message is copied before
    // the close, which has to happen here because the destructor doesn't run after a throwing
    // constructor.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw std::runtime_error("cannot open database " + path + ": " + message);
  }
  // Foreign keys are enforced per connection, so this has to be set at every open.
  exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
}

Database::~Database() { sqlite3_close(db_); }

void Database::exec(std::string_view sql) {
  // sqlite3_exec needs a terminating zero, which a string_view doesn't promise.
  std::string copy(sql);
  char *error = nullptr;
  if (sqlite3_exec(db_, copy.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    // The message belongs to SQLite's allocator, so it's copied and freed before the throw.
    sqlite3_free(error);
    throw std::runtime_error("SQL failed: " + message);
  }
}

// The function pointer travels as user data, because the C callback can't capture it. `fn` must
// give equal results for equal input, as SQLITE_DETERMINISTIC declares, and must not throw through
// SQLite's C code. NULL goes back as NULL without calling it.
void Database::defineFunction(const char *name, std::string (*fn)(const std::string &)) {
  auto call = [](sqlite3_context *context, int, sqlite3_value **values) {
    auto f = reinterpret_cast<std::string (*)(const std::string &)>(sqlite3_user_data(context));
    auto text = reinterpret_cast<const char *>(sqlite3_value_text(values[0]));
    if (!text) {
      sqlite3_result_null(context);
      return;
    }
    std::string out = f(std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(values[0]))));
    sqlite3_result_text(context, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
  };
  if (sqlite3_create_function(db_, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, reinterpret_cast<void *>(fn), call,
                              nullptr, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("cannot define SQL function ") + name);
}

// IMMEDIATE takes the write lock at once, not at the first write. SQLite doesn't nest BEGIN, so
// opening a second Transaction inside this one throws.
Database::Transaction::Transaction(Database &db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Database::Transaction::~Transaction() {
  if (!done_) {
    // A destructor that throws while another exception is under way would end the program, so a
    // failing rollback is swallowed.
    try {
      db_.exec("ROLLBACK");
    } catch (...) {
    }
  }
}

void Database::Transaction::commit() {
  db_.exec("COMMIT");
  // Set only after COMMIT has succeeded; if it throws, the destructor still rolls back.
  done_ = true;
}

} // namespace service
