// The save of Tavo's change states against a repository: what each state sends, read back by a
// new connection exactly as sent, and the walks that remove what a save deleted or deactivated.
#include <gtest/gtest.h>

#include "bodkit.h"
#include "definitionfile.h"
#include "hostlink.h"
#include "hostlinktest.h"
#include "instancesaver.h"
#include "repository.h"
#include "tavoutils.h"
#include "testsupport.h"

namespace {

const char* const kPassword = "save-states";

// Each test gets a fresh repository with one relationship, Pricing, and a log-on to it. The tests
// fill the working copy through NewInst and NewPart, save it with Saver, then call Reconnect and
// compare Stored, so that the second look comes from the repository and not from memory.
class InstanceSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostlinktest::MakeRepository("tavo", "tess", kPassword);
        std::vector<CRepoDef> defs;
        wxString error;
        // The demo definitions are imported before the log-on, and Pricing is saved before Bind
        // looks it up by name.
        ASSERT_TRUE(CBODefinitionFile::Load(VOSTREL_DEMO_DEFINITIONS, defs, error)) << error;
        CRepository repo;
        std::vector<CRepoChange> changes;
        ASSERT_TRUE(repo.Open("tavo") && repo.ImportDefinitions(defs, changes)) << repo.Error();
        ASSERT_EQ(dm->LogToServer("tavo", "tess", kPassword), 1) << dm->GetLastError();
        // This local def hides the member of the same name. The member is set by Bind, from the
        // definition looked up after the save.
        CJDRelationDef* def = dm->AddRelationshipDef("Pricing");
        CJDRoleBO* item = def->createRole("Item")->setRoleBOType("Product", "1.0.0");
        item->addBOAttr("ProductId", 1);
        item->addBOAttr("Price", 0);
        def->createRole("Code")->setStringDataType();
        ASSERT_EQ(def->Save(), 1);
        Bind();
    }
    // Runs before the fixture's members are destroyed, so the data manager exits while home still
    // exists.
    void TearDown() override { CDataManager::ExitInstance(); }

    // Logs on again and fetches every instance, as a program that starts does.
    void Reconnect() {
        // Bind replaces def and svc, so a saver or an instance pointer taken before this call
        // belongs to the old log-on; the tests take theirs anew from GetRelInsts. An ASSERT that
        // fails here leaves only this function, not the test.
        dm->Disconnect();
        ASSERT_EQ(dm->LogToServer("tavo", "tess", kPassword), 1) << dm->GetLastError();
        Bind();
        svc->SetAll();
        svc->IretrieveRelationshipInstance();
    }
    void Bind() {
        def = dm->GetRelationshipDef("Pricing");
        ASSERT_NE(def, nullptr);
        auto* server = static_cast<CJDServer*>(dm->GetObjectA(JDOBJ_SERVER, "tavo", 1));
        svc = server->GetRelService(def, 0);
        ASSERT_NE(svc, nullptr);
        svc->init();
    }

    // The id -1 stands for not yet stored: a successful save replaces it, a refused one leaves it.
    CJDRelInst* NewInst() {
        auto* inst = new CJDRelInst(def->name(), def, -1, def->isIdentity());
        inst->m_nState = INST_NEW;
        svc->AddRelInst(inst);
        return inst;
    }
    // A new participant of `role`: an item with its product id and price, or a code.
    CJDParticipant* NewPart(CJDRelInst* inst, const char* role, const wxString& key,
                            const wxString& price = wxString()) {
        CJDRole* r = def->FindRole(role);
        auto part = std::make_unique<CJDParticipant>(role, r, inst);
        if (wxString(role) == "Item") {
            auto object = std::make_unique<BusinessObject>("Product");
            CTavoUtils::SetAttrValueText("ProductId", key, BOTYPE_STRING, object.get());
            // Without a price the attribute stays unset, and Stored shows nothing after the slash,
            // as in "Item=P-1/".
            if (!price.empty())
                CTavoUtils::SetAttrValueText("Price", price, BOTYPE_DOUBLE, object.get());
            part->Populate(role, inst->getInstanceID(), wxString(), std::move(object), "Product");
        } else {
            // A code has no business object: its key is the data itself, which is why Stored reads
            // it with getPartData.
            part->Populate(role, inst->getInstanceID(), key, nullptr, CJDParticipant::kSimpleDataType);
        }
        part->m_nState = PART_NEW;
        // The plain pointer is taken before the move empties part. The instance holds the
        // participant from then on, so the pointer is for use only until a save removes it.
        CJDParticipant* added = part.get();
        inst->AddParticipant(std::move(part));
        return added;
    }
    // Every instance of the list as "id: role=value ..." with the values the server holds.
    std::vector<wxString> Stored() {
        std::vector<wxString> out;
        for (const CJDRelInst* inst : svc->GetRelInsts()) {
            wxString line = wxString::Format("%ld:", inst->getInstanceID());
            // An item is shown as key/price and a code as its bare text, for example "7:
            // Item=P-1/2.5 Code=C-1". This asks for the participants of every instance, so checks
            // of PartsMade have to come before a call of Stored.
            for (const CJDParticipant* p : inst->GetSetOfParts())
                line += " " + p->name() + "=" +
                        (p->IsDataParticipant()
                             ? p->getPartData()
                             : CTavoUtils::GetAttrValueText("ProductId", p->getPartDataObj()) + "/" +
                                   CTavoUtils::GetAttrValueText("Price", p->getPartDataObj()));
            out.push_back(line);
        }
        return out;
    }
    // The saver works on the svc of this moment, so a new one is needed after Reconnect. Its
    // messages are collected in told as "caption: text", and the third argument is dropped.
    CInstanceSaver Saver() {
        return CInstanceSaver(svc, [this](const wxString& text, const wxString& caption, long) {
            told.push_back(caption + ": " + text);
        });
    }

    // Members are initialised in the order of their declaration: home has to stand before dm so
    // that the data manager starts with the isolated home in place.
    vostrel::test::IsolatedHome home;
    CDataManager* dm = CDataManager::InitInstance();
    CJDRelationDef* def = nullptr;
    CJDRelService* svc = nullptr;
    std::vector<wxString> told;
};

}  // namespace

