// CRepository: relationship instances, their participants and the participants' history, from
// which activity, its reversal and the deactivated participants are answered.
#include "repository.h"

#include <algorithm>
#include <map>
#include <set>
#include <thread>

#include <sqlite3.h>

#include <wx/time.h>

#include "jdobj.h"
#include "notices.h"
#include "repositorystmt.h"
#include "repositorytransaction.h"

namespace {

// The clock lives in a function-local static, so it is built on first use and shared by the whole
// process, not held per repository.
std::function<std::int64_t()>& Clock() {
    static std::function<std::int64_t()> clock;
    return clock;
}

// An empty clock means the system time, in milliseconds of UTC. Created, modified and history
// times all come from here, so they can be compared with each other.
std::int64_t NowMs() { return Clock() ? Clock()() : wxGetUTCTimeMillis().GetValue(); }

}  // namespace

// Passing an empty function brings the system time back.
void CRepository::SetInstanceClock(std::function<std::int64_t()> clock) {
    Clock() = std::move(clock);
}

// Reads by position, so each query that ends here must select id, inst_id, role, value, active,
// modified, action and revision in this order. Further columns may follow; the activity query adds
// the history's seq as a ninth.
CRepoPart CRepository::ReadPartRow(Stmt& s) {
    CRepoPart p;
    p.id = s.Int(0);
    p.instId = s.Int(1);
    p.role = s.Text(2);
    p.value = s.Bytes(3);
    p.active = s.Int(4) != 0;
    p.modified = s.Int(5);
    p.action = static_cast<int>(s.Int(6));
    p.revision = s.Int(7);
    return p;
}

// Looks the definition up by its NameKey, so `stored` can differ from `rel` in spelling; change
// notices carry the stored one. A missing definition is refused with a message of its own, while
// an SQLite error goes through Fail.
bool CRepository::FindRelationId(const wxString& rel, std::int64_t& relId, wxString* stored) {
    Stmt find(m_db, "SELECT id, name FROM rel_defs WHERE name_key = ?");
    find.Bind(1, NameKey(rel));
    int rc = find.Step();
    if (rc == SQLITE_ROW) {
        relId = find.Int(0);
        if (stored)
            *stored = find.Text(1);
        return true;
    }
    if (rc != SQLITE_DONE)
        return Fail("reading a relationship definition");
    return Refuse(wxString::Format(
        "The relationship '%s' is no longer on the server: it was deleted.", rel));
}

// Wraps each change to instances: it resolves the definition, then runs `body` so that its
// statements take effect together or not at all. Outside a batch that is a transaction of its own,
// committed with a change notice; inside one it is a savepoint, and the notice waits for the end
// of the batch.
bool CRepository::InstanceWrite(const wxString& rel, const wxString& what,
                                 const std::function<bool(std::int64_t relId)>& body) {
    if (!m_db)
        return Refuse("The repository is not open.");
    std::int64_t relId = 0;
    wxString stored;
    if (m_instBatch) {
        // The savepoint lets one refused write be undone without losing what the batch wrote
        // before it.
        if (!Exec("SAVEPOINT inst_write"))
            return Fail(what);
        bool ok = FindRelationId(rel, relId, &stored) && body(relId);
        if (!ok) {
            // Saved across the two statements below, so that the caller reads why the write failed
            // and not how the rollback went.
            wxString error = m_error;
            bool unreachable = m_unreachable;
            // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes
            // it, otherwise savepoints would pile up in the batch's transaction.
            Exec("ROLLBACK TO inst_write");
            Exec("RELEASE inst_write");
            m_error = error;
            m_unreachable = unreachable;
            return false;
        }
        m_instBatchRel = stored;
        return Exec("RELEASE inst_write") || Fail(what);
    }
    Transaction tx(*this);
    // An early return here leaves `tx` uncommitted, and its end rolls back whatever `body` had
    // done.
    if (!tx.Begin() || !FindRelationId(rel, relId, &stored) || !body(relId))
        return false;
    std::vector<CRepoChange> changes;
    return CommitLogged(tx, {{WM_JD_OBJECT_CHANGED, JDOBJ_RELINST, stored, 0}}, changes);
}

// Batches nest by counting: only the outermost call opens a transaction, and the inner ones just
// raise the depth. Each successful call needs its own EndInstanceBatch.
bool CRepository::BeginInstanceBatch() {
    if (!m_db)
        return Refuse("The repository is not open.");
    if (m_instBatchDepth++ > 0)
        return true;
    auto tx = std::make_unique<Transaction>(*this);
    if (!tx->Begin()) {
        // The depth was already raised, so it is put back; otherwise the next call would take
        // itself for a nested one and run without a transaction.
        m_instBatchDepth = 0;
        return false;
    }
    m_instBatch = std::move(tx);
    m_instBatchRel.clear();
    return true;
}

// Only the call that brings the depth back to 0 commits or rolls back; the `commit` of an inner
// call is not looked at. A call with no batch open does nothing and succeeds.
bool CRepository::EndInstanceBatch(bool commit) {
    if (m_instBatchDepth == 0 || --m_instBatchDepth > 0)
        return true;
    // Moved out first, so that m_instBatch is empty whatever the commit gives, and the next
    // InstanceWrite opens its own transaction again.
    std::unique_ptr<Transaction> tx = std::move(m_instBatch);
    if (!commit || !tx)
        return true;  // the transaction's end rolls it back
    std::vector<CRepoChange> made, changes;
    // The name is set by a successful write only, so a batch that stored nothing commits without
    // announcing a change.
    if (!m_instBatchRel.empty())
        made.push_back({WM_JD_OBJECT_CHANGED, JDOBJ_RELINST, m_instBatchRel, 0});
    return CommitLogged(*tx, made, changes);
}

