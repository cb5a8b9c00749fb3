/*
 * Gives each thread its own SQLite connection and reuses both connections and prepared statements.
 * Database::connection returns the thread's connection, else takes a spare one from the pool or
 * opens a new one; a Statement borrows a compiled statement from it and returns it when destroyed.
 * Statements and read locks therefore belong to the thread that made them. Writers queue on one
 * mutex through WriteLock, while a ReadLock holds a transaction with a steady view, which WAL mode
 * allows beside a writer.
 */
#include "Database.h"

#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace service {

// One thread's connection and the statements it prepared, kept for their next use.
struct Connection {
  sqlite3 *db = nullptr;
  // SQL text to statements not in use; a list, because the same SQL may be running twice at once,
  // as in nested loops. Entries stay until the connection closes, so values belong in
  // placeholders, not in the text.
  std::unordered_map<std::string, std::vector<sqlite3_stmt *>> idle;
  int reading = 0; // read locks held on this connection

  // Statements go first: sqlite3_close refuses a connection that still has unfinalized ones.
  ~Connection() {
    for (auto &[sql, statements] : idle)
      for (sqlite3_stmt *statement : statements)
        sqlite3_finalize(statement);
    sqlite3_close(db);
  }
};

struct Database::Pool {
  std::string path;
  std::vector<std::pair<const char *, std::string (*)(const std::string &)>> functions;
  std::mutex mutex;
  // Owns the connections; spare only points at those no thread holds at present.
  std::vector<std::unique_ptr<Connection>> all;
  std::vector<Connection *> spare; // left by threads that ended