TEST_F(InstanceSaverTest, ANewInstanceIsCreatedWithItsFirstParticipantAndTheOthersAdded) {
    CJDRelInst* inst = NewInst();
    NewPart(inst, "Item", "P-1", "2.5");
    NewPart(inst, "Code", "C-1");
    EXPECT_TRUE(CInstanceSaver::HasPendingChanges(svc));
    EXPECT_TRUE(Saver().SaveAll());
    // told[0] is read only when the check fails, and then the list has an entry.
    EXPECT_TRUE(told.empty()) << told[0];
    const long id = inst->getInstanceID();
    EXPECT_NE(id, -1);
    // The save itself turns the states to stored, so nothing is pending even before the working
    // copy is fetched again.
    EXPECT_EQ(inst->m_nState, INST_STORED);
    for (const CJDParticipant* p : inst->GetSetOfParts())
        EXPECT_EQ(p->m_nState, PART_STORED);
    EXPECT_FALSE(CInstanceSaver::HasPendingChanges(svc));
    Reconnect();
    EXPECT_EQ(Stored(), std::vector<wxString>{wxString::Format("%ld: Item=P-1/2.5 Code=C-1", id)});
}

TEST_F(InstanceSaverTest, EachStateOfAStoredInstanceSendsItsCall) {
    // Four participants are stored and fetched first, so that the states set below apply to stored
    // participants rather than new ones.
    CJDRelInst* first = NewInst();
    NewPart(first, "Item", "P-1", "1");
    NewPart(first, "Item", "P-2", "2");
    NewPart(first, "Item", "P-3", "3");
    NewPart(first, "Code", "C-1");
    ASSERT_TRUE(Saver().SaveAll());
    Reconnect();
    ASSERT_EQ(svc->GetRelInsts().size(), 1u);
    CJDRelInst* inst = svc->GetRelInsts()[0];
    const long id = inst->getInstanceID();
    // A copy of the list, since the save below takes P-2 and P-3 out of the instance; those two
    // pointers are not used after it.
    const std::vector<CJDParticipant*> parts = inst->GetSetOfParts();
    ASSERT_EQ(parts.size(), 4u);
    // Changed, deleted, deactivated; and a new participant added and deactivated at once.
    CTavoUtils::SetAttrValueText("Price", "9.75", BOTYPE_DOUBLE, parts[0]->getPartDataObj());
    parts[0]->m_nState = PART_CHANGED;
    parts[1]->m_nState = PART_DELETED;
    parts[2]->m_nState = PART_DEACTIVATED;
    CJDParticipant* late = NewPart(inst, "Code", "C-2");
    // NewPart leaves PART_NEW, so the state is overwritten afterwards. Because the instance is
    // already stored, this participant leaves the working copy within the same save, unlike one
    // that is saved together with a new instance.
    late->m_nState = PART_NEW_DEACTIVATED;
    NewPart(inst, "Code", "C-3");
    ASSERT_TRUE(Saver().SaveAll());
    EXPECT_TRUE(told.empty());
    // Deleted and deactivated participants leave the working copy.
    EXPECT_EQ(Stored(), std::vector<wxString>{wxString::Format("%ld: Item=P-1/9.75 Code=C-1 Code=C-3", id)});
    Reconnect();
    EXPECT_EQ(Stored(), std::vector<wxString>{wxString::Format("%ld: Item=P-1/9.75 Code=C-1 Code=C-3", id)});
    std::vector<std::unique_ptr<CJDRelInst>> deactivated;
    // A deactivated participant is missing from the normal fetch but can still be asked for by
    // role. A deleted one cannot, which tells P-3 from P-2.
    svc->IretrieveDeactivatedParticipantInstance("Item", deactivated);
    ASSERT_EQ(deactivated.size(), 1u);
    EXPECT_EQ(deactivated[0]->GetSetOfParts().size(), 1u) << "P-3 only; P-2 was deleted";
    // Emptied so that the second count covers Code alone, whatever the call does with earlier
    // entries.
    deactivated.clear();
    svc->IretrieveDeactivatedParticipantInstance("Code", deactivated);
    EXPECT_EQ(deactivated.size(), 1u) << "C-2 was stored and deactivated";
}

