// Relationship definitions through CDataManager: every setting stored and read back, copies,
// renames, deletes, names, unsaved edits across a reread, a second process on the same repository,
// and business objects deleted under a definition.
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "hostlink.h"
#include "hostlinktest.h"
#include "repository.h"
#include "testsupport.h"

using hostlinktest::MakeRepository;
using hostlinktest::RunProgram;
using vostrel::test::IsolatedHome;
using vostrel::test::PumpEvents;

namespace {

const char* const kRelationsPassword = "rel-ations";
// Stored with definitions and global defaults, and searched for in program output and error texts
// by the last test.
const char* const kDbPassword = "s3cret db pass";

// Records the notices it is sent.
class CNoticeLog : public wxEvtHandler {
public:
    // Each notice becomes one text of message, object type and name, such as the "created" text
    // built in the second-process test. The handlers hold this object's address, so it has to be
    // disbanded from the manager before it goes out of scope.
    CNoticeLog() {
        for (const auto* type : {&wxEVT_JD_OBJECT_CREATED, &wxEVT_JD_OBJECT_DELETED,
                                 &wxEVT_JD_OBJECT_CHANGED})
            Bind(*type, [this](CJDNoticeEvent& e) {
                notices.push_back(wxString::Format("%d %d %s", e.GetMessage(),
                                                   e.GetObjectType(), e.GetObjectName()));
            });
    }
    wxArrayString notices;
};

class RelationTest : public ::testing::Test {
protected:
    // The business objects are imported before the log-on, because MakeFull uses "Order" as a
    // participant's type and a name unknown to the server is refused. An empty text from the
    // import means success.
    void SetUp() override {
        MakeRepository("gamma", "gil", kRelationsPassword);
        ASSERT_EQ(hostlinktest::ImportDefinitions(
                      "gamma", wxString(VOSTREL_TEST_DATA) + "/definitions.txt"),
                  "");
        LogOn();
    }
    void TearDown() override { CDataManager::ExitInstance(); }

