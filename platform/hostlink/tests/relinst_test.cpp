// Relationship instances through CJDRelService: every change a save sends, read back by a new
// connection exactly as sent; the selections with their order and counts; participant activity,
// its reversal and deactivated participants; refusals of values, of vanished objects and of a
// deleted definition; the batch of one save; specifications and the clipboard record.
#include <unistd.h>

#include <gtest/gtest.h>

#include "bodkit.h"
#include "hostlink.h"
#include "hostlinktest.h"
#include "repository.h"
#include "testsupport.h"

using hostlinktest::MakeRepository;
using vostrel::test::IsolatedHome;
using vostrel::test::PumpEvents;

namespace {

// SetUp creates the repository with this password, and both SetUp and Reconnect log on with it, so
// the three uses have to agree.
const char* const kInstancesPassword = "inst-ances";

// A local date and time as the dialogs give it.
DateDef DateAt(wxDateTime t) {
    // wxDateTime counts months from 0, January being 0, and the number is passed on as it is.
    // Milliseconds are dropped, so a DateDef can lie up to 999 ms before the time it was made
    // from.
    DateDef d;
    d.year = t.GetYear();
    d.month = t.GetMonth();
    d.day = t.GetDay();
    d.hour = t.GetHour();
    d.minute = t.GetMinute();
    d.second = t.GetSecond();
    return d;
}

// Each test starts with a fresh "gamma" repository holding one saved definition, Deals, whose
// Buyer role carries an Order object and whose Memo role carries plain text. NewInst, Buyer and
// Memo build objects in memory only; Store, or a direct call of the service, writes them. Fetch
// then reads them back as text, so a test can compare a whole selection with one string.
class RelInstTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the repository has to exist before the import and the logon, and the
        // imported definitions supply the Order type that createRole refers to below.
        MakeRepository("gamma", "gil", kInstancesPassword);
        ASSERT_EQ(hostlinktest::ImportDefinitions(
                      "gamma", wxString(VOSTREL_TEST_DATA) + "/definitions.txt"),
                  "");
        ASSERT_EQ(dm->LogToServer("gamma", "gil", kInstancesPassword), 1) << dm->GetLastError();
        // This local def hides the member of the same name. The member stays null until Bind
        // fetches the saved definition, which is the one the tests work with.
        CJDRelationDef* def = dm->AddRelationshipDef("Deals");
        CJDRoleBO* bo = def->createRole("Buyer")->setRoleBOType("Order", "");
        bo->addBOAttr("OrderId", 1);
        // The attribute path reaches into a child object, so a buyer's value covers a nested Name
        // as well as the Order's own OrderId.
        bo->addBOAttr("Customer[0].Name", 0);
        def->createRole("Memo")->setStringDataType();
        ASSERT_EQ(def->Save(), 1);
        Bind();
    }
    void TearDown() override {
        // The clock is static state and outlives the test.
        // ActivityIsListedAndReversedToAPointInTime installs a lambda that refers to one of its
        // local variables, so it must be removed before anything asks for the time again.
        CRepository::SetInstanceClock(nullptr);
        CDataManager::ExitInstance();
    }

    // Logs on again and takes a new service of the definition, as a program that starts does.
    void Reconnect() {
        // Bind replaces def and svc, so pointers to instances, participants or roles taken earlier
        // belong to the old connection. Tests carry over plain values such as an ID and look the
        // rest up again.
        dm->Disconnect();
        ASSERT_EQ(dm->LogToServer("gamma", "gil", kInstancesPassword), 1) << dm->GetLastError();
        Bind();
    }
    void Bind() {
        // The definition comes first because the service is requested for it, and init has to
        // succeed before the service is used.
        def = dm->GetRelationshipDef("Deals");
        ASSERT_NE(def, nullptr);
        auto* server = static_cast<CJDServer*>(dm->GetObjectA(JDOBJ_SERVER, "gamma", 1));
        svc = server->GetRelService(def, 0);
        ASSERT_NE(svc, nullptr);
        ASSERT_EQ(svc->init(), 1);
    }
    // The lookup goes through the current def, so after Reconnect it yields the role of the new
    // definition. Tests compare these pointers directly with getRole().
    CJDRole* Role(const char* name) { return def->FindRole(name); }

    // A new instance in the service's list.
    CJDRelInst* NewInst() {
        // The ID is -1 until IcreateRelationshipInstance stores the instance and gives it a
        // positive one. The fixture hands the pointer to the service's list and does not delete
        // it.
        auto* inst = new CJDRelInst(def->name(), def, -1, def->isIdentity());
        // State 1 marks an object not yet stored; Describe expects 0 on everything that was
        // fetched.
        inst->m_nState = 1;
        svc->AddRelInst(inst);
        return inst;
    }
    // A new buyer of `inst` holding order `id` of customer `name`.
    CJDParticipant* Buyer(CJDRelInst* inst, const wxString& id, const wxString& name = "") {
        auto* p = new CJDParticipant("Buyer", Role("Buyer"), inst);
        auto object = std::make_unique<BusinessObject>("Order");
        object->setAttrValue("OrderId", id);
        // With no name the Customer attribute is left unset rather than set to an empty party. The
        // selection test relies on this, since a search for a customer name must then match none
        // of the stored buyers.
        if (!name.empty()) {
            auto party = std::make_unique<BusinessObject>("Party");
            party->setAttrValue("Name", name);
            object->setAttrValue("Customer", std::move(party));
        }
        // For an object participant the data text is empty and the type is the object's name; Memo
        // does the reverse, with a text, a null object and kSimpleDataType. The instance ID given
        // here is -1 if the instance is not stored yet, and the service fills in the real one when
        // it stores the participant.
        p->Populate("Buyer", inst->getInstanceID(), "", std::move(object), "Order");
        p->m_nState = 1;
        inst->AddParticipant(p);
        return p;
    }
    CJDParticipant* Memo(CJDRelInst* inst, const wxString& text) {
        auto* p = new CJDParticipant("Memo", Role("Memo"), inst);
        p->Populate("Memo", inst->getInstanceID(), text, nullptr, CJDParticipant::kSimpleDataType);
        p->m_nState = 1;
        inst->AddParticipant(p);
        return p;
    }
    // A stored instance with a buyer and a memo; its ID.
    long Store(const wxString& order, const wxString& memo) {
        CJDRelInst* inst = NewInst();
        // Creating an instance needs a first participant, so the buyer goes in with it. The memo
        // is built only afterwards, when getInstanceID() already gives the stored ID, and is added
        // by a separate call.
        svc->IcreateRelationshipInstance(inst, Buyer(inst, order));
        svc->IaddParticipantInstance(inst, Memo(inst, memo));
        return inst->getInstanceID();
    }

    // The instances of a selection as text: "[id] role=value ..." per instance, the buyers'
    // order IDs and the memos' texts, fetched by the service.
    wxString Fetch() {
        // The selection last set on the service applies. Where a test has set none, the tests
        // expect all instances.
        svc->IretrieveRelationshipInstance();
        return Describe(svc->GetRelInsts());
    }
    // A template, because the service's list holds plain pointers while the deactivated instances
    // come as unique_ptr. Instance 7 with buyer A-1 and memo red reads "[7] Buyer=A-1 Memo=red;",
    // and the closing semicolon of each instance is what the selection test counts.
    template <class List> static wxString Describe(const List& insts) {
        wxString out;
        for (const auto& inst : insts) {
            out += wxString::Format("[%ld]", inst->getInstanceID());
            for (CJDParticipant* p : inst->GetSetOfParts()) {
                // Checked on every participant described, so each comparison of a fetch also
                // proves that fetched participants count as unchanged and carry their instance's
                // ID.
                EXPECT_EQ(p->m_nState, 0);
                EXPECT_EQ(p->getInstanceId(), inst->getInstanceID());
                out += " " + p->name(0) + "=";
                // A data participant has no object, so a null here means that its text is the
                // value.
                if (BusinessObject* o = p->getPartDataObj())
                    out += o->getAttrText("OrderId");
                else
                    out += p->getPartData();
            }
            out += ";";
        }
        return out;
    }

    // Members are initialised in the order they are declared, so the isolated home is in place
    // before InitInstance runs on the next line. Swapping the two would start the data manager in
    // the real home.
    IsolatedHome home;
    CDataManager* dm = CDataManager::InitInstance();
    CJDRelationDef* def = nullptr;
    CJDRelService* svc = nullptr;
};

}  // namespace

