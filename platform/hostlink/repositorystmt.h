#pragma once
// CRepository::Stmt: a prepared statement on the repository's connection, finalized on
// destruction. Only CRepository's implementation uses it, on the thread that uses the repository.
// A statement that failed to prepare answers false from Ok() and fails every step; the caller
// turns a failed step into the repository's error text.

#include <cstdint>
#include <string>

#include <sqlite3.h>

#include "repository.h"
#include "repositoryinternal.h"

class CRepository::Stmt {
public:
    Stmt(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool Ok() const { return m_rc == SQLITE_OK; }
    Stmt& Bind(int i, const wxString& v) {
        std::string u = repo::Utf8(v);
        sqlite3_bind_text(m_stmt, i, u.data(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Bind(int i, const std::string& utf8) {
        sqlite3_bind_text(m_stmt, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Stmt& Bind(int i, int v) { return Bind(i, static_cast<std::int64_t>(v)); }
    Stmt& Bind(int i, bool v) { return Bind(i, static_cast<std::int64_t>(v ? 1 : 0)); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(m_stmt); }
    // Runs a statement that returns no rows; true on success.
    bool Run() {
        int rc = Step();
        sqlite3_reset(m_stmt);
        return rc == SQLITE_DONE;
    }
    void Reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    wxString Text(int col) {
        const unsigned char* p = sqlite3_column_text(m_stmt, col);
        int n = sqlite3_column_bytes(m_stmt, col);
        return p ? wxString::FromUTF8(reinterpret_cast<const char*>(p), n) : wxString();
    }
    // The column's text as its UTF-8 bytes.
    std::string Bytes(int col) {
        const unsigned char* p = sqlite3_column_text(m_stmt, col);
        int n = sqlite3_column_bytes(m_stmt, col);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n))
                 : std::string();
    }
    std::int64_t Int(int col) { return sqlite3_column_int64(m_stmt, col); }
    bool IsNull(int col) { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    sqlite3_stmt* Handle() { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc;
};
