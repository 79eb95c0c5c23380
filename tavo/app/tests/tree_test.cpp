// The tree's images by kind of row; the rows in sight; closing the window with unsaved changes (Yes saves, No drops,
// Cancel keeps the window); and the start that `make run` gives, on relationship "Client".
#include "tavotest.h"

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/dataview.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/radiobut.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <hostlink.h>
#include <repository.h>

#include "dlgretrieverel.h"
#include "instancesaver.h"
#include "mainframe.h"
#include "tavoids.h"
#include "tavoview.h"
#include "treeimages.h"

using vostrel::test::HasUnpaintedRow;
using vostrel::test::LookOf;
using vostrel::test::ReadFile;
using vostrel::test::ScopedEnv;
using vostrel::test::TempDir;
using vostrel::test::WaitUntil;

namespace {
// The colour in the middle of an image's left edge, inside its drawn square.
wxColour EdgeColour(int image) {
    // At 16 by 15 pixels the rows run from 0 to 14, so row 7 is the middle one; column 2 lies just
    // inside the left edge.
    const wxImage picture = TreeImage(image).GetBitmap(wxSize(16, 15)).ConvertToImage();
    return wxColour(picture.GetRed(2, 7), picture.GetGreen(2, 7), picture.GetBlue(2, 7));
}
}  // namespace

// Checks the image in two places that must agree, the record itself and the look that the view
// gives for drawing, and then that the pictures can be told apart.
TEST_F(CTavoTest, EachKindOfRowShowsItsImageBesideItsLabel) {
    StartOn("Pricing", Cancel);
    CRelInstItem* part = NewInstanceWithParticipant("Item");
    ASSERT_NE(part, nullptr);
    struct Case {
        const char* what;
        CRelInstItem* row;
        int image;
    };
    // The records nest as instance, role, participant, attribute, so two steps up from the
    // participant is its instance. Roles and participants share one image.
    const Case cases[] = {
        {"instance", part->parent->parent, TREE_IMAGE_INSTANCE},
        {"role", part->parent, TREE_IMAGE_PARTICIPANT},
        {"participant", part, TREE_IMAGE_PARTICIPANT},
        {"key attribute", Row(part, "ProductId"), TREE_IMAGE_KEY_ATTRIBUTE},
        {"other attribute", Row(part, "Price"), TREE_IMAGE_ATTRIBUTE},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.row, nullptr) << c.what;
        EXPECT_EQ(c.row->Image(), c.image) << c.what;
        // What the first column's renderer draws for the row.
        wxVariant value;
        CRelTreeModel* model = View()->Model();
        model->GetValue(value, model->ItemFor(c.row), CRelTreeModel::COL_NAME);
        // The first column's value is a pointer to the record, not its text; the label and image
        // are looked up from the record through the view.
        ASSERT_EQ(value.GetVoidPtr(), c.row) << c.what;
        const CRowTreeOwner::Look look = View()->LookOf(c.row);
        EXPECT_EQ(look.label, c.row->text[CRelTreeModel::COL_NAME]) << c.what;
        EXPECT_EQ(look.image, c.image) << c.what;
        EXPECT_TRUE(TreeImage(look.image).IsOk()) << c.what;
    }
    // The four images tell their kinds apart.
    const int drawn[] = {TREE_IMAGE_INSTANCE, TREE_IMAGE_PARTICIPANT, TREE_IMAGE_KEY_ATTRIBUTE,
                         TREE_IMAGE_ATTRIBUTE};
    // Comparing only where a is less than b takes each pair once and skips an image against
    // itself: four images make six pairs.
    for (int a : drawn)
        for (int b : drawn)
            if (a < b) {
                EXPECT_NE(EdgeColour(a), EdgeColour(b)) << a << " and " << b;
            }
    // TREE_IMAGE_COUNT stands for no image, and asking for it gives a bundle that is not OK. This
    // shows that the IsOk check above is able to fail.
    EXPECT_FALSE(TreeImage(TREE_IMAGE_COUNT).IsOk());
}

