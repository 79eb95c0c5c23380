// The drags themselves, as a user makes them with the mouse: from the Participant Types window
// onto the relationship tree, and within the relationship tree, each through the toolkit's drag
// and drop to the node under the pointer, which takes what it may and refuses the rest.
#include "tesselintest.h"

#include "botree.h"
#include "mainframe.h"
#include "reltree.h"
#include "roletypes.h"

using namespace vostrel::test;

TEST_F(CTesselinTest, ItemsDraggedWithTheMouseLandOnTheNodeUnderThePointer) {
    StartOnDemo();
    CRelTree* tree = Tree();
    for (const char* name : {"Spare", "Note"}) {
        ASSERT_NO_FATAL_FAILURE(AddParticipant("Client", name));
        ASSERT_EQ(tree->GetItemText(tree->GetSelection()), name);
    }
    CBOTree* types = OpenParticipantTypes()->Tree();
    // The node at `path` of the Participant Types ("Customer/Name"; "Data": the data node),
    // its branches open.
    auto typeNode = [&](const wxString& path) {
        if (path == "Data")
            return types->DataNode();
        wxTreeItemId item = types->DefinitionsNode();
        for (wxString rest = path; item.IsOk() && !rest.empty(); rest = rest.AfterFirst('/')) {
            types->Expand(item);
            item = Child(*types, item, rest.BeforeFirst('/'));
        }
        return item;
    };
    enum ESource { TYPES, RELATIONSHIPS };
    struct Case {
        ESource from;
        const char* dragged;  // a node of the Participant Types or of the relationship tree
        const char* onto;     // a node of the relationship tree
        const char* shown;    // the node whose children show the outcome
        std::vector<wxString> children;
    };
    const Case cases[] = {
        // A business object types a participant that has no type yet.
        {TYPES, "Customer", "Client", "Client", {"Crm", "Erp", "Note", "Spare"}},
        {TYPES, "Customer", "Client/Spare", "Client/Spare", {"Customer"}},
        {TYPES, "Invoice", "Client/Spare", "Client/Spare", {"Customer"}},
        // Its attributes, and no other object's, join it.
        {TYPES, "Customer/Name", "Client/Spare/Customer", "Client/Spare/Customer", {"Name"}},
        {TYPES, "Address/City", "Client/Spare/Customer", "Client/Spare/Customer", {"Name"}},
        {TYPES, "Customer/CustomerId", "Client/Spare/Customer", "Client/Spare/Customer",
         {"CustomerId", "Name"}},
        {TYPES, "Data", "Client/Note", "Client/Note", {"Data"}},
        // Within the relationship tree an attribute dropped on another goes before it.
        {RELATIONSHIPS, "Client/Spare/Customer/Name", "Client/Spare/Customer/CustomerId",
         "Client/Spare/Customer", {"Name", "CustomerId"}},
        {RELATIONSHIPS, "Client/Spare/Customer/Name", "Client/Note", "Client/Spare/Customer",
         {"Name", "CustomerId"}},
    };
    for (const Case& c : cases) {
        wxTreeCtrl& source = c.from == TYPES ? static_cast<wxTreeCtrl&>(*types) : *tree;
        const wxTreeItemId dragged = c.from == TYPES ? typeNode(c.dragged) : Node(c.dragged);
        ASSERT_TRUE(dragged.IsOk()) << c.dragged;
        const wxPoint from = NodePoint(source, dragged);
        const wxPoint to = NodePoint(*tree, Node(c.onto));
        ASSERT_TRUE(DragAndDrop(source, from, *tree, to)) << c.dragged << " began no drag";
        WaitUntil([&] { return Labels(*tree, Node(c.shown)).size() == c.children.size(); });
        EXPECT_EQ(Labels(*tree, Node(c.shown)), c.children) << c.dragged << " onto " << c.onto;
    }
    EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
}