TEST_F(RelInstTest, EveryChangeIsReadBackByANewConnectionAsSent) {
    CJDRelInst* inst = NewInst();
    CJDParticipant* first = Buyer(inst, "A-1", "Ann");
    // The double blank and the trailing blank are there to show up any trimming or joining of
    // blanks on the way to the repository and back.
    CJDParticipant* memo = Memo(inst, "two words  and blanks ");
    svc->IcreateRelationshipInstance(inst, first);
    const long id = inst->getInstanceID();
    EXPECT_GT(id, 0);
    EXPECT_EQ(first->getInstanceId(), id);
    EXPECT_FALSE(first->getModifiedDate().empty());
    svc->IaddParticipantInstance(inst, memo);
    EXPECT_EQ(memo->getInstanceId(), id);
    // One role may have several participants in an instance: this is a second Buyer beside A-1.
    CJDParticipant* second = Buyer(inst, "A-2");
    svc->IaddParticipantInstance(inst, second);
    // Update the first's values, delete the second, deactivate the memo (twice: harmless).
    first->getPartDataObj()->getAttrObject("Customer")->setAttrValue("Name", "Bea");
    // The changed Name sits in the child object, so the update has to send the whole nested value
    // and not just the Order's own attributes.
    svc->IupdateParticipantInstance(inst, first);
    // The last argument chooses between the two kinds of removal: 0 deletes the participant for
    // good, 1 deactivates it so that it can be listed and activated again.
    svc->IdeleteASpecificParticipantInstance(inst, second, 0);
    svc->IdeleteASpecificParticipantInstance(inst, memo, 1);
    svc->IdeleteASpecificParticipantInstance(inst, memo, 1);

    // From here on only id is carried over; whatever is read below comes from the repository and
    // not from objects kept in memory.
    Reconnect();
    svc->IretrieveRelationshipInstance();
    ASSERT_EQ(svc->GetRelInsts().size(), 1u);
    CJDRelInst* back = svc->GetRelInsts()[0];
    EXPECT_EQ(back->getInstanceID(), id);
    EXPECT_EQ(back->m_nState, 0);
    ASSERT_EQ(back->GetSetOfParts().size(), 1u) << "the deleted and the inactive are not shown";
    CJDParticipant* p = back->GetSetOfParts()[0];
    EXPECT_EQ(p->getRole(), Role("Buyer"));
    EXPECT_EQ(p->getPartDataObjType(), "Order");
    EXPECT_EQ(p->getPartDataObj()->getAttrText("OrderId"), "A-1");
    EXPECT_EQ(p->getPartDataObj()->getAttrObject("Customer")->getAttrText("Name"), "Bea");
    EXPECT_EQ(p->GetParent(), back);

    std::vector<std::unique_ptr<CJDRelInst>> inactive;
    // Deactivated participants come in instances of their own, owned by the caller's vector and
    // apart from the service's list. Such an instance holds only the participants asked for, here
    // the memo without the buyer.
    svc->IretrieveDeactivatedParticipantInstance("Memo", inactive);
    ASSERT_EQ(inactive.size(), 1u);
    EXPECT_EQ(inactive[0]->getInstanceID(), id);
    ASSERT_EQ(inactive[0]->GetSetOfParts().size(), 1u);
    CJDParticipant* m = inactive[0]->GetSetOfParts()[0];
    EXPECT_EQ(m->getPartData(), "two words  and blanks ") << "data text kept byte for byte";
    EXPECT_FALSE(m->IsActive());

    // Activated again, it is back in the instance.
    svc->IactivateParticipantInstance(inactive[0].get(), m);
    // Activating a participant that is already active must neither throw nor add a second copy,
    // which the fetch below would show.
    svc->IactivateParticipantInstance(inactive[0].get(), m);
    EXPECT_EQ(Fetch(), wxString::Format("[%ld] Buyer=A-1 Memo=two words  and blanks ;", id));
}

