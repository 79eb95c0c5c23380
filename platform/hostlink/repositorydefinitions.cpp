// CRepository: business-object definitions (checking, listing, reading, importing, deleting).
#include "repository.h"

#include <set>

#include <sqlite3.h>

#include "jdobj.h"
#include "notices.h"
#include "repositorystmt.h"
#include "repositorytransaction.h"

namespace {

// Accepts 1 to 128 characters, ASCII only: a letter or underscore first, then also digits and
// hyphens. "Order-2" passes; "2Order" and "-Order" do not.
bool ValidName(const wxString& name) {
    if (name.empty() || name.length() > 128)
        return false;
    for (size_t i = 0; i < name.length(); ++i) {
        wxUniChar c = name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        if (!(letter || (i > 0 && (digit || c == '-'))))
            return false;
    }
    return true;
}

}  // namespace

// The match is exact and case-sensitive, so "string" is not simple and would be treated as the
// name of a business object.
bool CRepository::IsSimpleType(const wxString& t) {
    static const wxString simple[] = {"Boolean", "Integer", "Float", "Double",
                                      "String",  "Date",    "LongText"};
    for (const wxString& s : simple)
        if (t == s)
            return true;
    return false;
}

// Checks a definition on its own, without the database; whether its attribute types exist is
// checked by ImportDefinitions. The caller must pass an empty why, because the loops below take
// any text in it as a failure. At least one attribute is required, but the verb list may be empty.
bool CRepository::ValidateDefinition(const CRepoDef& def, wxString& why) {
    if (!ValidName(def.name)) {
        why = wxString::Format("'%s' is not a valid business-object name.", def.name);
        return false;
    }
    if (def.version.empty() || def.version.find_first_of(" \t\r\n") != wxString::npos) {
        why = wxString::Format("Business object '%s': '%s' is not a valid version.", def.name,
                               def.version);
        return false;
    }
    if (def.attrs.empty()) {
        why = wxString::Format("Business object '%s' has no attributes.", def.name);
        return false;
    }
    std::set<wxString> names;
    // The checks form one chain, so why describes the first fault of the attribute. Order matters:
    // a name enters the set only once it is known to be valid, and the cardinality rule for simple
    // types relies on isSimple having been matched against the type name first.
    for (const CRepoAttr& a : def.attrs) {
        wxString where = wxString::Format("Business object '%s', attribute '%s'", def.name, a.name);
        if (!ValidName(a.name))
            why = wxString::Format("Business object '%s': '%s' is not a valid attribute name.",
                                   def.name, a.name);
        else if (!names.insert(a.name).second)
            why = where + ": the name is used twice.";
        else if (!ValidName(a.typeName))
            why = where + wxString::Format(": '%s' is not a valid type name.", a.typeName);
        else if (a.isSimple != IsSimpleType(a.typeName))
            why = where + ": the simple-type flag does not match the type.";
        else if (a.cardinality != "1" && a.cardinality != "n")
            why = where + wxString::Format(": the cardinality '%s' is neither 1 nor n.",
                                           a.cardinality);
        else if (a.cardinality == "n" && a.isSimple)
            why = where + ": only business-object attributes can have cardinality n.";
        else if (a.maxLength.empty() ||
                 a.maxLength.find_first_not_of("0123456789") != wxString::npos)
            why = where + wxString::Format(": the maximum length '%s' is not a number.",
                                           a.maxLength);
        if (!why.empty())
            return false;
    }
    // Verbs have their own set, so a verb may share its name with an attribute.
    std::set<wxString> verbs;
    for (const CRepoVerb& v : def.verbs) {
        if (!ValidName(v.name))
            why = wxString::Format("Business object '%s': '%s' is not a valid verb name.",
                                   def.name, v.name);
        else if (!verbs.insert(v.name).second)
            why = wxString::Format("Business object '%s': verb '%s' is listed twice.", def.name,
                                   v.name);
        if (!why.empty())
            return false;
    }
    return true;
}

// Ordering by id keeps a definition in its place when it is imported again, since
// ImportDefinitions updates the existing row. On a read error, names may hold the part read so
// far.
bool CRepository::ListDefinitionNames(wxArrayString& names) {
    names.clear();
    Stmt s(m_db, "SELECT name FROM bo_defs ORDER BY id");
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW)
        names.push_back(s.Text(0));
    return rc == SQLITE_DONE || Fail("reading the business-object definitions");
}

// A failed read also leaves exists false, so the return value must be checked before exists is
// trusted.
bool CRepository::DefinitionExists(const wxString& name, bool& exists) {
    Stmt s(m_db, "SELECT 1 FROM bo_defs WHERE name = ?");
    s.Bind(1, name);
    int rc = s.Step();
    exists = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE || Fail("reading the business-object definitions");
}

