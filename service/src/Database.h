#pragma once
// A small SQLite wrapper. Each thread has its own connection to the database (in WAL mode, so
// that readers run beside each other and beside the one writer) and keeps its prepared
// statements for the next request. Values always go in through bound parameters.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace service {

struct Connection;

class Statement {
public:
  // A statement of `connection`, taken from its cache (and put back when done) or prepared.
  Statement(Connection &connection, std::string_view sql);
  Statement(const Statement &) = delete;
  Statement &operator=(const Statement &) = delete;
  Statement(Statement &&other) noexcept;
  ~Statement();

  Statement &bind(int index, std::int64_t value);
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, std::int64_t>)
  Statement &bind(int index, T value) {
    return bind(index, static_cast<std::int64_t>(value));
  }
  Statement &bind(int index, double value);
  Statement &bind(int index, std::string_view value);
  Statement &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
  Statement &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
  Statement &bind(int index, std::nullptr_t);
  Statement &bind(int index, const std::optional<std::string> &value);
  Statement &bind(int index, const std::optional<std::int64_t> &value);

  template <class... Values> Statement &with(Values &&...values) & {
    int index = 1;
    (bind(index++, std::forward<Values>(values)), ...);
    return *this;
  }
  template <class... Values> Statement &&with(Values &&...values) && {
    int index = 1;
    (bind(index++, std::forward<Values>(values)), ...);
    return std::move(*this);
  }

  // Next row; false when done.
  bool step();
  // Runs to completion.
  void run();

  std::int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  bool isNull(int column) const;

private:
  Connection *connection_;
  sqlite3 *db_;
  sqlite3_stmt *stmt_ = nullptr;
  std::string sql_;
};

class Database {
public:
  explicit Database(const std::string &path);
  Database(const Database &) = delete;
  Database &operator=(const Database &) = delete;
  ~Database();

  // For a request that changes data: held for the whole of its work with the data, so each
  // such request sees one state and writers go one at a time. Unlocking ends the reads of this
  // thread's statements (their rows are gone then): a snapshot taken before cannot outlive the
  // lock, or a write after locking again would be refused for a state that has moved on.
  class WriteLock {
  public:
    explicit WriteLock(Database &db);
    void lock() { lock_.lock(); }
    void unlock();

  private:
    Database *db_;
    std::unique_lock<std::recursive_mutex> lock_;
  };
  WriteLock lock() { return WriteLock(*this); }

  // For a request that only reads: its reads see one state (a read transaction on this thread's
  // connection) and run beside other readers and the writer. A statement that would write
  // under it is refused.
  class ReadLock {
  public:
    explicit ReadLock(Database &db);
    ReadLock(ReadLock &&other) noexcept;
    ReadLock(const ReadLock &) = delete;
    ReadLock &operator=(const ReadLock &) = delete;
    ~ReadLock();

  private:
    Connection *connection_;
    bool began_ = false;
  };
  ReadLock read() { return ReadLock(*this); }

  Statement prepare(std::string_view sql) { return Statement(connection(), sql); }
  void exec(std::string_view sql);
  // Makes a one-argument text function of `fn` callable from SQL by `name` (at start-up, before
  // the request threads use the database).
  void defineFunction(const char *name, std::string (*fn)(const std::string &));
  std::int64_t lastInsertId();
  int changes();

  // Commits on commit(), rolls back when left without it.
  class Transaction {
  public:
    explicit Transaction(Database &db);
    ~Transaction();
    void commit();

  private:
    Database &db_;
    bool done_ = false;
  };

  struct Pool;

private:
  // This thread's connection, opened on first use.
  Connection &connection();

  std::shared_ptr<Pool> pool_;
  std::recursive_mutex writers_;
};

} // namespace service
