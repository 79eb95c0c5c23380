/*
 * Fills a new repository with definitions, maps and relationships whose names and links are
 * computed from running numbers, so the same sizes give the same content. The definitions are
 * imported first, because the maps and the relationship roles refer to them by name. The first
 * step that fails ends the run with the repository's error text, and what was stored before it is
 * not removed here.
 */
#include "repogen.h"

#include "repository.h"

bool GenerateRepository(const wxString& server, const CRepoGenSize& size, const wxString& user,
                        const wxString& password, wxString& error) {
    CRepository repo;
    if (!repo.Create(server) || !repo.AddUser(user, password, false)) {
        error = repo.Error();
        return false;
    }
    static const char* const simple[] = {"String", "Integer", "Double", "Date", "Boolean"};
    std::vector<CRepoDef> defs;
    defs.reserve(size.definitions);
    for (int d = 0; d < size.definitions; ++d) {
        CRepoDef def;
        def.name = wxString::Format("BusObj%05d", d);
        for (int a = 0; a < size.attributes; ++a) {
            CRepoAttr attr;
            attr.name = wxString::Format("Attr%02d", a);
            // Children point at later definitions so that every type exists after the import.
            if (a % 5 == 4 && d + 1 < size.definitions) {
                // Definition 10 with attribute 4 points at BusObj00015 (10 + 1 + 4). Near the end
                // the target is held at the last definition: with 2000 of them, definition 1997
                // would reach 2002 and gets BusObj01999. Targets always lie behind their owner, so
                // the containment has no cycles.
                attr.typeName = wxString::Format("BusObj%05d", d + 1 + a % 7);
                if (d + 1 + a % 7 >= size.definitions)
                    attr.typeName = wxString::Format("BusObj%05d", size.definitions - 1);
                attr.isSimple = false;
                attr.relationType = "Containment";
                // Attributes 4, 14 and 24 hold one child, while 9, 19 and 29 hold many.
                attr.cardinality = a % 10 == 9 ? "n" : "1";
            } else {
                // The last definition has no later one to point at, so its every fifth attribute
                // ends up here as a Boolean.
                attr.typeName = simple[a % 5];
                attr.maxLength = attr.typeName == "String" ? "40" : "0";
            }
            attr.isKey = a == 0;
            def.attrs.push_back(attr);
        }
        for (const char* verb : {"Create", "Update", "Delete", "Retrieve"})
            def.verbs.push_back(CRepoVerb{verb, ""});
        defs.push_back(std::move(def));
    }
    std::vector<CRepoChange> changes;
    if (!repo.ImportDefinitions(defs, changes)) {
        error = repo.Error();
        return false;
    }
    wxString filler;
    // Whole lines are added until the wanted length is reached, so the filler can exceed it by
    // less than one line. The enclosing map element comes on top.
    while (static_cast<int>(filler.length()) < size.mapTextBytes)
        filler += "  <rule dest=\"Out.Attr01\" kind=\"Move\"><src>In.Attr01</src></rule>\n";
    for (int m = 0; m < size.maps; ++m) {
        wxString name = wxString::Format("Map%05d", m);
        // Map m leads from definition m to m + 1, so neighbouring maps form a chain. The remainder
        // wraps it: with 2000 definitions Map02000 has the same types as Map00000. It also
        // requires at least one definition as soon as there are maps.
        wxArrayString src(1, wxString::Format("BusObj%05d", m % size.definitions));
        wxArrayString dst(1, wxString::Format("BusObj%05d", (m + 1) % size.definitions));
        changes.clear();
        if (!repo.SaveMap(name, "2.0.0", "<map name=\"" + name + "\">\n" + filler + "</map>\n",
                          m % 2 == 1, &src, &dst, nullptr, changes)) {
            error = repo.Error();
            return false;
        }
    }
    for (int r = 0; r < size.relationships; ++r) {
        CRepoRelDef rel;
        rel.name = wxString::Format("Rel%05d", r);
        // The two remainders together repeat every six relationships, so each database type occurs
        // with and without identity.
        rel.identity = r % 2 == 0;
        rel.dbType = r % 3 == 0 ? RepoDbType::Oracle : RepoDbType::SqlServer;
        rel.url = "jdbc:bench://localhost/rel";
        rel.login = "rel";
        for (int p = 0; p < size.participants; ++p) {
            CRepoRole role;
            role.name = wxString::Format("Part%d", p);
            role.kind = RepoRoleKind::BusinessObject;
            // Consecutive relationships take consecutive runs of definitions. With 5 participants
            // and 2000 definitions, Rel00001 uses BusObj00005 to BusObj00009, and Rel00400 starts
            // again at BusObj00000.
            role.boPath = wxString::Format("BusObj%05d", (r * size.participants + p) %
                                                             size.definitions);
            role.boVersion = "1.0.0";
            // Up to four attributes stay within the simple ones of a definition; the fifth,
            // Attr04, is normally a child object.
            for (int a = 0; a < size.participantAttrs; ++a)
                role.attrs.push_back({wxString::Format("Attr%02d", a), a == 0, "", "", 0});
            // Relationship and participant number together keep the table names distinct, such as
            // T00007_2.
            role.tableName = wxString::Format("T%05d_%d", r, p);
            role.idColumn = "REL_ID";
            role.statusColumn = "STATUS";
            role.managed = true;
            rel.roles.push_back(std::move(role));
        }
        changes.clear();
        bool duplicate = false;
        if (!repo.SaveRelationship(rel, "", duplicate, changes)) {
            error = repo.Error();
            return false;
        }
    }
    return true;
}