// Has three outcomes: true with found set, true with found clear when there is no such name, and
// false when a read fails. Because found is set only at the very end, a half-filled def is never
// marked as found.
bool CRepository::ReadDefinition(const wxString& name, CRepoDef& def, bool& found) {
    found = false;
    def = CRepoDef();
    Stmt d(m_db, "SELECT id, version, app_text FROM bo_defs WHERE name = ?");
    d.Bind(1, name);
    int rc = d.Step();
    if (rc == SQLITE_DONE) {
        // The result of Refuse is ignored on purpose: a missing name counts as a completed read,
        // which lets ReadAllDefinitions skip it and go on.
        Refuse(wxString::Format("The server has no business-object definition '%s'.", name));
        return true;
    }
    if (rc != SQLITE_ROW)
        return Fail("reading a business-object definition");
    std::int64_t id = d.Int(0);
    def.name = name;
    def.version = d.Text(1);
    def.appText = d.Text(2);
    Stmt a(m_db,
           "SELECT name, type_name, is_key, is_foreign_key, is_required, app_text, max_length, "
           "default_value, relation_type, cardinality, comment, is_simple FROM bo_attrs "
           "WHERE def_id = ? ORDER BY pos");
    // ImportDefinitions numbers pos from 0 in list order, so sorting by it gives the attributes
    // back in the order they were imported. Verbs work the same way.
    a.Bind(1, id);
    while ((rc = a.Step()) == SQLITE_ROW) {
        CRepoAttr at;
        at.name = a.Text(0);
        at.typeName = a.Text(1);
        at.isKey = a.Int(2) != 0;
        at.isForeignKey = a.Int(3) != 0;
        at.isRequired = a.Int(4) != 0;
        at.appText = a.Text(5);
        at.maxLength = a.Text(6);
        at.defaultValue = a.Text(7);
        at.relationType = a.Text(8);
        at.cardinality = a.Text(9);
        at.comment = a.Text(10);
        at.isSimple = a.Int(11) != 0;
        def.attrs.push_back(std::move(at));
    }
    if (rc != SQLITE_DONE)
        return Fail("reading a business-object definition");
    Stmt v(m_db, "SELECT name, app_text FROM bo_verbs WHERE def_id = ? ORDER BY pos");
    v.Bind(1, id);
    while ((rc = v.Step()) == SQLITE_ROW)
        def.verbs.push_back(CRepoVerb{v.Text(0), v.Text(1)});
    if (rc != SQLITE_DONE)
        return Fail("reading a business-object definition");
    found = true;
    return true;
}

// The names are listed first and each definition is then read by separate queries, so one may
// vanish in between; it is left out and the rest are still returned. A read error ends the whole
// call, with defs holding those already read.
bool CRepository::ReadAllDefinitions(std::vector<CRepoDef>& defs) {
    defs.clear();
    wxArrayString names;
    if (!ListDefinitionNames(names))
        return false;
    for (const wxString& n : names) {
        CRepoDef d;
        bool found = false;
        if (!ReadDefinition(n, d, found))
            return false;
        if (!found)
            continue;  // removed meanwhile
        defs.push_back(std::move(d));
    }
    return true;
}