// The control is given the rows in sight as a list: after every change of the records it holds
// exactly the rows that a walk through the expanded records meets, in the walk's order.
TEST_F(CTavoTest, TheRowsInSightFollowEveryChangeOfTheTree) {
    StartOn("Pricing", Cancel);
    CRelInstItem* firstPart = NewInstanceWithParticipant("Item");
    CRelInstItem* secondPart = NewInstanceWithParticipant("Item");
    ASSERT_NE(firstPart, nullptr);
    ASSERT_NE(secondPart, nullptr);
    CRelInstItem* first = firstPart->parent->parent;
    CRelInstItem* second = secondPart->parent->parent;
    CRelTreeModel* model = View()->Model();
    // Works out the expected rows from the records' expanded flags alone, without the model's own
    // list. Below a collapsed record nothing is listed, even if a record further down is marked
    // expanded. The inner function is a std::function because it calls itself.
    const auto walk = [&] {
        std::vector<CRelInstItem*> rows;
        const std::function<void(const CRelInstItem&)> below = [&](const CRelInstItem& r) {
            for (const auto& child : r.children) {
                rows.push_back(child.get());
                if (child->expanded)
                    below(*child);
            }
        };
        for (const auto& root : model->Roots()) {
            rows.push_back(root.get());
            if (root->expanded)
                below(*root);
        }
        return rows;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps build on each other and must run in this order. They capture by reference and look
    // records up when they run, so Roots().back() means the third instance once that has been
    // made. firstPart, secondPart and second are not used again after the steps that delete them;
    // first lives to the end.
    const Step steps[] = {
        {"the start", [] {}},
        {"a second participant in sight",
         [&] { CommandOn({Child(first, "Item")}, ID_ADD_PARTICIPANT); }},
        {"a participant collapsed", [&] { View()->CollapseNode(firstPart); }},
        {"a collapsed participant deleted", [&] { CommandOn({firstPart}, ID_DELETE_PARTICIPANT); }},
        {"an expanded participant deleted",
         [&] { CommandOn({secondPart}, ID_DELETE_PARTICIPANT); }},
        {"Collapse on an instance", [&] { CommandOn({first}, ID_COLLAPSE); }},
        {"a participant added under a collapsed instance",
         [&] { CommandOn({Child(first, "Code")}, ID_ADD_PARTICIPANT); }},
        {"a third instance", [&] { Command(ID_NEW_RELATIONSHIP); }},
        {"an instance between others deleted",
         [&] { CommandOn({second}, ID_DELETE_RELATIONSHIP); }},
        {"an instance collapsed", [&] { View()->CollapseNode(model->Roots().back().get()); }},
        {"Expand on it", [&] { CommandOn({model->Roots().back().get()}, ID_EXPAND); }},
    };
    // Compares after every step and not just at the end, so that a failure names the change that
    // put the list out of step.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(model->Rows(), walk()) << step.what;
        EXPECT_EQ(model->GetCount(), model->Rows().size()) << step.what << ": the control's count";
    }
    // The role held [0] and [1] after the added participant. Deleting the first leaves the later
    // one, which now reads [0].
    EXPECT_EQ(Labels(Child(first, "Item")), std::vector<wxString>{"[0]"}) << "renumbered";
    EXPECT_EQ(Labels(Child(first, "Code")), std::vector<wxString>{"[0]"});
    EXPECT_TRUE(first->expanded) << "opened to show the added participant";
    // Two instances at the start, one added and one deleted, leave two.
    EXPECT_EQ(model->Roots().size(), 2u);
    EXPECT_TRUE(model->Roots().back()->expanded) << "Expand opened it again";
}