TEST_F(RelInstTest, SelectionsChooseAndCountInIdOrder) {
    const long a = Store("A-1", "red");
    const long b = Store("B-2", "blue");
    const long c = Store("C-3", "red");
    // The expected texts below list the instances as a, b, c, which is ID order only if later
    // instances get higher IDs.
    ASSERT_TRUE(a < b && b < c);
    // The selection is fetched by ID whatever order the list held.
    const wxString all = wxString::Format("[%ld] Buyer=A-1 Memo=red;[%ld] Buyer=B-2 Memo=blue;"
                                          "[%ld] Buyer=C-3 Memo=red;", a, b, c);
    // Builds the search value of an object role: the message text of an Order in which only the
    // wanted attributes are set. Unset attributes do not restrict the selection, so two empty
    // arguments select every instance.
    auto buyerValue = [](const wxString& order, const wxString& name) {
        BusinessObject o("Order");
        if (!order.empty())
            o.setAttrValue("OrderId", order);
        if (!name.empty()) {
            auto party = std::make_unique<BusinessObject>("Party");
            party->setAttrValue("Name", name);
            o.setAttrValue("Customer", std::move(party));
        }
        return o.toStringMessage()->toString();
    };
    struct Case {
        const char* what;
        // The selection is kept as a function and runs only when its case is reached, because each
        // one replaces the service's previous selection.
        std::function<void()> select;
        wxString expected;
    };
    // Limits of a range are inclusive, and a range whose start lies above its end selects nothing
    // instead of being swapped. Texts are compared with case, so "Red" misses "red". The last case
    // finds nothing because Store leaves every buyer's Customer unset.
    const Case cases[] = {
        {"all", [&] { svc->SetAll(); }, all},
        {"range", [&] { svc->SetIdRange(b, c); },
         wxString::Format("[%ld] Buyer=B-2 Memo=blue;[%ld] Buyer=C-3 Memo=red;", b, c)},
        {"range backwards", [&] { svc->SetIdRange(c, a); }, ""},
        {"range in the billions", [&] { svc->SetIdRange(2000000000, 2147483647); }, ""},
        {"data value", [&] { svc->SetPartRange("Memo", "red"); },
         wxString::Format("[%ld] Buyer=A-1 Memo=red;[%ld] Buyer=C-3 Memo=red;", a, c)},
        {"data value is exact", [&] { svc->SetPartRange("Memo", "Red"); }, ""},
        {"key attribute", [&] { svc->SetPartRange("Buyer", buyerValue("B-2", "")); },
         wxString::Format("[%ld] Buyer=B-2 Memo=blue;", b)},
        {"no attribute set", [&] { svc->SetPartRange("Buyer", buyerValue("", "")); }, all},
        {"child attribute unset in all", [&] { svc->SetPartRange("Buyer", buyerValue("", "X")); },
         ""},
    };
    // The loop's c hides the ID c, but the lambdas in the table were made outside the loop and
    // still refer to the ID.
    for (const Case& c : cases) {
        c.select();
        EXPECT_EQ(Fetch(), c.expected) << c.what;
        size_t n = 0;
        for (wxUniChar ch : c.expected)
            n += ch == ';';
        // The expected count is the number of semicolons, one per instance: 3 for "all", 2 for the
        // range from b to c, 0 for an empty text. Fetching and counting must agree on the same
        // selection.
        EXPECT_EQ(svc->ICountRelationshipInstances(), static_cast<long>(n)) << c.what;
    }
}