TEST_F(InstanceSaverTest, ADeletedInstanceLosesEveryParticipantAndLeavesTheList) {
    CJDRelInst* inst = NewInst();
    NewPart(inst, "Item", "P-1");
    NewPart(inst, "Code", "C-1");
    CJDRelInst* other = NewInst();
    NewPart(other, "Code", "C-9");
    ASSERT_TRUE(Saver().SaveAll());
    Reconnect();
    ASSERT_EQ(svc->GetRelInsts().size(), 2u);
    // The last instance of the list is saved first: it has the lower ID.
    CJDRelInst* gone = svc->GetRelInsts()[1];
    ASSERT_EQ(gone->GetSetOfParts().size(), 2u);
    const long keep = svc->GetRelInsts()[0]->getInstanceID();
    // Only the instance is marked. Its two participants keep the state they were fetched with, so
    // their removal has to follow from the state of the instance.
    gone->m_nState = INST_DELETED;
    ASSERT_TRUE(Saver().SaveAll());
    EXPECT_EQ(svc->GetRelInsts().size(), 1u);
    Reconnect();
    EXPECT_EQ(Stored(), std::vector<wxString>{wxString::Format("%ld: Code=C-9", keep)});
}

TEST_F(InstanceSaverTest, MissingKeysAndEmptyInstancesSendNothing) {
    CJDRelInst* empty = NewInst();
    CJDRelInst* keyless = NewInst();
    // An empty ProductId counts as no key.
    CJDParticipant* part = NewPart(keyless, "Item", "");
    EXPECT_FALSE(Saver().SaveAll());
    // The list is saved from its end, so keyless is refused before empty although it was created
    // later. One refusal does not stop the walk, but it makes SaveAll return false.
    EXPECT_EQ(told, (std::vector<wxString>{
                        "Error: The participant being saved does not have a key value",
                        "Error: Cannot create the new instance since there are no partiicpant "
                        "instances in it\n"}));
    // A refused save leaves the states and the id as they were, so a later save can try again.
    EXPECT_EQ(part->m_nState, PART_NEW);
    EXPECT_EQ(keyless->getInstanceID(), -1);
    EXPECT_EQ(empty->m_nState, INST_NEW);
    Reconnect();
    EXPECT_TRUE(svc->GetRelInsts().empty());
}