// Retrieve All on the demo relationship "Client": one closed row per instance; the first two
// opened down to their customers' attributes, as a picture of the window shows them.
TEST_F(CTavoTest, RetrievedInstancesShowAsClosedRowsThatOpenInPlace) {
    StartOn("Client", [](wxDialog& dlg) {
        static_cast<CDlgRetrieveRel&>(dlg).m_all->SetValue(true);
        Press(dlg, wxID_OK);
    });
    CRelTreeModel* model = View()->Model();
    ASSERT_EQ(model->Roots().size(), 8u);
    EXPECT_EQ(model->Rows().size(), 8u);
    // Opens the second instance before the first, so the rows of the first are then inserted above
    // an instance that is already open.
    for (int i : {1, 0}) {
        CRelInstItem* instance = model->Roots()[i].get();
        View()->ExpandNode(instance);
        EXPECT_EQ(Labels(instance), (std::vector<wxString>{"Crm", "Erp"}));
        for (const auto& role : instance->children) {
            EXPECT_EQ(Labels(role.get()), (std::vector<wxString>{"[0]", "[1]"}));
            // Opening the last participant of each role brings its attribute rows into the list;
            // the counts below depend on it.
            View()->ExpandNode(role->children.back().get());
        }
    }
    CRelInstItem* first = model->Roots()[0].get();
    CRelInstItem* name = Row(Child(Child(first, "Crm"), "[1]"), "Name");
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->text[CRelTreeModel::COL_VALUE].empty());
    // Each open instance shows 2 roles, 2 participant rows under each and the 2 attributes of
    // each stored participant: 10 rows under it.
    EXPECT_EQ(model->Rows().size(), 8u + 2 * 10);
    // The first instance is row 0 and the 10 rows under it are rows 1 to 10, so the second
    // instance has to be row 11.
    EXPECT_EQ(model->Rows()[11], model->Roots()[1].get());
    // Selected before the picture is taken, since the last check compares this row's background
    // with that of an unselected one.
    View()->Select({name});

    // The picture shows the window whole, each cell in sight with its text or empty as its row
    // has it, and the selected row in the selection's colour.
    ShowAt(*Frame(), wxRect(0, 0, 900, 620));
    const wxImage picture = Picture(*Frame(), "tavo-tree.png");
    ASSERT_TRUE(picture.IsOk());
    // Comes before the checks of single cells, because a window that is not fully painted would
    // make their results meaningless.
    EXPECT_FALSE(HasUnpaintedRow(picture));
    wxDataViewCtrl& tree = *View()->Tree();
    for (CRelInstItem* row : model->Rows()) {
        // The name column is left out: it draws an image as well, so whether it has text could not
        // be read from marks in the cell.
        for (unsigned column : {CRelTreeModel::COL_TYPE, CRelTreeModel::COL_VALUE,
                                CRelTreeModel::COL_MODIFIED}) {
            const wxRect cell = CellInPicture(*Frame(), tree, model->ItemFor(row), column);
            // Rows scrolled out of sight give an empty rectangle and are passed over. The two rows
            // compared at the end get no such leave: the test fails if either is missing.
            if (!cell.IsEmpty()) {
                EXPECT_EQ(LookOf(picture, cell).marked, !row->text[column].empty())
                    << row->text[CRelTreeModel::COL_NAME] << " column " << column;
            }
        }
    }
    const CRelInstItem* above = Row(Child(Child(first, "Crm"), "[1]"), "CustomerId");
    const wxRect selected =
        CellInPicture(*Frame(), tree, model->ItemFor(name), CRelTreeModel::COL_VALUE);
    const wxRect plain =
        CellInPicture(*Frame(), tree, model->ItemFor(above), CRelTreeModel::COL_VALUE);
    ASSERT_FALSE(selected.IsEmpty() || plain.IsEmpty()) << "both rows in sight";
    // Compares two cells of the same column in one picture instead of expecting a fixed colour, so
    // the result does not hang on the desktop theme.
    EXPECT_NE(LookOf(picture, selected).background, LookOf(picture, plain).background);
}

// The rounds share one repository, because StartOn makes it only once. What the first round saves
// is still stored in the later ones, so each round has a key of its own to look for.
TEST_F(CTavoTest, ClosingWithUnsavedChangesAsksAndFollowsTheAnswer) {
    struct Case {
        int answer;
        const char* key;
        bool closes;
        bool stored;
    };
    const Case cases[] = {
        {wxYES, "P-yes", true, true},
        {wxNO, "P-no", true, false},
        {wxCANCEL, "P-cancel", false, false},
    };
    for (const Case& c : cases) {
        StartOn("Pricing", Cancel);
        CRelInstItem* part = NewInstanceWithParticipant("Item");
        ASSERT_NE(part, nullptr);
        ASSERT_TRUE(View()->EditValue(Row(part, "ProductId"), c.key));
        messages->shown.clear();
        // The answer has to be queued before Close, since the question is asked while Close runs.
        messages->answers.push_back(c.answer);
        Frame()->Close();
        ASSERT_EQ(messages->shown.size(), 1u) << c.key;
        EXPECT_EQ(messages->shown[0].text, "Save Changes?");
        EXPECT_EQ(messages->shown[0].caption, "Confirmation");
        if (c.closes) {
            // The frame is deleted some time after Close returns, so the test waits until the
            // application no longer has one.
            WaitUntil([&] { return app->GetMainFrame() == nullptr; });
        } else {
            vostrel::test::PumpEvents();
            ASSERT_NE(app->GetMainFrame(), nullptr) << "Cancel keeps the window";
            EXPECT_TRUE(CInstanceSaver::HasPendingChanges(View()->Service()));
            EXPECT_EQ(Labels(nullptr), std::vector<wxString>{"???"});
        }
        // After Cancel the frame is still open, and Stop destroys it without asking, so the
        // pending change is dropped and must not turn up in the repository. After Yes and No there
        // is no frame left to destroy.
        Stop();
        CDataManager::ExitInstance();

        // Reads through a repository object of its own, once the application and data manager have
        // ended, so what it finds is what was stored and not what the program held in memory.
        CRepository repo;
        ASSERT_TRUE(repo.Open("demo"));
        std::vector<CRepoInst> insts;
        ASSERT_TRUE(repo.ReadInstances("Pricing", CRepoInstQuery{}, insts)) << repo.Error();
        bool found = false;
        // Looks for the key as a part of the stored value, over all instances. This works because
        // none of the three keys is contained in another.
        for (const CRepoInst& inst : insts)
            for (const CRepoPart& p : inst.parts)
                found = found || p.value.find(c.key) != std::string::npos;
        EXPECT_EQ(found, c.stored) << c.key;
    }
}

