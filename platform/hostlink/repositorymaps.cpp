// CRepository: maps (listing, reading, saving, deleting, their run state and their contents).
#include "repository.h"

#include <map>

#include <sqlite3.h>

#include "jdobj.h"
#include "notices.h"
#include "repositorystmt.h"
#include "repositorytransaction.h"

// Reads and changes the rows of the maps table, and with them the types and submaps each map names
// in map_types and map_calls. The reads step through a statement and copy its columns; the changes
// run in a Transaction, and all but StoreCompiledClass end in CommitLogged, which is given the
// notices that go with the change. SaveMap drops the compiled class, so StoreCompiledClass has to
// follow a save, and it succeeds only while the text it is given is still the stored one.
// ReadMapText hands out the revision by which SaveMap detects a save from another session.
bool CRepository::ListMaps(std::vector<CRepoMapInfo>& maps) {
    maps.clear();
    Stmt s(m_db,
           "SELECT name, version, format, packed, compiled, state, revision FROM maps ORDER BY id");
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
        CRepoMapInfo m;
        m.name = s.Text(0);
        m.version = s.Text(1);
        m.format = s.Text(2);
        m.packed = s.Int(3) != 0;
        m.compiled = s.Int(4) != 0;
        m.state = static_cast<int>(s.Int(5));
        m.revision = s.Int(6);
        maps.push_back(std::move(m));
    }
    // The loop ends at the last row and on an error alike, so only SQLITE_DONE means a complete
    // list. After a failure `maps` holds the rows read up to then.
    return rc == SQLITE_DONE || Fail("reading the maps");
}

// A missing map is an answer, not a failure: the result is true, `found` stays false, Refuse has
// the reason and `info` is untouched. False means that SQLite failed, so a caller has to look at
// both.
bool CRepository::ReadMapInfo(const wxString& name, const wxString& version, CRepoMapInfo& info,
                              bool& found) {
    found = false;
    Stmt s(m_db,
           "SELECT format, packed, compiled, state, revision FROM maps WHERE name = ? AND "
           "version = ?");
    s.Bind(1, name).Bind(2, version);
    int rc = s.Step();
    if (rc == SQLITE_DONE) {
        Refuse(wxString::Format("The server has no map '%s'.", name));
        return true;
    }
    if (rc != SQLITE_ROW)
        return Fail("reading a map");
    info.name = name;
    info.version = version;
    info.format = s.Text(0);
    info.packed = s.Int(1) != 0;
    info.compiled = s.Int(2) != 0;
    info.state = static_cast<int>(s.Int(3));
    info.revision = s.Int(4);
    found = true;
    return true;
}

// Treats a missing map as ReadMapInfo does. `revision` may be null; a caller that means to save
// the text later keeps it and passes it to SaveMap.
bool CRepository::ReadMapText(const wxString& name, const wxString& version, wxString& text,
                              bool& packed, bool& found, std::int64_t* revision) {
    found = false;
    Stmt s(m_db, "SELECT packed, text, revision FROM maps WHERE name = ? AND version = ?");
    s.Bind(1, name).Bind(2, version);
    int rc = s.Step();
    if (rc == SQLITE_DONE) {
        Refuse(wxString::Format("The server has no map '%s'.", name));
        return true;
    }
    if (rc != SQLITE_ROW)
        return Fail("reading a map");
    packed = s.Int(0) != 0;
    text = s.Text(1);
    if (revision)
        *revision = s.Int(2);
    found = true;
    return true;
}