    void LogOn() { ASSERT_EQ(dm->LogToServer("gamma", "gil", kRelationsPassword), 1) << dm->GetLastError(); }
    // Logs off and on again, so that everything is read from the file.
    void Reconnect() {
        // Definitions are fetched again by name after this; the tests do not go on using pointers
        // from before it.
        dm->Disconnect();
        LogOn();
    }
    // Runs the peer program as a second process on the same repository.
    void Peer(const std::vector<std::string>& args) {
        // Server and user go in front, so {"save-rel", "Shared", "url-1"} reaches the peer as five
        // arguments. The password travels in the environment. The exit code is checked here, so
        // the peer's change is stored when this returns.
        std::vector<std::string> all{"gamma", "gil"};
        all.insert(all.end(), args.begin(), args.end());
        auto r = RunProgram("hostlink_peer", all, "",
                            {std::string("VOSTREL_PASSWORD=") + kRelationsPassword});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // What the server holds of a definition, read by a connection of its own.
    static bool Stored(const wxString& name, CRepoRelDef& def) {
        // A repository that cannot be opened, a failed read and an unknown name all give false, so
        // callers assert on it before they look at `def`.
        CRepository repo;
        bool found = false;
        return repo.Open("gamma") && repo.ReadRelationship(name, def, found) && found;
    }

    // A definition with every setting: a business-object participant with a key and another
    // attribute, column settings, table and procedure; a data participant; one without a type.
    CJDRelationDef* MakeFull(const wxString& name) {
        // The definition is returned unsaved. Callers decide when to store it, and some compare it
        // before and after the save.
        CJDRelationDef* def = dm->AddRelationshipDef(name);
        def->m_bIdentity = 1;
        def->m_bStatic = 1;
        def->m_bCached = 1;
        def->setDBMSProperties({"jdbc:db://h/rel", 1, "scott", kDbPassword});
        CJDRole* buyer = def->createRole("Buyer");
        // The empty version stands for the one of the imported definition, which is 2.1.0 when
        // read back.
        CJDRoleBO* bo = buyer->setRoleBOType("Order", "");
        // Off here and on for the participant below: the two flags share a name, and opposite
        // values show if one is stored in the other's place.
        bo->m_bZMManaged = 0;
        // This attribute gets no column settings, so that the fallback to its own name as column
        // name is tested too.
        bo->addBOAttr("OrderId", 1);
        bo->addBOAttr("Customer.Name", 0)->setColumnInfo("CUST_NAME", "VARCHAR", 40);
        buyer->setStorageSpecification("ORD_REL", "owner1", "REL_ID", "STATUS");
        buyer->setStoredProcedureSpecification("procowner", "ord_proc");
        buyer->setZMManaged(1);
        def->createRole("Note")->setStringDataType();
        def->createRole("Empty");
        return def;
    }

    // Members are constructed in the order they are declared, so the isolated home is in place
    // before the data manager is made. Swapping the two lines would start the manager outside it.
    IsolatedHome home;
    CDataManager* dm = CDataManager::InitInstance();
};

}  // namespace

TEST_F(RelationTest, EverySettingIsStoredAndReadBack) {
    // With nothing stored the answer is still a map. Null is what the manager gives when it has no
    // definitions to offer, as after a refused log-on.
    ASSERT_NE(dm->GetRelationshipDefs(0), nullptr);
    CJDRelationDef* def = MakeFull("Sales");
    EXPECT_TRUE(def->IsNewDef() && def->isModified());
    EXPECT_EQ(dm->IgetRelationshipState("Sales", "1.0.0"), 0) << "not stored yet";
    // Taken before the save, which marks what it stores as no longer new and may change the state.
    // This is what the reread definition is compared with.
    CRepoRelDef before = def->ToRepo();
    // Asks the save to record that the runtime schema is made, which shows as the state
    // REPO_REL_SCHEMA after the reconnect.
    def->m_bCreateRuntimeSchema = 1;
    ASSERT_EQ(def->Save(), 1);
    EXPECT_FALSE(def->IsNewDef() || def->isModified());
    EXPECT_FALSE((*def->getRoles(0))["Buyer"]->isNew());

    Reconnect();
    CJDRelationDef* back = dm->GetRelationshipDef("Sales");
    ASSERT_NE(back, nullptr) << dm->GetLastError();
    EXPECT_FALSE(back->IsNewDef() || back->isModified());
    CRepoRelDef after = back->ToRepo();
    // The save changed the state on purpose, so it is left out of the comparison and checked by
    // itself below. Every other field still takes part.
    after.state = before.state;
    EXPECT_TRUE(after == before);
    EXPECT_EQ(dm->IgetRelationshipState("Sales", "1.0.0"), REPO_REL_SCHEMA);
    // Read through the objects as the programs read them.
    EXPECT_TRUE(back->isIdentity() && back->m_bStatic && back->m_bCached);
    EXPECT_EQ(back->m_nDBType, 1);
    EXPECT_EQ(back->getDBMSUrl(), "jdbc:db://h/rel");
    EXPECT_EQ(back->getLoginName(), "scott");
    EXPECT_EQ(back->getLoginPassword(), kDbPassword);
    CJDRoleMap* roles = back->getRoles(0);
    ASSERT_EQ(roles->size(), 3u);
    CJDRole* buyer = (*roles)["Buyer"];
    // A participant's type is reached through a base pointer. The cast gives null both for another
    // kind of type and for none, so it is asserted before use.
    auto* bo = dynamic_cast<CJDRoleBO*>(buyer->getRoleType());
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->getBusinessObjectName(), "Order");
    EXPECT_EQ(bo->version(), "2.1.0") << "an empty version takes the definition's";
    EXPECT_EQ(bo->m_bZMManaged, 0);
    // The key flag decides the map: OrderId was added with 1 and Customer.Name with 0, so each map
    // holds one attribute.
    ASSERT_EQ(bo->m_mapKeyAttrs.size(), 1u);
    ASSERT_EQ(bo->m_mapOtherAttrs.size(), 1u);
    EXPECT_EQ(bo->m_mapKeyAttrs.begin()->second->name(), "OrderId");
    wxString column, type;
    int size = 0;
    bo->m_mapOtherAttrs["Customer.Name"]->getColumnInfo(column, type, size);
    EXPECT_EQ(column + "/" + type + wxString::Format("/%d", size), "CUST_NAME/VARCHAR/40");
    // No column was set for it, so the attribute's own name is given.
    EXPECT_EQ(bo->m_mapKeyAttrs["OrderId"]->getColumnName(), "OrderId");
    wxString table, owner, idColumn, status, procOwner, proc;
    buyer->getStorageSpecification(table, owner, idColumn, status);
    buyer->getStoredProcedureSpecification(procOwner, proc);
    EXPECT_EQ(table + "," + owner + "," + idColumn + "," + status + "," + procOwner + "," + proc,
              "ORD_REL,owner1,REL_ID,STATUS,procowner,ord_proc");
    EXPECT_EQ(buyer->m_bZMManaged, 1);
    EXPECT_NE(dynamic_cast<CJDStringData*>((*roles)["Note"]->getRoleType()), nullptr);
    // A participant may be stored without a type and then gives null. Code that walks participants
    // has to allow for that.
    EXPECT_EQ((*roles)["Empty"]->getRoleType(), nullptr);
}

