/*
 * Wraps SQLite in types that throw DbError when a bind, step, prepare or script fails. A Database
 * hands out a Lease on a pooled Connection, and the Lease gives it back on destruction.
 * Connection::prepare keeps compiled statements in a cache, and a Stmt only borrows one. Writers
 * hold a Transaction, which takes the Database's write mutex as well as SQLite's write lock;
 * readers that need several queries to agree hold a ReadSnapshot.
 */
#include "devserver/db.h"

#include <sqlite3.h>

namespace devserver {

namespace {

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw DbError(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

}  // namespace

// Resets instead of finalizing, because the Connection's cache owns the handle. Two live Stmts
// with the same SQL on one connection share that handle, so the first must be gone before the same
// text is prepared again.
Stmt::~Stmt() {
  if (stmt_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

Stmt& Stmt::bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Stmt& Stmt::bind(int index, double value) {
  if (sqlite3_bind_double(stmt_, index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Stmt& Stmt::bind(int index, std::string_view value) {
  if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    fail(db_, "bind");
  return *this;
}

Stmt& Stmt::bind(int index, Null) {
  if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

bool Stmt::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  fail(db_, "step");
}

void Stmt::run() {
  while (step()) {
  }
}

int64_t Stmt::integer(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double Stmt::real(int column) const {
  return sqlite3_column_double(stmt_, column);
}

std::string Stmt::text(int column) const {
  const unsigned char* p = sqlite3_column_text(stmt_, column);
  // Asked for after the text, since sqlite3_column_text may convert the value and change its
  // length. The explicit length keeps embedded zero bytes.
  int n = sqlite3_column_bytes(stmt_, column);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

bool Stmt::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

namespace {

// Before the first connection: SQLite's memory statistics take one process-wide lock on every
// allocation, which serialises all request threads.
struct SqliteSetup {
  SqliteSetup() {
    // SQLite rejects this setting once it is initialized, so it comes first.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_initialize();
  }
};

}  // namespace

Connection::Connection(const std::filesystem::path& path) {
  static SqliteSetup setup;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // Copied before sqlite3_close frees it. The destructor does not run when a constructor throws,
    // so the handle is closed here.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError("open " + path.string() + ": " + message);
  }
  sqlite3_busy_timeout(db_, 10000);
  script(
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "PRAGMA foreign_keys=ON;");
}

Connection::~Connection() {
  // Statements go first, because sqlite3_close refuses with SQLITE_BUSY while any remain.
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

Stmt Connection::prepare(std::string_view sql) {
  std::string key(sql);
  auto found = cache_.find(key);
  if (found != cache_.end()) return Stmt(db_, found->second);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                         nullptr) != SQLITE_OK)
    fail(db_, "prepare " + key);
  cache_.emplace(std::move(key), stmt);
  return Stmt(db_, stmt);
}

void Connection::script(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown";
    sqlite3_free(error);
    throw DbError("script: " + message);
  }
}

int64_t Connection::lastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

int Connection::changes() const {
  return sqlite3_changes(db_);
}

Lease::~Lease() {
  if (conn_) db_->giveBack(std::move(conn_));
}

Database::Database(std::filesystem::path path) : path_(std::move(path)) {}

Lease Database::lease() {
  {
    std::lock_guard<std::mutex> lock(poolMutex_);
    if (!idle_.empty()) {
      auto conn = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(conn));
    }
  }
  // Opened after the pool lock is released, so a slow open does not hold up other leases.
  return Lease(*this, std::make_unique<Connection>(path_));
}

void Database::giveBack(std::unique_ptr<Connection> conn) {
  std::lock_guard<std::mutex> lock(poolMutex_);
  idle_.push_back(std::move(conn));
}

Transaction::Transaction(Database& db, Connection& conn) : lock_(db.writeMutex()), conn_(conn) {
  // IMMEDIATE takes the write lock now, so a later write cannot fail while upgrading a read lock.
  conn_.script("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (open_) {
    try {
      conn_.script("ROLLBACK");
    } catch (const DbError&) {
      // The connection already left the transaction (SQLite rolls back on some errors itself).
    }
  }
}

void Transaction::commit() {
  conn_.script("COMMIT");
  // Cleared only after COMMIT succeeds, so the destructor still rolls back a failed one.
  open_ = false;
}

ReadSnapshot::ReadSnapshot(Connection& conn) : conn_(conn) {
  // A plain BEGIN is deferred: the first read fixes the snapshot, not this line.
  conn_.script("BEGIN");
}

ReadSnapshot::~ReadSnapshot() {
  try {
    conn_.run("COMMIT");
  } catch (const DbError&) {
    // Nothing was written; a failed end of a read leaves nothing to undo.
  }
}

}  // namespace devserver