// Stores the text under name and version, updating the row if there is one and inserting it
// otherwise. `revision` works both ways: on entry the revision the caller read, on success the new
// one. Null or a negative number skips the comparison, and 0 stands for a map that was not on the
// server when the caller looked.
bool CRepository::SaveMap(const wxString& name, const wxString& version, const wxString& text,
                          bool packed, const wxArrayString* sourceTypes,
                          const wxArrayString* destTypes, const wxArrayString* submaps,
                          std::vector<CRepoChange>& changes, std::int64_t* revision) {
    if (name.empty())
        return Refuse("A map needs a name.");
    Transaction tx(*this);
    if (!tx.Begin())
        return false;
    Stmt find(m_db, "SELECT id, revision FROM maps WHERE name = ? AND version = ?");
    find.Bind(1, name).Bind(2, version);
    int rc = find.Step();
    std::int64_t id = 0, stored = 0, newRevision = 0;
    std::vector<CRepoChange> made;
    if (rc == SQLITE_ROW) {
        id = find.Int(0);
        stored = find.Int(1);
        // With 9 stored, a caller that read 7 is refused and one that passes -1 overwrites. The
        // lookup and the update share a transaction, so the revision compared here is that of the
        // row being replaced.
        if (revision && *revision >= 0 && *revision != stored)
            return Refuse(wxString::Format(
                *revision == 0 ? "Another session stored a map named '%s' on the server since "
                                 "this one was read; nothing was stored."
                               : "Map '%s' was changed on the server by another session since it "
                                 "was read; nothing was stored.",
                name));
        if (!NextRevision(newRevision, "saving the map"))
            return false;
        // The compiled class belongs to the old text, so it goes in the same statement that
        // replaces the text. The run state is not touched.
        Stmt up(m_db,
                "UPDATE maps SET text = ?, packed = ?, format = ?, compiled = 0, compiled_class = NULL, "
                "modified = strftime('%Y-%m-%dT%H:%M:%SZ', 'now'), revision = ? "
                "WHERE id = ?");
        up.Bind(1, text).Bind(2, packed).Bind(3, wxString("XML")).Bind(4, newRevision).Bind(5, id);
        if (!up.Run())
            return Fail("saving the map");
        made.push_back({WM_JD_OBJECT_CHANGED, JDOBJ_MAP, name, 0});
    } else if (rc == SQLITE_DONE) {
        if (!NextRevision(newRevision, "saving the map"))
            return false;
        Stmt ins(m_db,
                 "INSERT INTO maps(name, version, packed, format, state, compiled, modified, "
                 "text, revision) VALUES(?, ?, ?, ?, 0, 0, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'), "
                 "?, ?)");
        ins.Bind(1, name).Bind(2, version).Bind(3, packed).Bind(4, wxString("XML")).Bind(5, text)
            .Bind(6, newRevision);
        if (!ins.Run())
            return Fail("saving the map");
        // Read at once: the inserts into map_types and map_calls below would replace the
        // connection's last row id with their own.
        id = sqlite3_last_insert_rowid(m_db);
        made.push_back({WM_JD_OBJECT_CREATED, JDOBJ_MAP, name, 0});
    } else {
        return Fail("saving the map");
    }
    // The lists are replaced whole, not merged, so names that the new text no longer uses
    // disappear. For a map just inserted the deletes normally match nothing.
    Stmt clearTypes(m_db, "DELETE FROM map_types WHERE map_id = ?");
    Stmt clearCalls(m_db, "DELETE FROM map_calls WHERE map_id = ?");
    clearTypes.Bind(1, id);
    clearCalls.Bind(1, id);
    if (!clearTypes.Run() || !clearCalls.Run())
        return Fail("saving the map");
    Stmt putType(m_db, "INSERT INTO map_types(map_id, role, type_name) VALUES(?, ?, ?)");
    // Role 0 is a source and role 1 a destination, as ReadMapContents reads them. The old rows are
    // gone by now, so a null list leaves the role without types, just as an empty one does.
    for (int role = 0; role < 2; ++role) {
        const wxArrayString* list = role == 0 ? sourceTypes : destTypes;
        if (!list)
            continue;
        for (const wxString& t : *list) {
            // SQLite refuses to bind to a statement that has been stepped and not reset, so the
            // reset comes before each new set of values.
            putType.Reset();
            putType.Bind(1, id).Bind(2, role).Bind(3, t);
            if (!putType.Run())
                return Fail("saving the map");
        }
    }
    if (submaps) {
        Stmt putCall(m_db, "INSERT INTO map_calls(map_id, submap) VALUES(?, ?)");
        for (const wxString& m : *submaps) {
            putCall.Reset();
            putCall.Bind(1, id).Bind(2, m);
            if (!putCall.Run())
                return Fail("saving the map");
        }
    }
    if (!CommitLogged(tx, made, changes))
        return false;
    // Set only after the commit; a failed save leaves the caller with the revision it came with.
    if (revision)
        *revision = newRevision;
    return true;
}

// Keeps the result of a compile. The text that was compiled is part of the condition, so a class
// is never attached to a text saved in the meantime. The revision stays as it is and no notice is
// logged.
bool CRepository::StoreCompiledClass(const wxString& name, const wxString& version,
                                     const wxString& text, const wxString& classText,
                                     bool& stored) {
    stored = false;
    Transaction tx(*this);
    if (!tx.Begin())
        return false;
    Stmt up(m_db,
            "UPDATE maps SET compiled = 1, compiled_class = ? WHERE name = ? AND version = ? AND "
            "text = ?");
    up.Bind(1, classText).Bind(2, name).Bind(3, version).Bind(4, text);
    if (!up.Run())
        return Fail("keeping the compiled map");
    // No row matched: the text was replaced during the compile, or the map is gone. The count is
    // that of the latest change on the connection, so it is read before anything else runs.
    if (sqlite3_changes(m_db) == 0)
        return Refuse(wxString::Format("Map '%s' changed on the server during the compile.", name));
    if (!tx.Commit())
        return false;
    stored = true;
    return true;
}