// Adds or replaces the given definitions as a unit and leaves stored ones that are not in the list
// alone. All definitions are validated before the transaction starts, and all attribute types are
// resolved before the first write, so bad input is refused before any row changes.
bool CRepository::ImportDefinitions(const std::vector<CRepoDef>& defs,
                                    std::vector<CRepoChange>& changes) {
    // Collects every name up front, which both catches duplicates and lets definitions refer to
    // each other in any order, or to themselves.
    std::set<wxString> inFile;
    for (const CRepoDef& d : defs) {
        wxString why;
        if (!ValidateDefinition(d, why))
            return Refuse(why);
        if (!inFile.insert(d.name).second)
            return Refuse(wxString::Format("Business object '%s' is defined twice.", d.name));
    }
    // The type lookups run in the same transaction as the writes, so both work from the same state
    // of the database.
    Transaction tx(*this);
    if (!tx.Begin())
        return false;
    for (const CRepoDef& d : defs)
        for (const CRepoAttr& a : d.attrs) {
            // If the import holds both "Order" and "Customer", an attribute of "Order" typed
            // "Customer" passes here without a lookup, even though "Customer" is not stored yet.
            if (a.isSimple || inFile.count(a.typeName))
                continue;
            bool exists = false;
            if (!DefinitionExists(a.typeName, exists))
                return Fail("reading the business-object definitions");
            if (!exists)
                return Refuse(wxString::Format(
                    "Business object '%s', attribute '%s': the type '%s' is neither a simple "
                    "type nor a business-object definition.",
                    d.name, a.name, a.typeName));
        }
    // The statements are prepared once and reused for each row. Each must be reset before it is
    // bound again, because SQLite rejects binding on a statement that has been stepped and not
    // reset.
    Stmt find(m_db, "SELECT id FROM bo_defs WHERE name = ?");
    Stmt update(m_db, "UPDATE bo_defs SET version = ?, app_text = ? WHERE id = ?");
    Stmt insert(m_db, "INSERT INTO bo_defs(name, version, app_text) VALUES(?, ?, ?)");
    Stmt clearAttrs(m_db, "DELETE FROM bo_attrs WHERE def_id = ?");
    Stmt clearVerbs(m_db, "DELETE FROM bo_verbs WHERE def_id = ?");
    Stmt putAttr(m_db,
                 "INSERT INTO bo_attrs(def_id, pos, name, type_name, is_key, is_foreign_key, "
                 "is_required, app_text, max_length, default_value, relation_type, cardinality, "
                 "comment, is_simple) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Stmt putVerb(m_db, "INSERT INTO bo_verbs(def_id, pos, name, app_text) VALUES(?, ?, ?, ?)");
    std::vector<CRepoChange> made;
    for (const CRepoDef& d : defs) {
        find.Reset();
        find.Bind(1, d.name);
        int rc = find.Step();
        std::int64_t id = 0;
        if (rc == SQLITE_ROW) {
            // The row keeps its id while its attributes and verbs are deleted and written afresh
            // below, so entries dropped from the new definition disappear. The change is logged
            // even if the new content equals the old.
            id = find.Int(0);
            update.Reset();
            update.Bind(1, d.version).Bind(2, d.appText).Bind(3, id);
            clearAttrs.Reset();
            clearAttrs.Bind(1, id);
            clearVerbs.Reset();
            clearVerbs.Bind(1, id);
            if (!update.Run() || !clearAttrs.Run() || !clearVerbs.Run())
                return Fail("saving the business-object definitions");
            made.push_back({WM_JD_OBJECT_CHANGED, JDOBJ_BUSOBJ, d.name, 0});
        } else if (rc == SQLITE_DONE) {
            insert.Reset();
            insert.Bind(1, d.name).Bind(2, d.version).Bind(3, d.appText);
            if (!insert.Run())
                return Fail("saving the business-object definitions");
            // Must be read before the attributes are inserted, since each insert on the connection
            // replaces the last rowid.
            id = sqlite3_last_insert_rowid(m_db);
            made.push_back({WM_JD_OBJECT_CREATED, JDOBJ_BUSOBJ, d.name, 0});
        } else {
            return Fail("reading the business-object definitions");
        }
        // Positions restart at 0 for each definition, and again for its verbs, which are numbered
        // separately.
        int pos = 0;
        for (const CRepoAttr& a : d.attrs) {
            putAttr.Reset();
            putAttr.Bind(1, id).Bind(2, pos++).Bind(3, a.name).Bind(4, a.typeName)
                .Bind(5, a.isKey).Bind(6, a.isForeignKey).Bind(7, a.isRequired)
                .Bind(8, a.appText).Bind(9, a.maxLength).Bind(10, a.defaultValue)
                .Bind(11, a.relationType).Bind(12, a.cardinality).Bind(13, a.comment)
                .Bind(14, a.isSimple);
            if (!putAttr.Run())
                return Fail("saving the business-object definitions");
        }
        pos = 0;
        for (const CRepoVerb& v : d.verbs) {
            putVerb.Reset();
            putVerb.Bind(1, id).Bind(2, pos++).Bind(3, v.name).Bind(4, v.appText);
            if (!putVerb.Run())
                return Fail("saving the business-object definitions");
        }
    }
    // Logs one change per definition and commits it all together. A return before this point
    // leaves the transaction uncommitted, and changes is not touched.
    return CommitLogged(tx, made, changes);
}

// Refuses an unknown name, so a logged deletion always stands for a row that was really removed.
bool CRepository::DeleteDefinition(const wxString& name, std::vector<CRepoChange>& changes) {
    Transaction tx(*this);
    if (!tx.Begin())
        return false;
    Stmt del(m_db, "DELETE FROM bo_defs WHERE name = ?");
    del.Bind(1, name);
    if (!del.Run())
        return Fail("deleting a business-object definition");
    // A DELETE that matches no row still succeeds, so the row count tells a missing name apart. It
    // has to be read before CommitLogged, whose own statements overwrite the count.
    if (sqlite3_changes(m_db) == 0)
        return Refuse(
            wxString::Format("The server has no business-object definition '%s'.", name));
    return CommitLogged(tx, {{WM_JD_OBJECT_DELETED, JDOBJ_BUSOBJ, name, 0}}, changes);
}
