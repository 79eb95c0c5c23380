#pragma once
// CRepository::Transaction: one write to the repository. Begin() takes the write lock and
// Commit() stores what was written; a transaction that goes out of scope uncommitted is rolled
// back, so that a write that gives up early leaves nothing behind and the connection ready for
// the next one. A failed Begin() or Commit() keeps its text in the repository's Error(). Only
// CRepository's implementation uses it, on the thread that uses the repository.

#include <sqlite3.h>

#include "repository.h"

class CRepository::Transaction {
public:
    explicit Transaction(CRepository& repo) : m_repo(repo) {}
    ~Transaction() {
        if (m_begun && !m_committed && m_repo.m_db && !sqlite3_get_autocommit(m_repo.m_db))
            m_repo.Exec("ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Takes the write lock, waiting up to the busy timeout for another process to let it go.
    // Refused, the lock given back, when the file opened is no longer the one at the
    // repository's path (replaced or removed): nothing is written into a file no one finds.
    bool Begin() {
        m_begun = m_repo.Exec("BEGIN IMMEDIATE");
        if (!m_begun)
            return m_repo.Fail("saving");
        if (!m_repo.StillReachable()) {
            m_repo.m_error += " Nothing was stored.";
            return false;
        }
        return true;
    }
    // Stores what was written; on failure nothing is stored (the rollback follows).
    bool Commit() {
        m_committed = m_repo.Exec("COMMIT");
        return m_committed || m_repo.Fail("saving");
    }

private:
    CRepository& m_repo;
    bool m_begun = false, m_committed = false;
};