// A fetch keeps what the server gave until the participants are asked for: their values can be
// read without them, and a participant added before they are made comes after them.
TEST_F(RelInstTest, FetchedParticipantsAreMadeWhenFirstAskedFor) {
    const long a = Store("A-1", "red");
    // Equal limits select exactly one instance.
    svc->SetIdRange(a, a);
    svc->IretrieveRelationshipInstance();
    ASSERT_EQ(svc->GetRelInsts().size(), 1u);
    CJDRelInst* inst = svc->GetRelInsts()[0];
    EXPECT_FALSE(inst->PartsMade());
    // The count is known from the stored rows, so asking for it does not make the participants
    // either.
    EXPECT_EQ(inst->GetPartCount(), 2u);
    std::vector<std::pair<wxString, std::string>> seen;
    // The values come in order with their index. The view is copied into a string because it does
    // not own its characters, and returning true asks for the next value.
    inst->VisitPartValues([&](size_t index, CJDRole* role, std::string_view value) {
        EXPECT_EQ(index, seen.size());
        seen.emplace_back(role ? role->name() : wxString("?"), std::string(value));
        return true;
    });
    EXPECT_FALSE(inst->PartsMade()) << "reading the values makes nothing";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "Buyer");
    // An object's stored value is its message text, so the order ID is looked for inside it, while
    // a memo's value is the bare text.
    EXPECT_NE(seen[0].second.find("A-1"), std::string::npos) << seen[0].second;
    EXPECT_EQ(seen[1], (std::pair<wxString, std::string>{"Memo", "red"}));

    // Adding a participant first makes the two fetched ones, which is why the new memo ends up
    // third and not in front of them.
    Memo(inst, "added");
    EXPECT_TRUE(inst->PartsMade());
    const auto& parts = inst->GetSetOfParts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0]->getRole(), Role("Buyer"));
    EXPECT_EQ(parts[0]->GetParent(), inst);
    EXPECT_EQ(parts[0]->getInstanceId(), a);
    // The server ID, the date and the action must survive the delayed making, since later updates
    // and deletions identify the participant by its server ID.
    EXPECT_NE(parts[0]->GetServerId(), 0);
    EXPECT_FALSE(parts[0]->getModifiedDate().empty());
    EXPECT_EQ(parts[0]->getAction(), "Create");
    EXPECT_EQ(parts[0]->m_nState, 0);
    EXPECT_EQ(parts[1]->getPartData(), "red");
    EXPECT_EQ(parts[2]->getPartData(), "added");
    std::vector<std::string> after;
    // The first call leaves one entry and returns true; the second leaves two and returns false,
    // so the third participant, "added", is not visited. This also shows that the walk works once
    // the participants are made.
    inst->VisitPartValues([&](size_t, CJDRole*, std::string_view value) {
        after.emplace_back(value);
        return after.size() < 2;
    });
    EXPECT_EQ(after.size(), 2u) << "the walk stops when asked";
    EXPECT_EQ(after[1], "red");
}

TEST_F(RelInstTest, AFetchKeepsSimilarValuesByTheirDifferenceAndGivesEachBackWhole) {
    CJDRole* const buyer = Role("Buyer");
    CJDRole* const memo = Role("Memo");
    // Values in the order a fetch gives them, interleaving roles: alike and unlike ones, ones
    // that are each other's beginnings or ends, empty ones, and a role the definition lacks.
    const std::vector<std::pair<CJDRole*, std::string>> given = {
        {buyer, "OrderId = O-1\nName = value 1 of Name\n"},
        {memo, "red"},
        {buyer, "OrderId = O-2\nName = value 2 of Name\n"},
        {buyer, "OrderId = O-2\nName = value 2 of Name\n"},
        {memo, "reddish"},
        {memo, "re"},
        {memo, ""},
        {memo, "aaaa"},
        {memo, "aaa"},
        {nullptr, "from another definition"},
        {buyer, "OrderId = O-3\nName = longer value 3 of Name\nMore = x\n"},
        {buyer, "something else entirely"},
        {buyer, "OrderId = O-4\nName = v4\n"},
    };
    std::vector<std::pair<CJDRole*, std::string>> values = given;
    // Many alike values of one role, as a large fetch of one business object gives.
    for (int n = 0; n < 200; ++n)
        values.emplace_back(buyer, "<Header>\nOrderId = O-" + std::to_string(100000 + n) +
                                       "\nStatus = QvIgnore\nNotes = QvIgnore\n<End>\n");
    CJDStoredParts set;
    for (const auto& [role, value] : values) {
        CJDStoredParts::Part part;
        part.role = role;
        // The name is passed only where there is no role pointer; NameOf must then return it, and
        // an empty text for parts that have a role.
        set.Add(part, value, role ? "" : "Gone");
    }
    ASSERT_EQ(set.parts.size(), values.size());
    size_t text = 0, kept = 0;
    std::string read;
    for (size_t i = 0; i < values.size(); ++i) {
        // The same string is reused for every value, so ValueOf has to replace its content
        // completely. A short or empty value after a long one would show any remains.
        set.ValueOf(i, read);
        EXPECT_EQ(read, values[i].second) << "value " << i;
        EXPECT_EQ(set.parts[i].role, values[i].first) << "value " << i;
        EXPECT_EQ(set.NameOf(i), values[i].first ? "" : "Gone") << "value " << i;
        text += values[i].second.size();
        kept += set.parts[i].keptSize;
    }
    // The 200 generated values have 69 bytes each, 13,800 in all, and differ only in the digits of
    // the order number. Keeping less than a quarter of the text is possible only if the shared
    // parts are not stored again for each value.
    EXPECT_LT(kept * 4, text) << "alike values are kept by their difference";
}

