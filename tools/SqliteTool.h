// The small SQLite wrapper the developer tools share: a connection, a prepared statement that binds
// left to right, and failures as exceptions carrying their message.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

namespace fs = std::filesystem;

// Failure is the only exception type the shared helpers throw; its message is complete text, so
// gendata's main prints it after a "gendata: " prefix with nothing added.
struct Failure
{
    std::string message;
};

class Connection
{
public:
    Connection(const std::string& path, int flags)
    {
        // sqlite3_open_v2 can hand back a handle even when opening fails, so it is closed and
        // nulled here; a null handle means SQLite could not allocate one at all.
        if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            m_db = nullptr;
            throw Failure { "cannot open " + path + ": " + why };
        }
    }
    // Also runs for a moved-from or failed object, because sqlite3_close accepts a null handle.
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }

    void exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : sqlite3_errmsg(m_db);
            sqlite3_free(error);
            throw Failure { why + " [" + sql.substr(0, 80) + "]" };
        }
    }

private:
    sqlite3* m_db = nullptr;
};

class Statement
{
public:
    // Only the first statement in sql is compiled; the connection must outlive the Statement,
    // which keeps just its raw handle.
    Statement(Connection& db, const std::string& sql)
        : m_db(db.handle())
    {
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw Failure { std::string(sqlite3_errmsg(m_db)) + " [" + sql.substr(0, 80) + "]" };
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Values are bound left to right; each run() starts again at the first parameter.
    Statement& operator<<(int64_t v) { return check(sqlite3_bind_int64(m_stmt, ++m_next, v)); }
    // Parameter indexes are 1-based: m_next is incremented before each bind, so the first value
    // goes to ?1; int is widened so both bind as SQLite integers.
    Statement& operator<<(int v) { return *this << int64_t(v); }
    Statement& operator<<(double v) { return check(sqlite3_bind_double(m_stmt, ++m_next, v)); }
    Statement& operator<<(std::string_view v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a view of a temporary string, such as a
        // concatenation, is safe to bind.
        return check(sqlite3_bind_text(m_stmt, ++m_next, v.data(), int(v.size()), SQLITE_TRANSIENT));
    }
    Statement& operator<<(const std::string& v) { return *this << std::string_view(v); }
    Statement& operator<<(const char* v) { return *this << std::string_view(v); }
    // nullptr / an empty optional = Null
    Statement& operator<<(const std::string* v) { return v ? *this << *v : bindNull(); }
    Statement& operator<<(std::nullptr_t) { return bindNull(); }
    Statement& operator<<(const std::optional<std::string>& v) { return v ? *this << *v : bindNull(); }
    Statement& bindNull() { return check(sqlite3_bind_null(m_stmt, ++m_next)); }

    // For statements that return no rows: the reset and the zeroed m_next come before the check,
    // so the statement can be bound and run again even after a failure; the reset leaves old
    // bindings in place, and each run rebinds every parameter.
    void run()
    {
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        m_next = 0;
        if (rc != SQLITE_DONE) throw Failure { sqlite3_errmsg(m_db) };
    }

    // Steps a query; false after the last row.
    bool next()
    {
        // next() never resets, so a query Statement is read once from start to end.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw Failure { sqlite3_errmsg(m_db) };
        return false;
    }
    // A NULL column reads as an empty string; isNull tells the two apart.
    std::string text(int column) const
    {
        const auto* p = sqlite3_column_text(m_stmt, column);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

private:
    // Every bind goes through check, so a bad index or type fails at once with SQLite's message.
    Statement& check(int rc)
    {
        if (rc != SQLITE_OK) throw Failure { sqlite3_errmsg(m_db) };
        return *this;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    // Number of parameters bound since the last run; zeroed by run().
    int m_next = 0;
};

// Any error, including a file that is not there, is ignored, so callers may clear a leftover path
// without checking it first.
void removeQuietly(const fs::path& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
}

} // namespace tools
