// CRepository: the change log that tells other processes what a write changed, reading it back,
// and whether the file opened is still the one at its path.
#include "repository.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include <sqlite3.h>

#include "repositoryinternal.h"
#include "repositorystmt.h"
#include "repositorytransaction.h"

using repo::Utf8;

namespace {

// Change-log rows kept for other processes to read.
constexpr int kChangesKept = 20000;

}  // namespace

// Writes one row per change, tagged with m_writer so that PollChanges can skip this connection's
// own rows. CommitLogged calls it before the commit, so the log rows appear to other processes
// together with the data they describe.
bool CRepository::LogChanges(const std::vector<CRepoChange>& changes) {
    Stmt put(m_db,
             "INSERT INTO changes(writer, message, type, name, state) VALUES(?, ?, ?, ?, ?)");
    for (const CRepoChange& c : changes) {
        put.Reset();
        put.Bind(1, m_writer).Bind(2, c.message).Bind(3, c.type).Bind(4, c.name).Bind(5, c.state);
        if (!put.Run())
            return Fail("recording the change");
    }
    // With the newest seq at 25000, rows up to 5000 go and 5001 to 25000 stay. On an empty table
    // max(seq) is NULL, so nothing is deleted.
    std::string prune = "DELETE FROM changes WHERE seq <= (SELECT max(seq) FROM changes) - " +
                        std::to_string(kChangesKept);
    return Exec(prune.c_str()) || Fail("recording the change");
}

// Appends to the caller's list only after the commit succeeds, so a failed write reports no
// changes.
bool CRepository::CommitLogged(Transaction& tx, const std::vector<CRepoChange>& made,
                               std::vector<CRepoChange>& changes) {
    if (!LogChanges(made))
        return false;
    // With no rows logged, the last rowid would belong to some earlier insert, possibly in another
    // table, so 0 is used and leaves m_newestSeq as it was.
    const std::int64_t written = made.empty() ? 0 : sqlite3_last_insert_rowid(m_db);
    if (!tx.Commit())
        return false;
    m_newestSeq = std::max(m_newestSeq, written);
    changes.insert(changes.end(), made.begin(), made.end());
    return true;
}

bool CRepository::ReadCurrentSeq(std::int64_t& seq) {
    Stmt s(m_db, "SELECT coalesce(max(seq), 0) FROM changes");
    if (!s.Ok() || s.Step() != SQLITE_ROW)
        return false;
    seq = s.Int(0);
    return true;
}

bool CRepository::StillReachable() {
    if (!m_db)
        return false;
    struct stat st {};
    bool replaced = stat(Utf8(m_path).c_str(), &st) != 0 || st.st_ino != m_inode ||
                    st.st_dev != m_device;
    // The same file whose change log now ends before a change this connection saw or wrote went
    // back in time under it: an older copy was written over it.
    std::int64_t newest = 0;
    // If this connection has seen seq 120 and the log ends at 90, the file is an older copy.
    // Pruning cannot cause this because it removes the oldest rows. A failed read of the log does
    // not count as a replacement.
    if (!replaced && ReadCurrentSeq(newest))
        replaced = newest < m_newestSeq;
    if (replaced) {
        m_unreachable = true;
        m_error = wxString::Format("The repository file '%s' is gone or was replaced.", m_path);
        return false;
    }
    return true;
}

bool CRepository::PollChanges(std::vector<CRepoChange>& changes, bool& lost) {
    changes.clear();
    lost = false;
    if (!StillReachable())
        return false;
    Stmt dv(m_db, "PRAGMA data_version");
    if (!dv.Ok() || dv.Step() != SQLITE_ROW)
        return Fail("reading the repository");
    std::int64_t version = dv.Int(0);
    dv.Reset();
    // SQLite changes data_version only when another connection commits, so this connection's own
    // writes do not trigger a read.
    if (version == m_dataVersion)
        return true;
    Stmt range(m_db, "SELECT min(seq), coalesce(max(seq), 0) FROM changes");
    if (!range.Ok() || range.Step() != SQLITE_ROW) {
        if ((sqlite3_errcode(m_db) & 0xff) == SQLITE_BUSY)
            return true;  // another process is busy; look again next time
        return Fail("reading the repository");
    }
    std::int64_t minSeq = range.IsNull(0) ? 0 : range.Int(0);
    std::int64_t maxSeq = range.Int(1);
    // If row 100 was the last one read and the oldest left is 150, rows 101 to 149 were pruned
    // unread. An oldest row of 101 leaves no gap.
    if (maxSeq > m_lastSeq && minSeq > m_lastSeq + 1)
        lost = true;
    Stmt s(m_db,
           "SELECT seq, writer, message, type, name, state FROM changes WHERE seq > ? "
           "ORDER BY seq");
    s.Bind(1, m_lastSeq);
    int rc;
    std::int64_t last = m_lastSeq;
    while ((rc = s.Step()) == SQLITE_ROW) {
        // Advances for own rows too, so they are passed over once and not read again.
        last = s.Int(0);
        if (s.Text(1) == m_writer)
            continue;
        changes.push_back({static_cast<int>(s.Int(2)), static_cast<int>(s.Int(3)), s.Text(4),
                           static_cast<int>(s.Int(5))});
    }
    if (rc != SQLITE_DONE) {
        // A partial list is dropped while m_lastSeq and m_dataVersion stay put, so the next poll
        // reads the same rows again.
        changes.clear();
        lost = false;
        if ((sqlite3_errcode(m_db) & 0xff) == SQLITE_BUSY)
            return true;
        return Fail("reading the repository");
    }
    m_lastSeq = last;
    m_newestSeq = std::max(m_newestSeq, last);
    // This version was read before the rows, so a commit in between still shows as a new version
    // next time.
    m_dataVersion = version;
    return true;
}