TEST_F(RelInstTest, ARangeReadInPiecesSideBySideGivesWhatOneReadGives) {
    std::vector<long> ids;
    for (int i = 0; i < 9; ++i)
        ids.push_back(Store(wxString::Format("A-%d", i), wxString::Format("memo %d", i)));
    using Row = std::pair<std::int64_t, std::string>;  // participant and value
    CRepository& repo = *dm->Repository();
    for (CRepoInstQuery::Mode mode : {CRepoInstQuery::IdRange, CRepoInstQuery::All}) {
        CRepoInstQuery query;
        query.mode = mode;
        // The limits are set for both modes, and All has to ignore them: it gives 9 instances of 2
        // participants, 18 rows, while ids[1] to ids[7] inclusive gives 7 instances and 14 rows.
        query.from = ids[1];
        query.to = ids[7];
        std::vector<Row> whole;
        ASSERT_TRUE(repo.ReadInstanceRows("Deals", query, [&](const CRepoPartRow& row) {
            whole.emplace_back(row.id, std::string(row.value));
        }));
        ASSERT_EQ(whole.size(), mode == CRepoInstQuery::All ? 18u : 14u);
        // Twenty pieces are more than there are rows, so some pieces get nothing; empty pieces
        // must neither fail the read nor disturb the order.
        for (int pieces : {2, 3, 20}) {
            // Each piece is visited on a thread of its own and writes only its own rows.
            std::vector<std::vector<Row>> byPiece(static_cast<size_t>(pieces));
            ASSERT_TRUE(repo.ReadInstanceRowsInPieces(
                "Deals", query, pieces, [&](int k, const CRepoPartRow& row) {
                    // No lock is needed: the outer vector has its full size before the read
                    // starts, so it does not reallocate, and each thread appends only to the entry
                    // of its own piece.
                    byPiece[size_t(k)].emplace_back(row.id, std::string(row.value));
                }))
                << repo.Error();
            // Joining by piece number must give the rows of the single read in the same order, so
            // the pieces have to divide the IDs in ascending order without gap or overlap.
            std::vector<Row> joined;
            for (const auto& rows : byPiece)
                joined.insert(joined.end(), rows.begin(), rows.end());
            EXPECT_EQ(joined, whole) << pieces << " pieces";
        }
    }

    // The service reads a range in pieces once it holds enough IDs; its instances are those of
    // a read in one, in order, with their values.
    const auto fetched = [&] {
        svc->SetIdRange(ids[1], ids[7]);
        svc->IretrieveRelationshipInstance();
        std::vector<std::pair<long, std::vector<std::string>>> insts;
        for (CJDRelInst* inst : svc->GetRelInsts()) {
            insts.push_back({inst->getInstanceID(), {}});
            inst->VisitPartValues([&](size_t, CJDRole*, std::string_view value) {
                insts.back().second.emplace_back(value);
                return true;
            });
        }
        return insts;
    };
    const auto inOne = fetched();
    ASSERT_EQ(inOne.size(), 7u);
    const std::int64_t idsPerPiece = CJDRelService::IdsPerPiece();
    // IdsPerPiece returns a reference to a setting that outlives this service. At 1 even this
    // short range is read in pieces, and the old value is put back before the results are
    // compared.
    CJDRelService::IdsPerPiece() = 1;
    const auto inPieces = fetched();
    CJDRelService::IdsPerPiece() = idsPerPiece;
    EXPECT_EQ(inPieces, inOne);
}