// Records one change together with the state before it. ReverseParticipantActivity works from
// these rows alone, so a delete must pass the old value, the old active state and the creation
// time, or the participant could not be put back.
bool CRepository::AddPartHistory(std::int64_t relId, const CRepoPart& part, int action,
                                 std::int64_t at, const std::string* oldValue, bool oldActive,
                                 std::int64_t created) {
    Stmt put(m_db,
             "INSERT INTO rel_part_history(rel_id, part_id, inst_id, role, at, action, old_value, "
             "old_active, created) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
    put.Bind(1, relId).Bind(2, part.id).Bind(3, part.instId).Bind(4, part.role).Bind(5, at);
    put.Bind(6, action);
    // Without an old value, parameter 7 stays unbound, which SQLite stores as NULL. Activation and
    // deactivation use this, since they leave the value in place.
    if (oldValue)
        put.Bind(7, *oldValue);
    put.Bind(8, oldActive).Bind(9, created);
    return put.Run() || Fail("recording a participant's history");
}

// Appends one entry per ID, in the order given, even when no participant matches; such an entry
// has empty parts. `inactive` chooses either the deactivated or the active participants, never
// both. An empty role matches every role, through the `? = ''` test.
bool CRepository::ReadInstanceParts(const std::vector<std::int64_t>& ids, bool inactive,
                                    const wxString& role, std::vector<CRepoInst>& insts) {
    Stmt s(m_db,
           "SELECT id, inst_id, role, value, active, modified, action, revision FROM rel_parts "
           "WHERE inst_id = ? AND active = ? AND (? = '' OR role = ?) ORDER BY id");
    for (std::int64_t id : ids) {
        s.Reset();
        s.Bind(1, id).Bind(2, !inactive).Bind(3, role).Bind(4, role);
        CRepoInst inst;
        inst.id = id;
        int rc;
        while ((rc = s.Step()) == SQLITE_ROW)
            inst.parts.push_back(ReadPartRow(s));
        if (rc != SQLITE_DONE)
            return Fail("reading relationship instances");
        insts.push_back(std::move(inst));
    }
    return true;
}

namespace {

// The instances of a definition whose value query chooses, by ID (see CRepoInstQuery).
const char* const kValueCandidates =
    "SELECT p.inst_id, p.value FROM rel_parts p JOIN rel_insts i ON i.id = p.inst_id "
    "WHERE i.rel_id = ? AND p.role = ? AND p.active = 1 AND instr(p.value, ?) > 0 "
    "ORDER BY p.inst_id";

}  // namespace

// Builds whole instances from the row stream. It relies on the rows of one instance arriving
// together, so comparing with the last entry is enough to tell when a new instance starts.
bool CRepository::ReadInstances(const wxString& rel, const CRepoInstQuery& query,
                                std::vector<CRepoInst>& insts) {
    insts.clear();
    return ReadInstanceRows(rel, query, [&insts](const CRepoPartRow& row) {
        if (insts.empty() || insts.back().id != row.instId) {
            insts.push_back({row.instId, {}});
            insts.back().parts.reserve(4);
        }
        // The row's role and value are views into the statement's memory, valid only during this
        // call, so both are copied.
        CRepoPart p;
        p.id = row.id;
        p.instId = row.instId;
        p.role = wxString::FromUTF8(row.role.data(), row.role.size());
        p.value.assign(row.value);
        p.active = row.active;
        p.modified = row.modified;
        p.action = row.action;
        p.revision = row.revision;
        insts.back().parts.push_back(std::move(p));
    });
}

namespace {

// The text must be asked for before the length: sqlite3_column_text may convert the value, and
// sqlite3_column_bytes then gives the length of the converted form. The view holds until the
// statement is stepped, reset or finalized. NULL gives an empty view.
std::string_view ViewOf(sqlite3_stmt* s, int col) {
    const unsigned char* p = sqlite3_column_text(s, col);
    const int n = sqlite3_column_bytes(s, col);
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(n))
             : std::string_view();
}

// The row of a statement whose columns are id, inst_id, role, value, active, modified, action,
// revision.
CRepoPartRow RowOf(sqlite3_stmt* s) {
    CRepoPartRow row;
    row.id = sqlite3_column_int64(s, 0);
    row.instId = sqlite3_column_int64(s, 1);
    row.role = ViewOf(s, 2);
    row.value = ViewOf(s, 3);
    row.active = sqlite3_column_int64(s, 4) != 0;
    row.modified = sqlite3_column_int64(s, 5);
    row.action = static_cast<int>(sqlite3_column_int64(s, 6));
    row.revision = sqlite3_column_int64(s, 7);
    return row;
}

// The participants of the instances of a definition in an ID range, in instance order: one pass
// over the participants' index, which gives them so without a sort. Parameters: from, to, the
// definition's id.
const char* const kRangeRows =
    "SELECT p.id, p.inst_id, p.role, p.value, p.active, p.modified, p.action, p.revision "
    "FROM rel_parts p CROSS JOIN rel_insts i ON i.id = p.inst_id "
    "WHERE p.inst_id BETWEEN ? AND ? AND i.rel_id = ? AND p.active = 1 "
    "ORDER BY p.inst_id, p.id";

// Reads the range on `db`; an SQLite result code (SQLITE_DONE when all was read).
int ReadRange(sqlite3* db, std::int64_t from, std::int64_t to, std::int64_t relId,
              const std::function<void(const CRepoPartRow& row)>& visit) {
    sqlite3_stmt* s = nullptr;
    // SQLite does not reorder the tables of a CROSS JOIN, so the participants stay the outer loop
    // and their index order serves the ORDER BY.
    int rc = sqlite3_prepare_v2(db, kRangeRows, -1, &s, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_bind_int64(s, 1, from);
    sqlite3_bind_int64(s, 2, to);
    sqlite3_bind_int64(s, 3, relId);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        visit(RowOf(s));
    // The result returned is that of the last step, kept in `rc`, so finalizing does not hide a
    // read error.
    sqlite3_finalize(s);
    return rc;
}

}  // namespace

// Streams the active participants of the chosen instances, ordered by instance and then by ID.
// This method handles the PartValue mode itself and passes the others to ReadInstanceRowsInPieces,
// which passes PartValue back; each must keep its own modes, or the two would call each other
// without end.
bool CRepository::ReadInstanceRows(const wxString& rel, const CRepoInstQuery& query,
                                   const std::function<void(const CRepoPartRow& row)>& visit) {
    if (query.mode != CRepoInstQuery::PartValue)
        return ReadInstanceRowsInPieces(rel, query, 1,
                                        [&visit](int, const CRepoPartRow& row) { visit(row); });
    std::int64_t relId = 0;
    if (!m_db || !FindRelationId(rel, relId))
        return false;
    const char* const columns =
        "SELECT p.id, p.inst_id, p.role, p.value, p.active, p.modified, p.action, p.revision ";
    // The matching instances are collected first and their participants read afterwards, because a
    // match on one role must still deliver the participants of all roles.
    std::vector<std::int64_t> ids;
    Stmt s(m_db, kValueCandidates);
    // The longest hint narrows the candidates most; no hint leaves every value a candidate.
    wxString hint;
    for (const wxString& h : query.hints)
        if (h.length() > hint.length())
            hint = h;
    const std::string exact = repo::Utf8(query.value);
    // With no accept function the match is for equality, and an equal value surely contains the
    // whole query value, so that is the sharpest hint there is.
    if (!query.accept)
        hint = query.value;
    s.Bind(1, relId).Bind(2, query.role).Bind(3, hint);
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
        std::int64_t id = s.Int(0);
        // An instance can hold several participants of the role. The rows come by instance, so
        // comparing with the last ID is enough: if instance 7 has the values A, B and C and only B
        // is accepted, A is passed over, B adds 7 and C is skipped.
        if (!ids.empty() && ids.back() == id)
            continue;
        std::string value = s.Bytes(1);
        // The SQL test only finds values that contain the hint; this decides. With the query value
        // `AB`, a stored `XABY` is a candidate but is dropped here.
        if (query.accept ? query.accept(value) : value == exact)
            ids.push_back(id);
    }
    if (rc != SQLITE_DONE)
        return Fail("reading relationship instances");
    Stmt parts(m_db, (std::string(columns) +
                      "FROM rel_parts p WHERE p.inst_id = ? AND p.active = 1 ORDER BY p.id")
                         .c_str());
    for (std::int64_t id : ids) {
        parts.Reset();
        parts.Bind(1, id);
        while ((rc = parts.Step()) == SQLITE_ROW)
            visit(RowOf(parts.Handle()));
        if (rc != SQLITE_DONE)
            return Fail("reading relationship instances");
    }
    return true;
}

