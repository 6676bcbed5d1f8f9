// SQLite access for the devserver: a pool of connections in WAL mode, cached prepared statements
// and write transactions. Every value reaches SQL through a bound parameter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Null {};

// A prepared statement borrowed from its connection's cache; reset when the handle goes away.
class Stmt {
 public:
  Stmt(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Stmt(Stmt&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  Stmt& operator=(Stmt&&) = delete;
  ~Stmt();

  Stmt& bind(int index, int64_t value);
  Stmt& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
  Stmt& bind(int index, double value);
  Stmt& bind(int index, std::string_view value);
  Stmt& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Stmt& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Stmt& bind(int index, Null);
  template <class T>
  Stmt& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, Null{});
  }

  template <class... A>
  Stmt& bindAll(const A&... args) {
    int index = 1;
    (bind(index++, args), ...);
    return *this;
  }

  // Advances to the next row; false when there is none.
  bool step();
  // Runs a statement that returns no rows.
  void run();

  int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;
  bool isNull(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

class Connection {
 public:
  explicit Connection(const std::filesystem::path& path);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  template <class... A>
  Stmt query(std::string_view sql, const A&... args) {
    Stmt s = prepare(sql);
    s.bindAll(args...);
    return s;
  }
  // Runs a statement with parameters and no rows.
  template <class... A>
  void run(std::string_view sql, const A&... args) {
    query(sql, args...).run();
  }
  // First column of the first row, or nothing.
  template <class... A>
  std::optional<int64_t> integer(std::string_view sql, const A&... args) {
    Stmt s = query(sql, args...);
    if (!s.step() || s.isNull(0)) return std::nullopt;
    return s.integer(0);
  }
  template <class... A>
  std::optional<std::string> text(std::string_view sql, const A&... args) {
    Stmt s = query(sql, args...);
    if (!s.step() || s.isNull(0)) return std::nullopt;
    return s.text(0);
  }

  // Script of fixed statements (schema); never carries outside values.
  void script(const char* sql);
  int64_t lastInsertId() const;
  int changes() const;
  sqlite3* handle() const { return db_; }

 private:
  Stmt prepare(std::string_view sql);

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

class Database;

// A connection taken from the pool for the length of one request or command.
class Lease {
 public:
  Lease(Database& db, std::unique_ptr<Connection> conn) : db_(&db), conn_(std::move(conn)) {}
  Lease(Lease&& other) noexcept = default;
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  ~Lease();
  Connection& operator*() { return *conn_; }
  Connection* operator->() { return conn_.get(); }

 private:
  Database* db_;
  std::unique_ptr<Connection> conn_;
};

class Database {
 public:
  explicit Database(std::filesystem::path path);
  Lease lease();
  // Writers of this process queue here, so they never spin on SQLite's busy handler against each
  // other; a writer in another process (the admin command) still meets SQLite's own lock.
  std::mutex& writeMutex() { return writeMutex_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  friend class Lease;
  void giveBack(std::unique_ptr<Connection> conn);

  std::filesystem::path path_;
  std::mutex poolMutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::mutex writeMutex_;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back unless committed. One per money movement.
class Transaction {
 public:
  Transaction(Database& db, Connection& conn);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void commit();

 private:
  std::unique_lock<std::mutex> lock_;
  Connection& conn_;
  bool open_ = true;
};

// A read transaction: the statements inside see one state of the data, and take the database's
// read lock once instead of once each.
class ReadSnapshot {
 public:
  explicit ReadSnapshot(Connection& conn);
  ReadSnapshot(const ReadSnapshot&) = delete;
  ReadSnapshot& operator=(const ReadSnapshot&) = delete;
  ~ReadSnapshot();

 private:
  Connection& conn_;
};

}  // namespace devserver