TEST_F(RelInstTest, ValuesThatCannotBeStoredAreRefusedAndNothingIsStored) {
    CJDRelInst* inst = NewInst();
    CJDParticipant* p = Buyer(inst, "A-1");
    auto line = std::make_unique<BusinessObject>("Line");
    // The attribute is declared Integer but holds a text. It sits inside a container to prove that
    // the check goes down into child objects and reports the whole path, Lines[0].Qty.
    line->setAttrValue("Qty", "three", BOTYPE_INTEGER);
    auto lines = std::make_unique<BusObjContainer>("Line");
    lines->insertObject(std::move(line));
    p->getPartDataObj()->setAttrContainer("Lines", std::move(lines));
    try {
        svc->IcreateRelationshipInstance(inst, p);
        FAIL() << "a text in an Integer attribute was stored";
    } catch (const CJDException& e) {
        EXPECT_TRUE(e.getExceptionStr().Contains("'three'")) << e.getExceptionStr();
        EXPECT_TRUE(e.getExceptionStr().Contains("Lines[0].Qty")) << e.getExceptionStr();
    }
    // The refusal leaves the instance as it was before the call: it still has no ID and counts as
    // not stored.
    EXPECT_EQ(inst->getInstanceID(), -1);
    // An object of another type in a business-object participant.
    CJDParticipant* wrong = new CJDParticipant("Buyer", Role("Buyer"), inst);
    // Here the object and the stated type agree with each other, but the Buyer role takes an
    // Order, so the check must be against the role.
    wrong->Populate("Buyer", -1, "", std::make_unique<BusinessObject>("Line"), "Line");
    inst->AddParticipant(wrong);
    EXPECT_THROW(svc->IcreateRelationshipInstance(inst, wrong), CJDException);
    svc->SetAll();
    EXPECT_EQ(svc->ICountRelationshipInstances(), 0);
}

TEST_F(RelInstTest, ChangesToVanishedObjectsAndADeletedDefinitionAreRefused) {
    const long id = Store("A-1", "red");
    svc->IretrieveRelationshipInstance();
    CJDRelInst* inst = svc->GetRelInsts()[0];
    CJDParticipant* buyer = inst->GetSetOfParts()[0];
    CJDParticipant* memo = inst->GetSetOfParts()[1];
    // Another program deletes the buyer; this one still holds it.
    {
        // A second CRepository opened on the same server name stands for the other program, so the
        // service's objects hear nothing of the deletion.
        CRepository other;
        ASSERT_TRUE(other.Open("gamma"));
        CRepoPart part;
        // The server ID alone identifies the participant to delete; the other fields keep their
        // defaults.
        part.id = buyer->GetServerId();
        ASSERT_TRUE(other.DeleteParticipant("Deals", part, false)) << other.Error();
    }
    EXPECT_THROW(svc->IupdateParticipantInstance(inst, buyer), CJDException);
    EXPECT_THROW(svc->IdeleteASpecificParticipantInstance(inst, buyer, 1), CJDException);
    // Deleting the last participant deletes the instance.
    svc->IdeleteASpecificParticipantInstance(inst, memo, 0);
    CRepoPart orphan;
    orphan.instId = id;
    orphan.role = "Memo";
    CRepository other;
    ASSERT_TRUE(other.Open("gamma"));
    // Adding to the old ID has to fail, which proves that the instance itself is gone and not
    // merely empty.
    EXPECT_FALSE(other.AddParticipant("Deals", orphan)) << "the instance went with its last";

    // The definition is deleted (in the definition editor) while the instances are shown.
    Store("B-2", "blue");
    ASSERT_EQ(dm->DeleteRelationshipDef("Deals", 1), 1);
    try {
        // svc was taken for the deleted definition and is not bound anew, so it has to notice the
        // deletion on the server and throw instead of returning an empty list.
        svc->IretrieveRelationshipInstance();
        FAIL() << "a deleted relationship was fetched";
    } catch (const CJDException& e) {
        EXPECT_TRUE(e.getExceptionStr().Contains("no longer on the server"))
            << e.getExceptionStr();
    }
    EXPECT_THROW(svc->ICountRelationshipInstances(), CJDException);
    // Made again under the same name, it holds none of the old instances.
    CJDRelationDef* again = dm->AddRelationshipDef("Deals");
    again->createRole("Memo")->setStringDataType();
    ASSERT_EQ(again->Save(), 1);
    std::vector<CRepoInst> insts;
    // This reads with the default query through the connection opened before the deletion, so B-2
    // would turn up if instances were found again by the definition's name alone.
    ASSERT_TRUE(other.ReadInstances("Deals", CRepoInstQuery(), insts));
    EXPECT_TRUE(insts.empty());
}