// `found` speaks of the map, not of its class: a map saved but not compiled since, whose column
// SaveMap set to NULL, is found too.
bool CRepository::ReadCompiledClass(const wxString& name, const wxString& version,
                                    wxString& classText, bool& found) {
    found = false;
    classText.clear();
    Stmt s(m_db, "SELECT compiled_class FROM maps WHERE name = ? AND version = ?");
    s.Bind(1, name).Bind(2, version);
    const int rc = s.Step();
    if (rc == SQLITE_DONE) {
        Refuse(wxString::Format("The server has no map '%s'.", name));
        return true;
    }
    if (rc != SQLITE_ROW)
        return Fail("reading a map");
    found = true;
    classText = s.Text(0);
    return true;
}

// Unlike the reads, a missing map makes this return false. `found` then tells the two refusals
// apart: false for no such map, true for one whose state forbids deleting it.
bool CRepository::DeleteMap(const wxString& name, const wxString& version, bool& found,
                            std::vector<CRepoChange>& changes) {
    found = false;
    Transaction tx(*this);
    if (!tx.Begin())
        return false;
    Stmt find(m_db, "SELECT id, state FROM maps WHERE name = ? AND version = ?");
    find.Bind(1, name).Bind(2, version);
    int rc = find.Step();
    if (rc == SQLITE_DONE)
        return Refuse(wxString::Format("The server has no map '%s'.", name));
    if (rc != SQLITE_ROW)
        return Fail("deleting the map");
    found = true;
    std::int64_t id = find.Int(0);
    int state = static_cast<int>(find.Int(1));
    // Any state but these two refuses the deletion, whatever the message calls it.
    if (state != JDSTATE_INACTIVE && state != JDSTATE_STOPPED)
        return Refuse(wxString::Format("Map '%s' is running; stop it before deleting it.", name));
    Stmt del(m_db, "DELETE FROM maps WHERE id = ?");
    del.Bind(1, id);
    if (!del.Run())
        return Fail("deleting the map");
    return CommitLogged(tx, {{WM_JD_OBJECT_DELETED, JDOBJ_MAP, name, 0}}, changes);
}

// Writes `state` as given, without checking it or the state it replaces, and passes it on in the
// notice.
bool CRepository::SetMapState(const wxString& name, const wxString& version, int state,
                              bool& found, std::vector<CRepoChange>& changes) {
    found = false;
    Transaction tx(*this);
    if (!tx.Begin())
        return false;
    Stmt up(m_db, "UPDATE maps SET state = ? WHERE name = ? AND version = ?");
    up.Bind(1, state).Bind(2, name).Bind(3, version);
    if (!up.Run())
        return Fail("changing the map's state");
    // SQLite counts the rows matched, even when the value stays the same, so setting a state the
    // map already has counts as 1 and zero means there is no such map.
    if (sqlite3_changes(m_db) == 0)
        return Refuse(wxString::Format("The server has no map '%s'.", name));
    found = true;
    return CommitLogged(tx, {{WM_JD_OBJECT_STATE_CHANGED, JDOBJ_MAP, name, state}}, changes);
}

// Builds the list in three passes: the maps first, then their types and their submaps, each row
// added to its map through `index`.
bool CRepository::ReadMapContents(std::vector<MapContent>& maps) {
    maps.clear();
    std::map<std::int64_t, size_t> index;
    Stmt m(m_db, "SELECT id, name, version FROM maps ORDER BY id");
    int rc;
    while ((rc = m.Step()) == SQLITE_ROW) {
        // Positions are kept instead of pointers, since the vector moves its elements as it grows.
        // Maps with ids 4 and 9 get positions 0 and 1, and a type row with map_id 9 goes to
        // maps[1].
        index[m.Int(0)] = maps.size();
        maps.push_back(MapContent{m.Text(1), m.Text(2), {}, {}, {}});
    }
    if (rc != SQLITE_DONE)
        return Fail("reading the maps");
    // Row order is the order in which SaveMap inserted the names, so each list comes back as it
    // was saved.
    Stmt t(m_db, "SELECT map_id, role, type_name FROM map_types ORDER BY rowid");
    while ((rc = t.Step()) == SQLITE_ROW) {
        auto it = index.find(t.Int(0));
        if (it != index.end())
            (t.Int(1) == 0 ? maps[it->second].sources : maps[it->second].destinations)
                .push_back(t.Text(2));
    }
    if (rc != SQLITE_DONE)
        return Fail("reading the maps");
    Stmt c(m_db, "SELECT map_id, submap FROM map_calls ORDER BY rowid");
    while ((rc = c.Step()) == SQLITE_ROW) {
        // A row whose map is not in the first pass is passed over; indexing the table with []
        // instead would add it as position 0.
        auto it = index.find(c.Int(0));
        if (it != index.end())
            maps[it->second].submaps.push_back(c.Text(1));
    }
    return rc == SQLITE_DONE || Fail("reading the maps");
}