TEST_F(RelationTest, CopyRenameAndDeleteFollowTheNewFlag) {
    CJDRelationDef* source = MakeFull("Sales");
    ASSERT_EQ(source->Save(), 1);
    // The copy counts as new in full, its participants included, whatever the source is. That is
    // what lets them be renamed below.
    CJDRelationDef* copy = dm->AddRelationshipDef(source, "Copy");
    EXPECT_TRUE(copy->IsNewDef());
    EXPECT_TRUE((*copy->getRoles(0))["Buyer"]->isNew());
    CRepoRelDef a = source->ToRepo(), b = copy->ToRepo();
    // The name is the one thing meant to differ, so it is made equal before the whole definitions
    // are compared.
    b.name = a.name;
    EXPECT_TRUE(a == b) << "a copy takes every setting";
    // A new definition and its participants may be renamed, a stored one may not.
    ASSERT_EQ(copy->Rename("Sales2"), 1);
    // The rename moves the same object to its new name: the old name finds nothing and the new one
    // gives the pointer already held.
    EXPECT_EQ(dm->GetRelationshipDef("Copy"), nullptr);
    EXPECT_EQ(dm->GetRelationshipDef("Sales2"), copy);
    ASSERT_EQ((*copy->getRoles(0))["Note"]->setName("Remark"), 1);
    EXPECT_THROW(source->Rename("Other"), CJDException);
    EXPECT_THROW((*source->getRoles(0))["Buyer"]->setName("Seller"), CJDException);
    // Participant names are compared without regard to case, on adding as on renaming: "BUYER" and
    // "buyer" both meet the existing "Buyer".
    EXPECT_THROW(copy->createRole("BUYER"), CJDDuplicateEntityException);
    EXPECT_THROW((*copy->getRoles(0))["Remark"]->setName("buyer"), CJDDuplicateEntityException);
    ASSERT_EQ(copy->Save(), 1);
    // The save ended the copy's time as a new definition, so the rename that worked a few lines
    // above is now refused.
    EXPECT_THROW(copy->Rename("Sales3"), CJDException);

    // Participants copied between definitions.
    CJDRole* pasted = source->createRole("Copy", (*copy->getRoles(0))["Remark"]);
    EXPECT_TRUE(pasted->isNew());
    EXPECT_NE(dynamic_cast<CJDStringData*>(pasted->getRoleType()), nullptr);
    EXPECT_TRUE(source->isModified());
    ASSERT_EQ(source->deleteRole("Copy"), 1);
    // Being modified is judged against what is stored and is not a mark that sticks: adding "Copy"
    // and deleting it again leaves nothing to save.
    EXPECT_FALSE(source->isModified()) << "back to what is stored";
    EXPECT_THROW(source->deleteRole("Copy"), CJDException);

    // Deleting on the server; a definition never stored is only dropped.
    CJDRelationDef* unsaved = dm->AddRelationshipDef("Draft");
    ASSERT_EQ(dm->DeleteRelationshipDef("Draft", 1), 1);
    // Callers may still hold the pointer, so a delete takes the definition out of the list without
    // destroying the object.
    EXPECT_EQ(unsaved->name(), "Draft") << "the object stays valid";
    ASSERT_EQ(dm->DeleteRelationshipDef("Sales", 1), 1);
    // Deleting a name that is gone is an error, not a silent success.
    EXPECT_THROW(dm->DeleteRelationshipDef("Sales", 1), CJDException);
    Reconnect();
    wxArrayString* names = dm->GetRelationshipNames(0);
    ASSERT_NE(names, nullptr);
    // Just "Sales2" is left: "Copy" was renamed before its first save, "Draft" never reached the
    // server and "Sales" was deleted.
    EXPECT_EQ(wxJoin(*names, ','), "Sales2");
    EXPECT_EQ(dm->IgetRelationshipState("Sales", ""), 0);
}

TEST_F(RelationTest, NamesOfEveryLengthAndCharacter) {
    struct Case {
        wxString name;
        bool ok;
    };
    // The limit is 128 characters: 128 pass and 129 do not. Empty and blank names are refused, as
    // are names with a tab or a line break. Quotes and SQL text are allowed and have to be stored
    // as plain text.
    const Case cases[] = {
        {"R", true},
        {"NewRlt", true},
        {wxString('n', 128), true},
        {wxString('n', 129), false},
        {"", false},
        {"   ", false},
        {"two words", true},
        {"a'b\"c;--", true},
        {"x'); DROP TABLE rel_defs; --", true},
        {wxString::FromUTF8("Bestellung \xc3\x84nderung"), true},
        {wxString::FromUTF8("\xe6\xb3\xa8\xe6\x96\x87 \xf0\x9f\x93\xa6"), true},
        {"tab\tname", false},
        {"line\nbreak", false},
    };
    // The first pass stores the accepted names and the second looks them up after a reconnect, so
    // a name changed on its way to the file or back is not found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.utf8_string());
        if (!c.ok) {
            EXPECT_THROW(dm->AddRelationshipDef(c.name), CJDException);
            continue;
        }
        CJDRelationDef* def = dm->AddRelationshipDef(c.name);
        // The participant gets the same name, which puts participant names through the same range
        // of characters.
        def->createRole(c.name);
        ASSERT_EQ(def->Save(), 1);
    }
    Reconnect();
    size_t stored = 0;
    for (const Case& c : cases) {
        if (!c.ok)
            continue;
        ++stored;
        CJDRelationDef* def = dm->GetRelationshipDef(c.name);
        ASSERT_NE(def, nullptr) << c.name.utf8_string();
        EXPECT_NE(def->FindRole(c.name), nullptr);
    }
    // Eight of the thirteen names are accepted. An equal count shows that no refused name left a
    // definition behind and that no two accepted ones fell together.
    EXPECT_EQ(dm->GetRelationshipDefs(0)->size(), stored);
}