TEST_F(RelInstTest, ASaveIsOneTransactionWithOneNoticeAndAFailedCallTakesBackOnlyItself) {
    const long id = Store("A-1", "red");
    svc->IretrieveRelationshipInstance();
    CJDRelInst* inst = svc->GetRelInsts()[0];
    CJDParticipant* buyer = inst->GetSetOfParts()[0];
    CJDParticipant* memo = inst->GetSetOfParts()[1];

    wxEvtHandler window;
    wxArrayString notices;
    window.Bind(wxEVT_JD_OBJECT_CHANGED, [&](CJDNoticeEvent& e) {
        notices.Add(wxString::Format("%d %s", e.GetObjectType(), e.GetObjectName()));
    });
    // The handler lives on the stack, so it must be taken off again with DisbandObject before the
    // test ends.
    dm->UniteObject(nullptr, &window);
    CRepository watcher;
    ASSERT_TRUE(watcher.Open("gamma"));
    std::vector<CRepoChange> seen;
    bool lost = false;
    // Polling before the save takes the watcher past the changes made by SetUp and Store, so that
    // the single change counted later can only be the save.
    ASSERT_TRUE(watcher.PollChanges(seen, lost));

    // Between BeginSave and EndSave the updates share one transaction. The ghost fails between two
    // good updates, and both of those must survive: the one sent before the failure and the one
    // sent after it.
    svc->BeginSave();
    memo->setPartData("green");
    svc->IupdateParticipantInstance(inst, memo);
    CJDParticipant* ghost = new CJDParticipant("Buyer", Role("Buyer"), inst);
    // The ghost has the right role, type and instance ID but was not added through the service, so
    // there is no stored participant for the update to change.
    ghost->Populate("Buyer", id, "", std::make_unique<BusinessObject>("Order"), "Order");
    inst->AddParticipant(ghost);
    EXPECT_THROW(svc->IupdateParticipantInstance(inst, ghost), CJDException) << "never stored";
    buyer->getPartDataObj()->setAttrValue("Note", "kept");
    svc->IupdateParticipantInstance(inst, buyer);
    // Nothing is visible to others before the save ends.
    std::vector<CRepoInst> outside;
    ASSERT_TRUE(watcher.ReadInstances("Deals", CRepoInstQuery(), outside));
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0].parts[1].value, "red");
    svc->EndSave();

    ASSERT_TRUE(watcher.PollChanges(seen, lost));
    // Two updates succeeded, yet one change is reported, and it names the definition and not the
    // single instances.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_JD_OBJECT_CHANGED);
    EXPECT_EQ(seen[0].type, JDOBJ_RELINST);
    EXPECT_EQ(seen[0].name, "Deals");
    // The window's notice arrives through the event queue, so the events have to be handled before
    // the notices are counted.
    PumpEvents();
    EXPECT_EQ(wxJoin(notices, ','), wxString::Format("%d Deals", JDOBJ_RELINST))
        << "this program's windows hear of the save once too";
    dm->DisbandObject(nullptr, &window);
    Reconnect();
    svc->IretrieveRelationshipInstance();
    CJDRelInst* back = svc->GetRelInsts()[0];
    EXPECT_EQ(back->GetSetOfParts()[0]->getPartDataObj()->getAttrText("Note"), "kept");
    EXPECT_EQ(back->GetSetOfParts()[1]->getPartData(), "green");
}

TEST_F(RelInstTest, ActivityIsListedAndReversedToAPointInTime) {
    // Stored an hour before the point in time, changed an hour after it.
    const wxDateTime point = wxDateTime::Now().Subtract(wxTimeSpan::Hours(3));
    const DateDef pointDef = DateAt(point);
    // The first GetValue gives milliseconds since 1970 as a wxLongLong and the second its plain
    // 64-bit number, hence 3600 * 1000 for an hour. The clock starts four hours before now, one
    // hour before the point.
    std::int64_t clock = point.GetValue().GetValue() - 3600 * 1000;
    // The lambda refers to the local variable, so adding to clock later moves the repository's
    // time without installing a new function.
    CRepository::SetInstanceClock([&clock] { return clock; });
    const long id = Store("A-1", "red");
    svc->IretrieveRelationshipInstance();
    CJDRelInst* inst = svc->GetRelInsts()[0];
    CJDParticipant* memo = inst->GetSetOfParts()[1];
    // Two hours on, the clock stands one hour after the point and two hours before now. The whole
    // hours between the times make the milliseconds lost in pointDef irrelevant.
    clock += 2 * 3600 * 1000;
    memo->setPartData("blue");
    svc->IupdateParticipantInstance(inst, memo);
    svc->IdeleteASpecificParticipantInstance(inst, memo, 1);
    CJDParticipant* late = Memo(inst, "late");
    svc->IaddParticipantInstance(inst, late);

    std::vector<std::unique_ptr<CJDParticipant>> activity;
    DateDef far = DateAt(wxDateTime::Now() + wxTimeSpan::Hours(1));
    svc->IretrieveParticipantActivity(&far, &pointDef, "Memo", activity);
    // Three changes to memos fall in the range but two entries come back: a participant is listed
    // once, with its latest action and value, so the update to "blue" shows only through the later
    // Deactivate.
    ASSERT_EQ(activity.size(), 2u) << "from after to is taken as given";
    EXPECT_EQ(activity[0]->getAction(), "Deactivate");
    EXPECT_EQ(activity[0]->getPartData(), "blue");
    EXPECT_EQ(activity[1]->getAction(), "Create");
    EXPECT_EQ(activity[1]->getPartData(), "late");
    for (const auto& p : activity)
        EXPECT_EQ(p->getInstanceId(), id);

    // Each Memo goes back to its state at the point: the first is active with "red" again, and the
    // late one, which did not exist then, is deactivated and not deleted.
    svc->IreverseParticipantActivity("Memo", &pointDef);
    EXPECT_EQ(Fetch(), wxString::Format("[%ld] Buyer=A-1 Memo=red;", id))
        << "the update and the deactivation undone, the later memo deactivated";
    std::vector<std::unique_ptr<CJDRelInst>> inactive;
    svc->IretrieveDeactivatedParticipantInstance("Memo", inactive);
    ASSERT_EQ(inactive.size(), 1u);
    EXPECT_EQ(Describe(inactive), wxString::Format("[%ld] Memo=late;", id));
    // The buyer's role was not touched.
    activity.clear();
    svc->IretrieveParticipantActivity(&pointDef, &far, "Buyer", activity);
    // The buyer was stored an hour before the point, so its creation lies outside the range; an
    // entry here would mean that the reversal had touched its role too.
    EXPECT_TRUE(activity.empty());
}