// Splits the ID range into pieces read at the same time: piece 0 on this thread and connection,
// each other piece on its own thread and read-only connection. `visit` is then called from several
// threads at once, so what it writes must be kept apart by piece. Each piece is in instance order
// and the pieces ascend, so joining them in piece order gives the order of a single read.
bool CRepository::ReadInstanceRowsInPieces(
    const wxString& rel, const CRepoInstQuery& query, int pieces,
    const std::function<void(int piece, const CRepoPartRow& row)>& visit) {
    // A value search is not split; all its rows come as piece 0.
    if (query.mode == CRepoInstQuery::PartValue)
        return ReadInstanceRows(rel, query, [&visit](const CRepoPartRow& row) { visit(0, row); });
    std::int64_t relId = 0;
    if (!m_db || !FindRelationId(rel, relId))
        return false;
    std::int64_t from = query.from, to = query.to;
    if (query.mode == CRepoInstQuery::All) {
        Stmt bounds(m_db, "SELECT min(id), max(id) FROM rel_insts WHERE rel_id = ?");
        bounds.Bind(1, relId);
        if (bounds.Step() != SQLITE_ROW)
            return Fail("reading relationship instances");
        // min() over no rows still returns one row, holding NULL: the definition has no instances,
        // which is a success with nothing to visit.
        if (bounds.IsNull(0))
            return true;
        from = bounds.Int(0);
        to = bounds.Int(1);
    }
    // What this connection's open transaction wrote, other connections do not see.
    if (!sqlite3_get_autocommit(m_db) || to <= from)
        pieces = 1;
    // No more pieces than IDs: for IDs 10 to 12 and 8 pieces asked, 3 remain, so that no piece is
    // empty.
    pieces = static_cast<int>(std::clamp<std::int64_t>(pieces, 1, to - from + 1));
    // The first ID of piece k; piece k reads up to the first of piece k + 1, less one.
    const auto firstOf = [&](int k) {
        // The product is taken in 128 bits, since a wide ID range times k could overflow 64. For
        // IDs 1 to 10 in 3 pieces the firsts are 1, 4 and 7, and firstOf(3) is 11, so the pieces
        // are 1 to 3, 4 to 6 and 7 to 10, with no gap or overlap.
        return from + static_cast<std::int64_t>(
                          (static_cast<unsigned __int128>(to - from + 1) * unsigned(k)) /
                          unsigned(pieces));
    };
    struct SPiece {
        sqlite3* db = nullptr;
        int rc = SQLITE_DONE;
        wxString error;
    };
    // Sized once and never grown afterwards: the threads hold references to its elements, which a
    // reallocation would leave dangling.
    std::vector<SPiece> others(static_cast<size_t>(pieces - 1));
    std::vector<std::thread> threads;
    for (int k = 1; k < pieces; ++k) {
        SPiece& piece = others[size_t(k - 1)];
        piece.rc = sqlite3_open_v2(repo::Utf8(m_path).c_str(), &piece.db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
        if (piece.rc == SQLITE_OK) {
            sqlite3_busy_timeout(piece.db, m_busyTimeout);
            // `k` and the bounds are captured by value because the loop moves on while the thread
            // runs. `piece` and `visit` are references, which the join below keeps valid.
            threads.emplace_back([&piece, &visit, k, relId, first = firstOf(k),
                                  last = firstOf(k + 1) - 1] {
                piece.rc = ReadRange(piece.db, first, last, relId,
                                     [&](const CRepoPartRow& row) { visit(k, row); });
                // The message belongs to this piece's connection and is copied before the
                // connection is closed.
                if (piece.rc != SQLITE_DONE)
                    piece.error = wxString::FromUTF8(sqlite3_errmsg(piece.db));
            });
        } else {
            piece.error = "cannot open";
        }
    }
    const int rc = ReadRange(m_db, from, firstOf(1) - 1, relId,
                             [&](const CRepoPartRow& row) { visit(0, row); });
    // All threads are joined before any result is looked at: destroying a std::thread that is
    // still joinable ends the program, and the connections may be closed only when no thread uses
    // them.
    for (std::thread& t : threads)
        t.join();
    // sqlite3_open_v2 usually gives a handle even when it fails, so the handle is tested here and
    // not the result.
    for (SPiece& piece : others)
        if (piece.db)
            sqlite3_close(piece.db);
    if (rc != SQLITE_DONE)
        return Fail("reading relationship instances");
    // These errors arose on other connections, so the message is built from the text each piece
    // saved. By now `visit` may have had rows from the pieces that succeeded; after a false return
    // they are not a whole result.
    for (const SPiece& piece : others)
        if (piece.rc != SQLITE_DONE)
            return Refuse(wxString::Format(
                "The repository of server '%s' could not be read (%s); reading relationship "
                "instances failed.",
                m_server, piece.error));
    return true;
}

// Counts what ReadInstances would return: instances with at least one active participant. An
// instance whose participants are all deactivated is left out, hence the EXISTS.
bool CRepository::CountInstances(const wxString& rel, const CRepoInstQuery& query,
                                 std::int64_t& count) {
    count = 0;
    std::int64_t relId = 0;
    if (!m_db || !FindRelationId(rel, relId))
        return false;
    // The final match on a value is made in C++ and not in SQL, so the instances have to be read
    // to be counted.
    if (query.mode == CRepoInstQuery::PartValue) {
        std::vector<CRepoInst> insts;
        if (!ReadInstances(rel, query, insts))
            return false;
        count = static_cast<std::int64_t>(insts.size());
        return true;
    }
    Stmt s(m_db,
           "SELECT count(*) FROM rel_insts i WHERE i.rel_id = ? AND i.id BETWEEN ? AND ? AND "
           "EXISTS(SELECT 1 FROM rel_parts p WHERE p.inst_id = i.id AND p.active = 1)");
    const bool all = query.mode == CRepoInstQuery::All;
    // For all instances the range is opened to the limits of a 64-bit ID, so one statement serves
    // both modes.
    s.Bind(1, relId).Bind(2, all ? INT64_MIN : query.from).Bind(3, all ? INT64_MAX : query.to);
    if (s.Step() != SQLITE_ROW)
        return Fail("counting relationship instances");
    count = s.Int(0);
    return true;
}

namespace {

// Inserts a stored participant row; the statement's parameters are the row's columns.
const char* const kInsertPart =
    "INSERT INTO rel_parts(inst_id, role, active, created, modified, action, value) "
    "VALUES(?, ?, ?, ?, ?, ?, ?)";

}  // namespace

// Stores `part` as a new active participant and fills in its ID, times and state. The fields are
// set before the insert, so callers pass a copy and take it over only on success.
bool CRepository::InsertPart(CRepoPart& part, const wxString& what) {
    part.modified = NowMs();
    part.action = REPO_ACT_CREATE;
    part.active = true;
    // The insert does not name the revision column, so the table's default has to agree with this
    // 1; otherwise the next write with this participant would be refused as changed by another
    // session.
    part.revision = 1;
    Stmt put(m_db, kInsertPart);
    put.Bind(1, part.instId).Bind(2, part.role).Bind(3, true).Bind(4, part.modified);
    put.Bind(5, part.modified).Bind(6, REPO_ACT_CREATE).Bind(7, part.value);
    if (!put.Run())
        return Fail(what);
    // Must be read before anything else is inserted on this connection, since SQLite keeps only
    // the last row ID.
    part.id = sqlite3_last_insert_rowid(m_db);
    return true;
}

// Makes an instance together with its first participant in one InstanceWrite, so a failed
// participant does not leave an empty instance behind. `part` changes only on success.
bool CRepository::CreateInstance(const wxString& rel, CRepoPart& part) {
    CRepoPart made = part;
    bool ok = InstanceWrite(rel, "storing a relationship instance", [&](std::int64_t relId) {
        Stmt inst(m_db, "INSERT INTO rel_insts(rel_id) VALUES(?)");
        inst.Bind(1, relId);
        if (!inst.Run())
            return Fail("storing a relationship instance");
        // Taken before InsertPart, whose own insert replaces the last row ID.
        made.instId = sqlite3_last_insert_rowid(m_db);
        return InsertPart(made, "storing a relationship instance");
    });
    if (ok)
        part = made;
    return ok;
}

bool CRepository::AddParticipant(const wxString& rel, CRepoPart& part) {
    CRepoPart made = part;
    bool ok = InstanceWrite(rel, "storing a participant", [&](std::int64_t relId) {
        // Checks that the instance exists and also belongs to this definition, so a participant
        // cannot be added to an instance of another relationship.
        Stmt inst(m_db, "SELECT 1 FROM rel_insts WHERE id = ? AND rel_id = ?");
        inst.Bind(1, made.instId).Bind(2, relId);
        int rc = inst.Step();
        if (rc == SQLITE_DONE)
            return Refuse(wxString::Format(
                "Relationship instance %lld of '%s' is no longer on the server.",
                static_cast<long long>(made.instId), rel));
        if (rc != SQLITE_ROW)
            return Fail("storing a participant");
        return InsertPart(made, "storing a participant");
    });
    if (ok)
        part = made;
    return ok;
}

// Reads the stored state by ID. On false, `gone` tells a missing participant from a failed read;
// one of another definition also counts as gone, through the join. A missing participant leaves
// its message in m_error, so a caller for whom absence is normal must clear it. The modified time
// and the action are not filled in.
bool CRepository::FindStoredPart(std::int64_t id, std::int64_t relId, CRepoPart& part,
                                 std::int64_t& created, bool& gone) {
    gone = false;
    Stmt find(m_db,
              "SELECT p.value, p.active, p.created, p.inst_id, p.role, p.revision FROM rel_parts p "
              "JOIN rel_insts i ON i.id = p.inst_id WHERE p.id = ? AND i.rel_id = ?");
    find.Bind(1, id).Bind(2, relId);
    int rc = find.Step();
    if (rc == SQLITE_ROW) {
        part.id = id;
        part.value = find.Bytes(0);
        part.active = find.Int(1) != 0;
        created = find.Int(2);
        part.instId = find.Int(3);
        part.role = find.Text(4);
        part.revision = find.Int(5);
        return true;
    }
    if (rc != SQLITE_DONE)
        return Fail("reading a participant");
    gone = true;
    return Refuse(id == 0 ? wxString("The participant was never stored on the server.")
                          : wxString("The participant is no longer on the server: another "
                                     "program deleted it."));
}

// Shared frame of update, delete and activate: finds the stored row, checks that the caller's copy
// is current, and hands `body` a working copy along with the old state. `part` is replaced only
// when the whole write succeeded, so after a refusal the caller still has what it passed in.
bool CRepository::StoredPartWrite(
    const wxString& rel, CRepoPart& part, const wxString& what,
    const std::function<bool(std::int64_t relId, CRepoPart& made, const CRepoPart& old,
                             std::int64_t created)>& body) {
    CRepoPart made = part;
    bool ok = InstanceWrite(rel, what, [&](std::int64_t relId) {
        CRepoPart old;
        std::int64_t created = 0;
        bool gone = false;
        if (!FindStoredPart(made.id, relId, old, created, gone))
            return false;
        // Two sessions read revision 3; the first stores and the row becomes 4; the second still
        // brings 3 and is refused, so it cannot overwrite the change unseen. Revision 0 skips the
        // check.
        if (made.revision != 0 && made.revision != old.revision)
            return Refuse("The participant was changed on the server by another session since it "
                          "was read; nothing was stored.");
        // The instance and role come from the stored row, so these writes cannot move a
        // participant, and the history names where it really is.
        made.instId = old.instId;
        made.role = old.role;
        made.revision = old.revision;
        return body(relId, made, old, created);
    });
    if (ok)
        part = made;
    return ok;
}

bool CRepository::UpdateParticipant(const wxString& rel, CRepoPart& part) {
    const wxString what = "storing a participant";
    return StoredPartWrite(rel, part, what, [&](std::int64_t relId, CRepoPart& made,
                                                const CRepoPart& old, std::int64_t created) {
        // An update changes the value only; a deactivated participant stays deactivated.
        made.active = old.active;
        made.modified = NowMs();
        made.action = REPO_ACT_UPDATE;
        // Follows the `revision + 1` of the statement below, so the caller can write again with
        // the returned participant without reading it first.
        ++made.revision;
        Stmt put(m_db, "UPDATE rel_parts SET value = ?, modified = ?, action = ?, "
                       "revision = revision + 1 WHERE id = ?");
        put.Bind(1, made.value).Bind(2, made.modified).Bind(3, REPO_ACT_UPDATE).Bind(4, made.id);
        if (!put.Run())
            return Fail("storing a participant");
        return AddPartHistory(relId, made, REPO_ACT_UPDATE, made.modified, &old.value, old.active,
                              created);
    });
}

// With `deactivate` the row stays and is only marked inactive; otherwise it is removed, and its
// value survives in the history alone. The caller gets the stored value back in both cases,
// whatever it passed in.
bool CRepository::DeleteParticipant(const wxString& rel, CRepoPart& part, bool deactivate) {
    const wxString what = "deleting a participant";
    return StoredPartWrite(rel, part, what, [&](std::int64_t relId, CRepoPart& made,
                                                const CRepoPart& old, std::int64_t created) {
        made.value = old.value;
        // Already inactive: nothing is written, so the revision does not move and the history gets
        // no second deactivation.
        if (deactivate && !old.active) {
            made.active = false;
            return true;
        }
        const std::int64_t now = NowMs();
        if (deactivate) {
            Stmt put(m_db,
                     "UPDATE rel_parts SET active = 0, modified = ?, action = ?, "
                     "revision = revision + 1 WHERE id = ?");
            put.Bind(1, now).Bind(2, REPO_ACT_DEACTIVATE).Bind(3, made.id);
            if (!put.Run())
                return Fail("deactivating a participant");
            made.active = false;
            made.modified = now;
            made.action = REPO_ACT_DEACTIVATE;
            ++made.revision;
            // No old value is recorded, as the row still holds it. The old state is surely active,
            // because the inactive case returned above.
            return AddPartHistory(relId, made, REPO_ACT_DEACTIVATE, now, nullptr, true, created);
        }
        Stmt del(m_db, "DELETE FROM rel_parts WHERE id = ?");
        del.Bind(1, made.id);
        // Removes the instance along with its last participant. Deactivated participants count as
        // well, so an instance that still has one is kept.
        Stmt last(m_db,
                  "DELETE FROM rel_insts WHERE id = ? AND NOT EXISTS("
                  "SELECT 1 FROM rel_parts WHERE inst_id = ?)");
        last.Bind(1, made.instId).Bind(2, made.instId);
        // The order matters: the participant must be gone before `last` checks whether the
        // instance is empty.
        if (!del.Run() || !last.Run())
            return Fail("deleting a participant");
        made.modified = now;
        made.action = REPO_ACT_DELETE;
        return AddPartHistory(relId, made, REPO_ACT_DELETE, now, &old.value, old.active, created);
    });
}

bool CRepository::ActivateParticipant(const wxString& rel, CRepoPart& part) {
    const wxString what = "activating a participant";
    return StoredPartWrite(rel, part, what, [&](std::int64_t relId, CRepoPart& made,
                                                const CRepoPart& old, std::int64_t created) {
        made.value = old.value;
        made.active = true;
        // Already active: this succeeds without a new revision or history row.
        if (old.active)
            return true;
        const std::int64_t now = NowMs();
        Stmt put(m_db, "UPDATE rel_parts SET active = 1, modified = ?, action = ?, "
                       "revision = revision + 1 WHERE id = ?");
        put.Bind(1, now).Bind(2, REPO_ACT_ACTIVATE).Bind(3, made.id);
        if (!put.Run())
            return Fail("activating a participant");
        made.modified = now;
        made.action = REPO_ACT_ACTIVATE;
        ++made.revision;
        return AddPartHistory(relId, made, REPO_ACT_ACTIVATE, now, nullptr, false, created);
    });
}

// Gives one entry for each participant of the role created or changed between `from` and `to`,
// both included and in either order. The action and time are those of its last change in the
// range, but the value, active state and revision are those stored now.
bool CRepository::ReadParticipantActivity(const wxString& rel, const wxString& role,
                                          std::int64_t from, std::int64_t to,
                                          std::vector<CRepoPart>& parts) {
    parts.clear();
    if (from > to)
        std::swap(from, to);
    std::int64_t relId = 0;
    if (!m_db || !FindRelationId(rel, relId))
        return false;
    // The last change of each participant in the range: its creation (a stored participant
    // whose history holds nothing later in the range) or its last history row there.
    std::map<std::int64_t, CRepoPart> byId;
    std::map<std::int64_t, std::int64_t> lastSeq;
    // Selects the columns in ReadPartRow's order, with p.created in the place of the modified time
    // and the constant 1 in that of the action.
    Stmt created(m_db,
                 "SELECT p.id, p.inst_id, p.role, p.value, p.active, p.created, 1, p.revision "
                 "FROM rel_parts p "
                 "JOIN rel_insts i ON i.id = p.inst_id WHERE i.rel_id = ? AND p.role = ? AND "
                 "p.created BETWEEN ? AND ?");
    created.Bind(1, relId).Bind(2, role).Bind(3, from).Bind(4, to);
    int rc;
    while ((rc = created.Step()) == SQLITE_ROW) {
        CRepoPart p = ReadPartRow(created);
        byId[p.id] = p;
    }
    if (rc != SQLITE_DONE)
        return Fail("reading participant activity");
    // The left join keeps participants deleted since: they show the old value of the history row,
    // or an empty one, as inactive with revision 0.
    Stmt hist(m_db,
              "SELECT h.part_id, h.inst_id, h.role, coalesce(p.value, h.old_value, ''), "
              "coalesce(p.active, 0), h.at, h.action, coalesce(p.revision, 0), h.seq "
              "FROM rel_part_history h "
              "LEFT JOIN rel_parts p ON p.id = h.part_id "
              "WHERE h.rel_id = ? AND h.role = ? AND h.at BETWEEN ? AND ? ORDER BY h.seq");
    hist.Bind(1, relId).Bind(2, role).Bind(3, from).Bind(4, to);
    while ((rc = hist.Step()) == SQLITE_ROW) {
        CRepoPart p = ReadPartRow(hist);
        lastSeq[p.id] = hist.Int(8);
        // Rows come by ascending seq, so a later change replaces an earlier one, and any change
        // replaces the creation. Created at 100 and updated at 150 and 180, a participant asked
        // for from 90 to 160 appears with the update of 150.
        byId[p.id] = p;
    }
    if (rc != SQLITE_DONE)
        return Fail("reading participant activity");
    for (auto& [id, p] : byId)
        parts.push_back(std::move(p));
    // The map gives the participants by ID, and the stable sort keeps that order within each
    // instance.
    std::stable_sort(parts.begin(), parts.end(), [](const CRepoPart& a, const CRepoPart& b) {
        return a.instId < b.instId;
    });
    return true;
}

// Puts the participants of a role back to their state at `at`, in four steps in one InstanceWrite:
// read the later history, undo it backwards, deactivate the participants made since, and record
// the net differences as new changes. A change made exactly at `at` stays.
bool CRepository::ReverseParticipantActivity(const wxString& rel, const wxString& role,
                                             std::int64_t at) {
    return InstanceWrite(rel, "reversing participant activity", [&](std::int64_t relId) {
        // Undone from the latest to the earliest, so that each participant ends as it was at
        // `at`; the rows undone leave the history, the reversal's own changes enter it.
        struct Undone {
            std::int64_t seq, partId, instId, created;
            int action;
            std::string oldValue;
            bool hasOld, oldActive;
        };
        // The history is read to its end before anything is undone, because the loop below deletes
        // the same rows. Going backwards matters: with A changed to B and then to C, the first
        // undo gives B and the next gives A.
        std::vector<Undone> undo;
        Stmt read(m_db,
                  "SELECT seq, part_id, inst_id, created, action, old_value, old_active "
                  "FROM rel_part_history WHERE rel_id = ? AND role = ? AND at > ? "
                  "ORDER BY seq DESC");
        read.Bind(1, relId).Bind(2, role).Bind(3, at);
        int rc;
        while ((rc = read.Step()) == SQLITE_ROW)
            undo.push_back({read.Int(0), read.Int(1), read.Int(2), read.Int(3),
                            static_cast<int>(read.Int(4)), read.Bytes(5), !read.IsNull(5),
                            read.Int(6) != 0});
        if (rc != SQLITE_DONE)
            return Fail("reversing participant activity");
        // The state of each participant touched before the reversal, for its history.
        std::map<std::int64_t, CRepoPart> before;
        std::map<std::int64_t, std::int64_t> createdOf;
        // Keeps the state a participant had before the reversal touched it, so it must run before
        // that participant's first change; later calls for the same ID do nothing. False means a
        // failed read only.
        auto remember = [&](std::int64_t id) {
            if (before.count(id))
                return true;
            CRepoPart p;
            std::int64_t created = 0;
            bool gone = false;
            if (!FindStoredPart(id, relId, p, created, gone) && !gone)
                return false;
            if (gone) {
                // ID 0 marks a participant that was deleted when the reversal began; the last step
                // tests for it.
                p = CRepoPart();
                p.id = 0;
            }
            before[id] = p;
            createdOf[id] = created;
            // FindStoredPart leaves a message for a missing participant, which is no error here.
            m_error.clear();
            return true;
        };
        // Every change counts the revision up, so that a session holding the old state is refused.
        Stmt setValue(m_db, "UPDATE rel_parts SET value = ?, revision = revision + 1 WHERE id = ?");
        Stmt setActive(m_db,
                       "UPDATE rel_parts SET active = ?, revision = revision + 1 WHERE id = ?");
        Stmt restoreInst(m_db, "INSERT OR IGNORE INTO rel_insts(id, rel_id) VALUES(?, ?)");
        Stmt restorePart(m_db,
                         "INSERT OR IGNORE INTO rel_parts(id, inst_id, role, active, created, "
                         "modified, action, value) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
        Stmt dropRow(m_db, "DELETE FROM rel_part_history WHERE seq = ?");
        for (const Undone& u : undo) {
            if (!remember(u.partId))
                return false;
            bool ok = true;
            switch (u.action) {
            case REPO_ACT_UPDATE:
                setValue.Reset();
                setValue.Bind(1, u.oldValue).Bind(2, u.partId);
                ok = setValue.Run();
                break;
            case REPO_ACT_DEACTIVATE:
            case REPO_ACT_ACTIVATE:
                setActive.Reset();
                // Sets the opposite of the recorded change: active after undoing a deactivation,
                // inactive after undoing an activation.
                setActive.Bind(1, u.action == REPO_ACT_DEACTIVATE).Bind(2, u.partId);
                ok = setActive.Run();
                break;
            case REPO_ACT_DELETE:
                // The instance goes in first, as it was removed if this was its last participant,
                // and FindStoredPart would not find a participant without it. If it still exists,
                // OR IGNORE leaves it alone. Both get their old IDs back, so earlier history rows
                // of the participant, undone next, find their row again.
                restoreInst.Reset();
                restoreInst.Bind(1, u.instId).Bind(2, relId);
                restorePart.Reset();
                restorePart.Bind(1, u.partId).Bind(2, u.instId).Bind(3, role);
                restorePart.Bind(4, u.oldActive).Bind(5, u.created).Bind(6, u.created);
                restorePart.Bind(7, REPO_ACT_CREATE).Bind(8, u.oldValue);
                ok = restoreInst.Run() && restorePart.Run();
                break;
            default:
                break;
            }
            // The row goes whatever its action was, so a later reversal does not undo the same
            // change twice.
            dropRow.Reset();
            dropRow.Bind(1, u.seq);
            if (!ok || !dropRow.Run())
                return Fail("reversing participant activity");
        }
        // Participants made after `at` did not exist then: they are deactivated.
        Stmt young(m_db,
                   "SELECT p.id FROM rel_parts p JOIN rel_insts i ON i.id = p.inst_id "
                   "WHERE i.rel_id = ? AND p.role = ? AND p.created > ? AND p.active = 1");
        young.Bind(1, relId).Bind(2, role).Bind(3, at);
        // Collected first, because the loop below changes the very column this query filters on.
        std::vector<std::int64_t> youngIds;
        while ((rc = young.Step()) == SQLITE_ROW)
            youngIds.push_back(young.Int(0));
        if (rc != SQLITE_DONE)
            return Fail("reversing participant activity");
        for (std::int64_t id : youngIds) {
            // A participant created after `at` and never changed has no history row, so it may not
            // have been remembered yet.
            if (!remember(id))
                return false;
            setActive.Reset();
            setActive.Bind(1, false).Bind(2, id);
            if (!setActive.Run())
                return Fail("reversing participant activity");
        }
        // What the reversal changed, recorded as changes of now.
        const std::int64_t now = NowMs();
        Stmt stamp(m_db, "UPDATE rel_parts SET modified = ?, action = ? WHERE id = ?");
        // Compares each participant before and after, so several undone steps become at most one
        // new history row. One that was changed from A to B and back to A ends with the value it
        // had, and is neither stamped nor recorded.
        for (const auto& [id, was] : before) {
            CRepoPart now_;
            std::int64_t created = 0;
            bool gone = false;
            if (!FindStoredPart(id, relId, now_, created, gone)) {
                if (!gone)
                    return false;
                m_error.clear();
                continue;
            }
            int action = 0;
            if (was.id == 0)
                action = REPO_ACT_CREATE;  // restored after a deletion: its creation stands
            else if (was.value != now_.value)
                action = REPO_ACT_UPDATE;
            else if (was.active != now_.active)
                action = now_.active ? REPO_ACT_ACTIVATE : REPO_ACT_DEACTIVATE;
            if (action == 0 || action == REPO_ACT_CREATE)
                continue;
            // The revision is left alone here, as the undoing statements have already raised it.
            stamp.Reset();
            stamp.Bind(1, now).Bind(2, action).Bind(3, id);
            if (!stamp.Run() ||
                !AddPartHistory(relId, now_, action, now,
                                action == REPO_ACT_UPDATE ? &was.value : nullptr, was.active,
                                created))
                return Fail("reversing participant activity");
        }
        return true;
    });
}

// Groups only the deactivated participants of the role; the active ones of the same instance are
// not in the result. As in ReadInstances, the order by instance is what lets the last entry decide
// where a row belongs.
bool CRepository::ReadDeactivatedParticipants(const wxString& rel, const wxString& role,
                                              std::vector<CRepoInst>& insts) {
    insts.clear();
    std::int64_t relId = 0;
    if (!m_db || !FindRelationId(rel, relId))
        return false;
    Stmt s(m_db,
           "SELECT p.id, p.inst_id, p.role, p.value, p.active, p.modified, p.action, p.revision "
           "FROM rel_parts p JOIN rel_insts i ON i.id = p.inst_id "
           "WHERE i.rel_id = ? AND p.role = ? AND p.active = 0 ORDER BY p.inst_id, p.id");
    s.Bind(1, relId).Bind(2, role);
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
        CRepoPart p = ReadPartRow(s);
        if (insts.empty() || insts.back().id != p.instId)
            insts.push_back({p.instId, {}});
        insts.back().parts.push_back(std::move(p));
    }
    return rc == SQLITE_DONE || Fail("reading deactivated participants");
}