TEST_F(RelationTest, DuplicateNamesAreRefusedCaseBlind) {
    // One name is stored and the next exists only in this program; the check for duplicates has to
    // cover both. The first begins with a letter outside ASCII, so folding ASCII letters alone
    // would miss its other spellings.
    ASSERT_EQ(dm->AddRelationshipDef(wxString::FromUTF8("\xc3\x84rger"))->Save(), 1);
    dm->AddRelationshipDef("Draft");  // not saved
    struct Case {
        wxString name;
        int unique;
    };
    for (const Case& c : {Case{wxString::FromUTF8("\xc3\xa4rger"), 0},
                          Case{wxString::FromUTF8("\xc3\x84RGER"), 0}, Case{"DRAFT", 0},
                          Case{"draft", 0}, Case{"Drafts", 1}}) {
        // Asked before the add, since "Drafts" is unique just until the next statement adds it.
        // IsUnique and AddRelationshipDef have to agree on every name.
        EXPECT_EQ(dm->IsUnique(JDOBJ_RELATIONDEF, c.name), c.unique) << c.name;
        if (c.unique)
            EXPECT_NO_THROW(dm->AddRelationshipDef(c.name));
        else
            EXPECT_THROW(dm->AddRelationshipDef(c.name), CJDDuplicateEntityException);
    }
    // A new definition cannot be renamed onto a name that is taken either.
    CJDRelationDef* other = dm->AddRelationshipDef("Other");
    // "Drafts" was added by the last case of the loop, so this meets an unsaved name in another
    // case. A refused rename leaves the old name in place.
    EXPECT_THROW(other->Rename("drafts"), CJDDuplicateEntityException);
    EXPECT_EQ(other->name(), "Other");
}

TEST_F(RelationTest, AttributesChangeOnlyInTheObjectUntilSave) {
    CJDRelationDef* def = dm->AddRelationshipDef("Lines");
    CJDRoleBO* bo = def->createRole("Order")->setRoleBOType("Order", "2.1.0");
    bo->addBOAttr("Lines[0].Qty", 1);
    ASSERT_EQ(def->Save(), 1);

    // Change Index: the new path first, then the old one goes; nothing reaches the server.
    CJDRoleBOAttr* old = bo->FindAttr("Lines[0].Qty");
    // The new attribute takes its key flag from the old one, so the old one has to be found first
    // and still be readable. With the add in front, a refused path leaves the definition as it
    // was.
    CJDRoleBOAttr* moved = bo->addBOAttr("Lines[3].Qty", old->m_bIsKey);
    ASSERT_EQ(bo->removeBOAttr(old), 1);
    EXPECT_EQ(old->name(), "Lines[0].Qty") << "a removed attribute stays valid";
    EXPECT_TRUE(def->isModified());
    CRepoRelDef stored;
    // Read by a separate connection: the server still holds index 0 while the object already has
    // index 3.
    ASSERT_TRUE(Stored("Lines", stored));
    ASSERT_EQ(stored.roles.at(0).attrs.size(), 1u);
    EXPECT_EQ(stored.roles[0].attrs[0].path, "Lines[0].Qty");

    // A remove that fails (the attribute is gone already) throws; the caller undoes its add.
    CJDRoleBOAttr* extra = bo->addBOAttr("Lines[4].Qty", 0);
    // `old` was removed above, so this second removal throws, and `extra` is then taken out again
    // to leave one attribute as before.
    EXPECT_THROW(bo->removeBOAttr(old), CJDException);
    ASSERT_EQ(bo->removeBOAttr(extra), 1);
    EXPECT_THROW(bo->addBOAttr("Lines[3].Qty", 0), CJDDuplicateEntityException);
    EXPECT_THROW(bo->addBOAttr("", 0), CJDException);

    // The attribute moves from the key map to the other one as the same object, so `moved` stays
    // usable and shows the new flag.
    ASSERT_EQ(bo->changeIsKey("Lines[3].Qty", 0), 1);
    EXPECT_EQ(bo->m_mapKeyAttrs.size(), 0u);
    EXPECT_EQ(bo->m_mapOtherAttrs.count("Lines[3].Qty"), 1u);
    EXPECT_EQ(moved->m_bIsKey, 0);
    EXPECT_THROW(bo->changeIsKey("Nothing", 1), CJDException);
    ASSERT_EQ(def->Save(), 1);
    // The same variable is read into a second time; the single attribute counted below shows that
    // old content is replaced and not added to.
    ASSERT_TRUE(Stored("Lines", stored));
    ASSERT_EQ(stored.roles.at(0).attrs.size(), 1u);
    EXPECT_EQ(stored.roles[0].attrs[0].path, "Lines[3].Qty");
    EXPECT_FALSE(stored.roles[0].attrs[0].isKey);
}