TEST_F(InstanceSaverTest, ADeactivatedParticipantOfANewInstanceIsDeactivatedAgainByTheNextSave) {
    CJDRelInst* inst = NewInst();
    NewPart(inst, "Item", "P-1");
    CJDParticipant* code = NewPart(inst, "Code", "C-1");
    code->m_nState = PART_NEW_DEACTIVATED;
    ASSERT_TRUE(Saver().SaveAll());
    // The instance's creation keeps its further participants, whatever their state.
    EXPECT_EQ(inst->GetSetOfParts().size(), 2u);
    // The participant stays in the instance as PART_DEACTIVATED, so the next save deals with it
    // once more and only then takes it out: two participants after the first save, one after the
    // second.
    EXPECT_EQ(code->m_nState, PART_DEACTIVATED);
    ASSERT_TRUE(Saver().SaveAll());
    EXPECT_TRUE(told.empty()) << "a second deactivation does no harm";
    EXPECT_EQ(inst->GetSetOfParts().size(), 1u);
    const long id = inst->getInstanceID();
    Reconnect();
    EXPECT_EQ(Stored(), std::vector<wxString>{wxString::Format("%ld: Item=P-1/", id)});
}

// Fetched instances whose participants were never asked for have nothing pending: the question
// and Save All leave them unmade, and only the changed participant is sent.
TEST_F(InstanceSaverTest, ParticipantsNeverMadeAreNotPendingAndStayUnmade) {
    CInstanceSaver saver = Saver();
    for (const char* key : {"P-1", "P-2", "P-3"}) {
        CJDRelInst* inst = NewInst();
        NewPart(inst, "Item", key, "1.5");
    }
    ASSERT_TRUE(saver.SaveAll());
    Reconnect();
    // The save went from last to first, so P-3 got the lowest id. The fetched list therefore reads
    // P-3, P-2, P-1, and insts[1] is P-2.
    const std::vector<CJDRelInst*> insts = svc->GetRelInsts();
    ASSERT_EQ(insts.size(), 3u);
    for (const CJDRelInst* inst : insts)
        EXPECT_FALSE(inst->PartsMade());
    // The question must not make participants itself, or every fetched instance would be filled
    // just to learn that nothing changed.
    EXPECT_FALSE(CInstanceSaver::HasPendingChanges(svc));

    CJDParticipant* changed = insts[1]->GetSetOfParts()[0];
    CTavoUtils::SetAttrValueText("Price", "2.5", BOTYPE_DOUBLE, changed->getPartDataObj());
    changed->m_nState = PART_CHANGED;
    EXPECT_TRUE(CInstanceSaver::HasPendingChanges(svc));
    CInstanceSaver reconnected = Saver();  // the service of the new log-on
    ASSERT_TRUE(reconnected.SaveAll());
    EXPECT_TRUE(told.empty()) << told[0];
    // Two questions and one save have passed over these neighbours by now without making their
    // participants.
    EXPECT_FALSE(insts[0]->PartsMade());
    EXPECT_FALSE(insts[2]->PartsMade());
    EXPECT_FALSE(CInstanceSaver::HasPendingChanges(svc));
    Reconnect();
    ASSERT_EQ(svc->GetRelInsts().size(), 3u);
    std::vector<wxString> expected;
    const char* const values[] = {"P-3/1.5", "P-2/2.5", "P-1/1.5"};  // stored last to first
    for (size_t i = 0; i < 3; ++i)
        expected.push_back(wxString::Format("%ld: Item=%s",
                                            svc->GetRelInsts()[i]->getInstanceID(), values[i]));
    EXPECT_EQ(Stored(), expected);
}