TEST_F(RelInstTest, SpecificationsOfNamedObjectsAndTheirChildren) {
    auto* server = static_cast<CJDServer*>(dm->GetObjectA(JDOBJ_SERVER, "gamma", 0));
    wxArrayString names;
    names.Add("Order");
    names.Add("Unknown");
    // Asking for Order also brings its child types Line and Party. The name that is not defined
    // adds nothing and does not make the call fail.
    std::unique_ptr<wxArrayString> specs = server->GetBOSpecs(names);
    ASSERT_NE(specs, nullptr);
    wxArrayString read;
    for (const wxString& text : *specs) {
        StringMessage message(text);
        BusObjSpec spec(message);
        read.Add(spec.getName());
    }
    // The names are sorted so that the test does not depend on the order in which the
    // specifications are returned.
    read.Sort();
    EXPECT_EQ(wxJoin(read, ','), "Line,Order,Party");
    dm->Disconnect();
    // The server object can still be asked after the disconnection and answers with null, so
    // callers have to check the result before using it.
    EXPECT_EQ(server->GetBOSpecs(names), nullptr);
}

TEST_F(RelInstTest, TheClipboardRecordNamesItsProcessAndCopy) {
    CJDRelInst* inst = NewInst();
    CJDParticipant* p = Memo(inst, "x");
    // The copy has no parent instance, as it stands on its own and belongs to no relationship.
    CJDParticipant copy("Memo", Role("Memo"), nullptr);
    copy.Copy(*p);
    EXPECT_EQ(copy.getPartData(), "x");
    // The record has a fixed size, and reading it gives back the kind, the process ID and the
    // copy's token. The reader can thus tell which program made it and which object is meant.
    std::vector<unsigned char> record = copy.PrepareClipboardData(JDCLIP_PARTICIPANT);
    ASSERT_EQ(record.size(), CJDObj::kClipboardRecordSize);
    int kind = 0;
    std::uint32_t pid = 0;
    std::uint64_t token = 0;
    ASSERT_TRUE(CJDObj::ReadClipboardData(record.data(), record.size(), kind, pid, token));
    EXPECT_EQ(kind, JDCLIP_PARTICIPANT);
    EXPECT_EQ(pid, static_cast<std::uint32_t>(getpid()));
    EXPECT_EQ(token, copy.ClipboardToken());
    // The tokens differ although the contents are equal, so the record leads to the copy and not
    // to the participant it was made from.
    EXPECT_NE(token, p->ClipboardToken());
    // The map editor's record of the same format name is refused before its kind is read.
    std::vector<unsigned char> other(340, 0);
    other[328] = 5;
    EXPECT_FALSE(CJDObj::ReadClipboardData(other.data(), other.size(), kind, pid, token));
    // A kind that a participant does not offer gives an empty record.
    EXPECT_TRUE(p->PrepareClipboardData(3).empty());
}

TEST_F(RelInstTest, AParticipantTellsWhetherItsStoredTextMayHoldTexts) {
    Store("A-17", "note one");
    svc->IretrieveRelationshipInstance();
    ASSERT_EQ(svc->GetRelInsts().size(), 1u);
    // The list is copied, and asking for it makes the participants but not yet the buyer's object,
    // which the checks below depend on.
    const std::vector<CJDParticipant*> parts = svc->GetRelInsts()[0]->GetSetOfParts();
    ASSERT_EQ(parts.size(), 2u);
    CJDParticipant* buyer = parts[0];
    CJDParticipant* memo = parts[1];
    using Texts = std::vector<std::string>;
    struct Case {
        Texts texts;
        bool may;
    };
    // False means that the texts are certainly not all there, true only that they may be. In
    // "A-17" both "A" and "17" occur, but "Q7" does not, so one missing text is enough for false,
    // while an empty list rules nothing out.
    const std::vector<Case> cases{
        {{}, true}, {{"A"}, true}, {{"A", "17"}, true}, {{"A", "Q7"}, false}, {{"Z9"}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(buyer->MayHoldTexts(c.texts), c.may) << c.texts.size();
    // Once the object is made, its values may have changed: nothing is ruled out.
    buyer->getPartDataObj()->setAttrValue("OrderId", "Z9");
    // Asking for the object ends the use of the stored text, so even "A" with "Q7", refused above,
    // now gives true.
    EXPECT_TRUE(buyer->MayHoldTexts({"Z9"}));
    EXPECT_TRUE(buyer->MayHoldTexts({"A", "Q7"}));
    // A data participant, before and after its text is read.
    for (int read = 0; read < 2; ++read) {
        // The first round runs before getPartData has been called and the second after it. Unlike
        // the buyer, a memo goes on ruling out a text it lacks once its value has been read.
        EXPECT_TRUE(memo->MayHoldTexts({"note", "one"})) << read;
        EXPECT_FALSE(memo->MayHoldTexts({"two"})) << read;
        EXPECT_EQ(memo->getPartData(), "note one");
    }
}