TEST_F(RelationTest, ARereadKeepsEditsThatWereNotSaved) {
    // Three situations meet in one reread: "Kept" is stored and then edited, "Plain" is stored and
    // left alone, and "Fresh" is not stored at all.
    CJDRelationDef* kept = MakeFull("Kept");
    ASSERT_EQ(kept->Save(), 1);
    CJDRelationDef* plain = MakeFull("Plain");
    ASSERT_EQ(plain->Save(), 1);
    CJDRelationDef* fresh = dm->AddRelationshipDef("Fresh");
    fresh->createRole("P1");
    // Edits of every kind, none saved.
    kept->m_bCached = 0;
    kept->createRole("Added");
    auto* bo = dynamic_cast<CJDRoleBO*>((*kept->getRoles(0))["Buyer"]->getRoleType());
    bo->removeBOAttr(bo->FindAttr("OrderId"));
    // The edits as they stand before any reread; after each one the definition has to equal this
    // again.
    CRepoRelDef edited = kept->ToRepo();

    // Both ways of asking are tried in turn, so the edits also have to outlast a second reread.
    for (int refresh : {1, 0}) {
        ASSERT_EQ(dm->RefreshRelationshipDefinitions(), 1);
        CJDRelationDefMap* defs = dm->GetRelationshipDefs(refresh);
        ASSERT_NE(defs, nullptr);
        EXPECT_EQ(defs->size(), 3u);
        // The pointers themselves are compared: a caller that holds a definition across a reread
        // must go on seeing the listed object, not a stale twin.
        EXPECT_EQ((*defs)["Kept"], kept);
        EXPECT_EQ((*defs)["Fresh"], fresh);
        EXPECT_EQ((*defs)["Plain"], plain) << "an unchanged definition keeps its object";
        EXPECT_TRUE(kept->ToRepo() == edited);
        EXPECT_TRUE(kept->isModified());
        EXPECT_TRUE(fresh->IsNewDef());
        EXPECT_NE(fresh->FindRole("P1"), nullptr);
    }
}

TEST_F(RelationTest, DefinitionsReadDuringALogOnAreKeptOnlyWhenItIsAccepted) {
    ASSERT_EQ(MakeFull("Kept")->Save(), 1);
    dm->Disconnect();
    // Set while logged off, so that the next log-on already reads the definitions, before it is
    // known whether the user is accepted.
    dm->SetReadRelationshipsAtLogon(true);
    struct Case { const char* user; const char* password; };
    // A wrong password and an unknown user get the same text, so the refusal does not tell which
    // of the two was wrong.
    for (const Case& c : {Case{"gil", "wrong"}, Case{"nobody", kRelationsPassword}}) {
        EXPECT_EQ(dm->LogToServer("gamma", c.user, c.password), 0) << c.user;
        EXPECT_EQ(dm->GetLastError(), "Logon refused: unknown user or wrong password.");
        // The definitions may have been read before the refusal, so they have to be dropped again;
        // otherwise a refused user could see them.
        EXPECT_EQ(dm->GetRelationshipDefs(0), nullptr) << "nothing read stays after a refusal";
    }
    LogOn();
    CJDRelationDefMap* defs = dm->GetRelationshipDefs(0);
    ASSERT_NE(defs, nullptr);
    ASSERT_EQ(defs->count("Kept"), 1u);
    EXPECT_NE((*defs)["Kept"]->FindRole("Buyer"), nullptr);
    EXPECT_FALSE((*defs)["Kept"]->IsNewDef());

    // Stored by another process after the log-on's read, before any notice arrived: a refresh
    // reads again; without anything stored since it keeps the objects.
    Peer({"save-rel", "Shared", "url-1"});
    defs = dm->GetRelationshipDefs(1);
    ASSERT_NE(defs, nullptr);
    EXPECT_EQ(defs->count("Shared"), 1u);
    CJDRelationDef* shared = (*defs)["Shared"];
    // Nothing was stored between the two refreshes, so the same object comes back. The next peer
    // save changes that, and the new URL has to show.
    EXPECT_EQ(dm->GetRelationshipDefs(1)->at("Shared"), shared);
    Peer({"save-rel", "Shared", "url-2"});
    EXPECT_EQ(dm->GetRelationshipDefs(1)->at("Shared")->getDBMSUrl(), "url-2");
}

