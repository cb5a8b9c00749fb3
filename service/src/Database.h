#pragma once
// A small SQLite wrapper: one connection shared by the request threads behind one lock.
// Values always go in through bound parameters.
#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace service {

class Statement {
public:
  Statement(sqlite3 *db, std::string_view sql);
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
  sqlite3 *db_;
  sqlite3_stmt *stmt_ = nullptr;
};

class Database {
public:
  explicit Database(const std::string &path);
  Database(const Database &) = delete;
  Database &operator=(const Database &) = delete;
  ~Database();

  // Held for the whole of a request's work with the data, so each request sees one state.
  std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex_); }

  Statement prepare(std::string_view sql) { return Statement(db_, sql); }
  void exec(std::string_view sql);
  // Makes a one-argument text function of `fn` callable from SQL by `name`.
  void defineFunction(const char *name, std::string (*fn)(const std::string &));
  std::int64_t lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
  int changes() const { return sqlite3_changes(db_); }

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

private:
  sqlite3 *db_ = nullptr;
  std::recursive_mutex mutex_;
};

} // namespace service