  std::unique_ptr<Connection> open() {
    auto connection = std::make_unique<Connection>();
    // Each connection belongs to one thread, so SQLite need not lock it.
    if (sqlite3_open_v2(path.c_str(), &connection->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      // SQLite can hand out a handle even when opening fails. It supplies the message, and
      // ~Connection closes it as the exception leaves.
      std::string message = connection->db ? sqlite3_errmsg(connection->db) : "out of memory";
      throw std::runtime_error("cannot open database " + path + ": " + message);
    }
    sqlite3_busy_timeout(connection->db, 10000);
    // Foreign keys and the synchronous level are settings of a connection, not of the file, so
    // each new connection needs them again.
    run(connection->db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    for (const auto &[name, fn] : functions)
      define(connection->db, name, fn);
    return connection;
  }

  static void run(sqlite3 *db, std::string_view sql) {
    // sqlite3_exec needs a terminating zero, which a string_view does not promise.
    std::string copy(sql);
    char *error = nullptr;
    if (sqlite3_exec(db, copy.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : sqlite3_errmsg(db);
      sqlite3_free(error);
      throw std::runtime_error("SQL failed: " + message);
    }
  }

  // The function pointer travels as SQLite's user data, since a C callback cannot capture it. NULL
  // gives NULL without calling fn. It is registered as deterministic, so fn must return the same
  // result for the same text.
  static void define(sqlite3 *db, const char *name, std::string (*fn)(const std::string &)) {
    auto call = [](sqlite3_context *context, int, sqlite3_value **values) {
      auto f = reinterpret_cast<std::string (*)(const std::string &)>(sqlite3_user_data(context));
      auto text = reinterpret_cast<const char *>(sqlite3_value_text(values[0]));
      if (!text) {
        sqlite3_result_null(context);
        return;
      }
      // The byte count is asked after sqlite3_value_text, which may convert the value.
      // SQLITE_TRANSIENT makes SQLite copy the result before out is destroyed.
      std::string out = f(std::string(text, static_cast<std::size_t>(sqlite3_value_bytes(values[0]))));
      sqlite3_result_text(context, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
    };
    if (sqlite3_create_function(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, reinterpret_cast<void *>(fn), call,
                                nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("cannot define SQL function ") + name);
  }
};

namespace {

// The connections this thread holds, one per database; handed back to their database's pool
// when the thread ends, so that threads that come and go do not open connection after connection.
struct ThreadConnections {
  struct Entry {
    std::weak_ptr<Database::Pool> pool;
    const Database::Pool *key;
    Connection *connection;
  };
  std::vector<Entry> entries;

  // When a pool is gone, so are its connections, and the stored pointer is not touched.
  ~ThreadConnections() {
    for (auto &entry : entries)
      if (auto pool = entry.pool.lock()) {
        std::lock_guard guard(pool->mutex);
        pool->spare.push_back(entry.connection);
      }
  }
};

thread_local ThreadConnections threadConnections;

} // namespace

// A statement from the idle list is already reset and has no bindings. Otherwise only the first
// statement in sql is compiled; text after it is ignored.
Statement::Statement(Connection &connection, std::string_view sql)
    : connection_(&connection), db_(connection.db), sql_(sql) {
  if (auto it = connection.idle.find(sql_); it != connection.idle.end() && !it->second.empty()) {
    stmt_ = it->second.back();
    it->second.pop_back();
    return;
  }
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                         nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("SQL prepare failed: ") + sqlite3_errmsg(db_));
}

Statement::Statement(Statement &&other) noexcept
    : connection_(other.connection_), db_(other.db_), stmt_(other.stmt_), sql_(std::move(other.sql_)) {
  // Leaves the source empty, so only one of the two destructors returns the statement.
  other.stmt_ = nullptr;
}

Statement::~Statement() {
  if (!stmt_)
    return;
  // A reset alone keeps the bindings, which the next user of this SQL would inherit.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  // Growing the list can throw, which a destructor must not let out; the statement is then given
  // up instead.
  try {
    connection_->idle[std::move(sql_)].push_back(stmt_);
  } catch (...) {
    sqlite3_finalize(stmt_);
  }
}

static void check(sqlite3 *db, int rc) {
  if (rc != SQLITE_OK)
    throw std::runtime_error(std::string("SQL bind failed: ") + sqlite3_errmsg(db));
}

// Indexes start at 1. Binding must come before the first step(): SQLite refuses it on a running
// statement, and check() throws.
Statement &Statement::bind(int index, std::int64_t value) {
  check(db_, sqlite3_bind_int64(stmt_, index, value));
  return *this;
}
Statement &Statement::bind(int index, double value) {
  check(db_, sqlite3_bind_double(stmt_, index, value));
  return *this;
}
// SQLite copies the text, so the caller's may go at once. A view with a null data() binds NULL, an
// empty std::string binds empty text.
Statement &Statement::bind(int index, std::string_view value) {
  check(db_, sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                               SQLITE_TRANSIENT));
  return *this;
}
Statement &Statement::bind(int index, std::nullptr_t) {
  check(db_, sqlite3_bind_null(stmt_, index));
  return *this;
}
Statement &Statement::bind(int index, const std::optional<std::string> &value) {
  return value ? bind(index, std::string_view(*value)) : bind(index, nullptr);
}
Statement &Statement::bind(int index, const std::optional<std::int64_t> &value) {
  return value ? bind(index, *value) : bind(index, nullptr);
}

// Returns true while there is a row to read. After false, another call would start the statement
// over.
bool Statement::step() {
  if (connection_->reading > 0 && !sqlite3_stmt_readonly(stmt_))
    throw std::logic_error("a statement that writes, under a read lock: " + sql_);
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
// NULL reads as empty text; isNull() tells the two apart.
std::string Statement::text(int column) const {
  auto p = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
           : std::string();
}
// Ask before reading the column as another type, since SQLite leaves the type undefined after a
// conversion.
bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::Database(const std::string &path) : pool_(std::make_shared<Pool>()) {
  pool_->path = path;
  connection(); // opened now, so that a database that cannot be opened fails at start
}

Database::~Database() = default;

// A spare connection brings its idle statements along. The pool's mutex is not held during open(),
// which can wait on a locked file and would stall other threads.
Connection &Database::connection() {
  auto &entries = threadConnections.entries;
  for (auto &entry : entries)
    if (entry.key == pool_.get() && !entry.pool.expired())
      return *entry.connection;
  // Entries of databases that are gone are dropped first: their key may be reused.
  std::erase_if(entries, [](const ThreadConnections::Entry &e) { return e.pool.expired(); });
  Connection *connection = nullptr;
  {
    std::lock_guard guard(pool_->mutex);
    if (!pool_->spare.empty()) {
      connection = pool_->spare.back();
      pool_->spare.pop_back();
    }
  }
  if (!connection) {
    auto made = pool_->open();
    std::lock_guard guard(pool_->mutex);
    connection = made.get();
    pool_->all.push_back(std::move(made));
  }
  entries.push_back({pool_, pool_.get(), connection});
  return *connection;
}

Database::WriteLock::WriteLock(Database &db) : db_(&db), lock_(db.writers_) {}

// A SELECT left on a row keeps its old view of the database, and a later write from that view can
// fail as busy. Resetting every running statement of this thread's connection prevents that, so
// columns must be copied out before the call.
void Database::WriteLock::unlock() {
  sqlite3 *connection = db_->connection().db;
  for (sqlite3_stmt *statement = sqlite3_next_stmt(connection, nullptr); statement;
       statement = sqlite3_next_stmt(connection, statement))
    if (sqlite3_stmt_busy(statement))
      sqlite3_reset(statement);
  lock_.unlock();
}

void Database::exec(std::string_view sql) { Pool::run(connection().db, sql); }

// SQLite keeps functions per connection, so the name is recorded for those opened later and
// defined on those that exist.
void Database::defineFunction(const char *name, std::string (*fn)(const std::string &)) {
  std::lock_guard guard(pool_->mutex);
  pool_->functions.emplace_back(name, fn);
  for (auto &connection : pool_->all)
    Pool::define(connection->db, name, fn);
}

// Kept per connection, so inserts of other threads do not show here.
std::int64_t Database::lastInsertId() { return sqlite3_last_insert_rowid(connection().db); }

int Database::changes() { return sqlite3_changes(connection().db); }

// The view is fixed by the first read, not by BEGIN DEFERRED. A nested lock finds the transaction
// open and only raises the count, so the outermost one must be destroyed last.
Database::ReadLock::ReadLock(Database &db) : connection_(&db.connection()) {
  // Inside a transaction of this thread the reads see its state already.
  if (sqlite3_get_autocommit(connection_->db)) {
    Pool::run(connection_->db, "BEGIN DEFERRED");
    began_ = true;
  }
  ++connection_->reading;
}

Database::ReadLock::ReadLock(ReadLock &&other) noexcept : connection_(other.connection_), began_(other.began_) {
  other.connection_ = nullptr;
  other.began_ = false;
}

Database::ReadLock::~ReadLock() {
  if (!connection_)
    return;
  --connection_->reading;
  // Calls SQLite directly because Pool::run throws on failure, which a destructor must not.
  if (began_)
    sqlite3_exec(connection_->db, "COMMIT", nullptr, nullptr, nullptr);
}

// IMMEDIATE claims the write lock at the start rather than at the first write. It throws inside
// another transaction, including that of a ReadLock.
Database::Transaction::Transaction(Database &db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Database::Transaction::~Transaction() {
  if (!done_) {
    try {
      // Fails when SQLite has already rolled back by itself, so the error is dropped.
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