TEST_F(RelationTest, ASecondProcessWritesTheSameRepository) {
    CNoticeLog log;
    // Registered without a definition of its own, the log hears of "Shared" and "Mine" alike.
    dm->UniteObject(nullptr, &log);
    CJDRelationDef* mine = dm->AddRelationshipDef("Mine");
    ASSERT_EQ(mine->Save(), 1);
    CJDRelationDef* edited = dm->AddRelationshipDef("Edited");
    ASSERT_EQ(edited->Save(), 1);
    ASSERT_NE(dm->GetRelationshipDefs(0), nullptr);
    // Makes "Edited" differ from its stored form, which decides below that it keeps its own
    // content while "Mine" takes the server's.
    edited->createRole("Local");  // not saved

    // "Shared" is unknown to the server, so the peer creates it with the participant "Buyer". The
    // other two exist and just get a new URL.
    Peer({"save-rel", "Shared", "url-1"});
    Peer({"save-rel", "Mine", "url-2"});
    Peer({"save-rel", "Edited", "url-3"});
    ASSERT_TRUE(dm->CheckForChanges());
    // The notices arrive as events, so the log is looked at after the queue has been worked off.
    PumpEvents();
    wxString created = wxString::Format("%d %d Shared", WM_JD_OBJECT_CREATED, JDOBJ_RELATIONDEF);
    wxString changed = wxString::Format("%d %d Mine", WM_JD_OBJECT_CHANGED, JDOBJ_RELATIONDEF);
    EXPECT_NE(log.notices.Index(created), wxNOT_FOUND) << wxJoin(log.notices, '|');
    EXPECT_NE(log.notices.Index(changed), wxNOT_FOUND) << wxJoin(log.notices, '|');

    CJDRelationDefMap* defs = dm->GetRelationshipDefs(0);
    ASSERT_NE(defs, nullptr);
    ASSERT_EQ(defs->count("Shared"), 1u);
    EXPECT_NE((*defs)["Shared"]->FindRole("Buyer"), nullptr);
    // The object held since before the peer's save is updated in place, so `mine` shows the new
    // URL without being fetched again.
    EXPECT_EQ(mine->getDBMSUrl(), "url-2") << "an unchanged definition follows the server";
    EXPECT_EQ(edited->getDBMSUrl(), "") << "a changed one keeps this program's edits";
    EXPECT_NE(edited->FindRole("Local"), nullptr);

    // Deleted elsewhere: the unchanged one goes, the changed one stays and is stored again.
    Peer({"delete-rel", "Mine"});
    Peer({"delete-rel", "Edited"});
    ASSERT_TRUE(dm->CheckForChanges());
    defs = dm->GetRelationshipDefs(0);
    EXPECT_EQ(defs->count("Mine"), 0u);
    ASSERT_EQ(defs->count("Edited"), 1u);
    // The row is gone from the server, yet the save succeeds and stores the definition anew. It
    // holds one participant, "Local", as it never had another.
    ASSERT_EQ(edited->Save(), 1);
    CRepoRelDef stored;
    ASSERT_TRUE(Stored("Edited", stored));
    EXPECT_EQ(stored.roles.size(), 1u);

    // Both make a definition of the same name: the second save is refused, nothing lost.
    CJDRelationDef* race = dm->AddRelationshipDef("Race");
    race->createRole("Mine");
    // No check for changes follows, so this program does not know of "RACE" and it is the save
    // that has to find the clash, again without regard to case.
    Peer({"save-rel", "RACE", "theirs"});
    EXPECT_THROW(race->Save(), CJDDuplicateEntityException);
    // A refused save leaves the definition new. That matters for the next step, because only a new
    // definition can be renamed out of the clash.
    EXPECT_TRUE(race->IsNewDef());
    ASSERT_EQ(race->Rename("Race2"), 1);
    EXPECT_EQ(race->Save(), 1);
    // The log is a local object, so it is taken off the manager before the test ends and destroys
    // it.
    dm->DisbandObject(nullptr, &log);
}