// What `make run PROGRAM=tavo` starts: tools/run-suite makes the demo repository and starts the
// program of the build's bin folder. Here that program records its arguments and the password it
// was given; Tavo started with them logs on to the demo repository on "Client".
TEST_F(CTavoTest, TheStartOfMakeRunLogsOnToTheDemoRelationship) {
    // Does not use StartOn: here the script makes the repository in the test's home, and the
    // arguments and password come from what the script passes on.
    TempDir build;
    ASSERT_TRUE(wxFileName::Mkdir(build.File("bin"), 0700));
    const wxString record = build.File("arguments");
    // A shell script takes the program's place. It writes each argument on a line of its own, and
    // the password to a second file without a line end, so that it can be read back as it is.
    const wxString fake = build.Write(
        "bin/tavo", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.utf8_string() +
                        "'\nprintf '%s' \"$VOSTREL_PASSWORD\" > '" + record.utf8_string() +
                        ".password'\n");
    // The script is run as a program, so it needs the execute permission.
    ASSERT_EQ(chmod(fake.utf8_string().c_str(), 0700), 0);
    ASSERT_EQ(symlink((wxString(VOSTREL_BINARY_DIR) + "/bin/vostrel-repo").utf8_string().c_str(),
                      build.File("bin/vostrel-repo").utf8_string().c_str()),
              0);
    const wxString script = wxString(VOSTREL_SOURCE_DIR) + "/tools/run-suite";
    const wchar_t* argv[] = {L"/bin/bash", script.wc_str(), build.Path().wc_str(), L"tavo",
                             nullptr};
    ASSERT_EQ(wxExecute(const_cast<wchar_t**>(argv), wxEXEC_SYNC | wxEXEC_NODISABLE, nullptr), 0);

    std::vector<wxString> args;
    // With a line end as the delimiter the tokenizer drops empty pieces, so the last line's end
    // does not add an empty argument.
    for (const wxString& line : wxStringTokenize(wxString::FromUTF8(ReadFile(record)), "\n"))
        args.push_back(line);
    const wxString pw = wxString::FromUTF8(ReadFile(record + ".password"));
    ASSERT_FALSE(pw.empty()) << "the password goes in VOSTREL_PASSWORD";
    for (const wxString& arg : args)
        EXPECT_FALSE(arg.Contains(pw)) << "never on the command line";

    // Set in this process because Tavo is now started inside the test, not by the script. It must
    // stay in scope until Start has returned.
    ScopedEnv env("VOSTREL_PASSWORD", pw);
    bool asked = false;
    // Cancelling leaves the tree without a fetch; the flag records that the dialog did open, which
    // is checked after the start.
    vostrel::test::OnNextModal([&](wxDialog& dlg) {
        asked = true;
        Cancel(dlg);
    });
    Start(args);
    EXPECT_TRUE(app->IsLoggedOn());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->GetTitle(), "Tavo - Client");
    EXPECT_TRUE(asked) << "the Retrieve dialog opens at the start";
    // The view's commands must be usable even though the dialog was cancelled.
    EXPECT_TRUE(View()->CommandsEnabled());
    EXPECT_TRUE(messages->shown.empty());
}