TEST_F(RelationTest, ASaveOfADefinitionAnotherSessionStoredSinceItWasReadIsRefused) {
    CJDRelationDef* def = MakeFull("Client");
    ASSERT_EQ(def->Save(), 1);
    auto hasRole = [](const CRepoRelDef& d, const char* name) {
        for (const CRepoRole& r : d.roles)
            if (r.name == name)
                return true;
        return false;
    };
    struct Case {
        const char* what;
        std::vector<std::string> theirs;
        // Run twice per case: before the refused save, and again on the definition read after the
        // reconnect. It captures `def` by reference, so the second run edits the new object.
        std::function<void()> mine;
        // What the server holds after the refused save, and after the save of a new read.
        std::function<bool(const CRepoRelDef&)> refused, saved;
    };
    const Case cases[] = {
        {"a new database URL", {"save-rel", "Client", "jdbc:theirs"},
         [&] { def->setDBMSProperties({"jdbc:mine", 1, "scott", kDbPassword}); },
         [](const CRepoRelDef& d) { return d.url == "jdbc:theirs"; },
         [](const CRepoRelDef& d) { return d.url == "jdbc:mine"; }},
        {"a participant each", {"add-role", "Client", "Theirs"},
         [&] { def->createRole("Mine"); },
         [&](const CRepoRelDef& d) { return hasRole(d, "Theirs") && !hasRole(d, "Mine"); },
         [&](const CRepoRelDef& d) { return hasRole(d, "Theirs") && hasRole(d, "Mine"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The edit comes before the peer's save, so it rests on a version that the server no
        // longer holds when Save is called.
        c.mine();
        Peer(c.theirs);
        try {
            // A save that returns normally is the failure here, and the line after it reports
            // that.
            def->Save();
            ADD_FAILURE() << "stored over another session's save";
        } catch (const CJDException& e) {
            EXPECT_TRUE(e.getExceptionStr().Contains("changed on the server by another session "
                                                     "since it was read"))
                << e.getExceptionStr();
        }
        EXPECT_TRUE(def->isModified()) << "the edit stays to be saved again";
        CRepoRelDef stored;
        ASSERT_TRUE(Stored("Client", stored));
        // The other session's change has to be there untouched; in the second case that means
        // "Theirs" is stored and "Mine" is not.
        EXPECT_TRUE(c.refused(stored));
        // Read again, the same edit is stored beside the other session's.
        Reconnect();
        // Assigned to the same variable because the cases edit through it. With the old pointer
        // the edit would again rest on the outdated version.
        def = dm->GetRelationshipDef("Client");
        ASSERT_NE(def, nullptr);
        c.mine();
        ASSERT_EQ(def->Save(), 1);
        ASSERT_TRUE(Stored("Client", stored));
        EXPECT_TRUE(c.saved(stored));
    }
}

TEST_F(RelationTest, ASaveWhileAnotherProgramWritesLosesNothing) {
    CJDRelationDef* stored = MakeFull("Stored");
    ASSERT_EQ(stored->Save(), 1);
    stored->createRole("Later");
    // One definition is already stored and one is new, so both an update and a first save meet the
    // lock.
    CJDRelationDef* fresh = MakeFull("Fresh");
    // A short wait lets the two saves give up soon instead of holding the test for the usual time.
    dm->SetBusyTimeout(100);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(CRepository::PathFor("gamma").utf8_string().c_str(), &other),
              SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without any statement that changes data,
    // and holds it until the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (CJDRelationDef* def : {stored, fresh}) {
        try {
            def->Save();
            ADD_FAILURE() << "saved past another program's write";
        } catch (const CJDException& e) {
            EXPECT_TRUE(e.getExceptionStr().Contains("locked by another program"))
                << e.getExceptionStr();
        }
        // The refused saves must not mark the definitions as stored, or the edits would never be
        // sent again.
        EXPECT_TRUE(def->isModified());
    }
    EXPECT_TRUE(fresh->IsNewDef());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same objects save without a new log-on once the lock is gone, so the refusal did not end
    // the session.
    for (CJDRelationDef* def : {stored, fresh})
        EXPECT_EQ(def->Save(), 1) << "a lock is not an unreachable server";
    CRepoRelDef back;
    ASSERT_TRUE(Stored("Stored", back));
    // Buyer, Note and Empty come from MakeFull, and Later is the edit that was refused at first.
    EXPECT_EQ(back.roles.size(), 4u);
}

TEST_F(RelationTest, ABusinessObjectDeletedUnderADefinition) {
    CJDRelationDef* def = MakeFull("Sales");
    ASSERT_EQ(def->Save(), 1);
    ASSERT_EQ(dm->DeleteObject(JDOBJ_BUSOBJ, "Order", 1), 1) << dm->GetLastError();
    // The definition has to be read from the file with its business object already gone, not kept
    // from before the delete.
    Reconnect();
    def = dm->GetRelationshipDef("Sales");
    ASSERT_NE(def, nullptr);
    CJDRole* buyer = def->FindRole("Buyer");
    auto* bo = dynamic_cast<CJDRoleBO*>(buyer->getRoleType());
    ASSERT_NE(bo, nullptr) << "the definition still shows what it used";
    EXPECT_EQ(bo->getBusinessObjectName(), "Order");
    // OrderId and Customer.Name are both still there, so the attributes come from the definition's
    // own rows and do not need the business object.
    EXPECT_EQ(bo->m_mapKeyAttrs.size() + bo->m_mapOtherAttrs.size(), 2u);
    def->m_bIdentity = 0;
    EXPECT_EQ(def->Save(), 1) << "other edits can still be saved";
    try {
        // A use that exists is kept, but a new one is looked up on the server and refused.
        def->createRole("Again")->setRoleBOType("Order", "");
        ADD_FAILURE() << "a deleted business object became a type";
    } catch (const CJDException& e) {
        EXPECT_EQ(e.getExceptionStr(), "The server has no business-object definition 'Order'.");
    }
}

TEST_F(RelationTest, DatabaseTypesMapOntoOneEnumeration) {
    struct Case {
        int relationIndex, globalIndex;
        RepoDbType type;
    };
    // The same type has two index forms: relations count from -1 and global defaults from 0, so
    // SQL Server is 1 in one and 2 in the other. Each pair is checked in both directions, since
    // passing one form where the other is expected would shift the type by one.
    for (const Case& c : {Case{-1, 0, RepoDbType::Default}, Case{0, 1, RepoDbType::Oracle},
                          Case{1, 2, RepoDbType::SqlServer}}) {
        EXPECT_EQ(CRepository::DbTypeFromRelationIndex(c.relationIndex), c.type);
        EXPECT_EQ(CRepository::RelationIndexOf(c.type), c.relationIndex);
        EXPECT_EQ(CRepository::DbTypeFromGlobalIndex(c.globalIndex), c.type);
        EXPECT_EQ(CRepository::GlobalIndexOf(c.type), c.globalIndex);
    }
    CJDRelationDef* def = dm->AddRelationshipDef("Typed");
    // Index 2 is valid for global defaults but one past the end for a relation. The refused call
    // leaves the type at -1, the default.
    EXPECT_THROW(def->setDBMSProperties({"u", 2, "l", "p"}), CJDException);
    EXPECT_EQ(def->m_nDBType, -1);

    CJDRelGlobalDefaults* globals = dm->GetRelGlobalDefs(0);
    wxString url, login, password;
    // No valid index, so the 0 expected below can only have been written by getGlobals.
    int type = -5;
    globals->getGlobals(url, login, password, type);
    EXPECT_EQ(type, 0) << "Default at first";
    // There is no separate save for the global defaults: this call stores them, as the values read
    // after the reconnect show. The refused call after it leaves them as they are.
    globals->setGlobals("jdbc:g", "sa", kDbPassword, 2);
    EXPECT_THROW(globals->setGlobals("x", "y", "z", 3), CJDException);
    Reconnect();
    dm->GetRelGlobalDefs(0)->getGlobals(url, login, password, type);
    EXPECT_EQ(url + "," + login + "," + password, wxString("jdbc:g,sa,") + kDbPassword);
    EXPECT_EQ(type, 2);
}

TEST_F(RelationTest, DatabasePasswordsStayInTheOwnersFile) {
    CJDRelationDef* def = MakeFull("Secret");
    ASSERT_EQ(def->Save(), 1);
    dm->GetRelGlobalDefs(0)->setGlobals("u", "l", kDbPassword, 1);
    // The journal files can hold the same rows as the main file, so those present need the same
    // owner-only mode.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat st {};
        wxString path = CRepository::PathFor("gamma") + suffix;
        if (stat(path.utf8_string().c_str(), &st) != 0)
            continue;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
    }
    // Neither the change log nor a refusal names the password.
    auto r = RunProgram("vostrel-repo", {"list", "gamma"});
    EXPECT_EQ(r.out.find(kDbPassword), std::string::npos);
    CJDRelationDef* twin = dm->AddRelationshipDef("Twin");
    twin->setDBMSProperties({"u", 0, "l", kDbPassword});
    // The row is written past the data manager and after "Twin" was added, so the save is what
    // meets the taken name. Its error text is then searched for the password that was part of the
    // refused data.
    ASSERT_TRUE(hostlinktest::RawSql(CRepository::PathFor("gamma"),
                                     "INSERT INTO rel_defs(name, name_key, version, identity, "
                                     "is_static, cached, url, login, password, db_type, state) "
                                     "VALUES('TWIN', 'twin', '1', 0, 0, 0, '', '', '', 0, 1)"));
    try {
        twin->Save();
        ADD_FAILURE() << "a taken name was stored";
    } catch (const CJDException& e) {
        EXPECT_EQ(e.getExceptionStr().Find(kDbPassword), wxNOT_FOUND);
    }
}
