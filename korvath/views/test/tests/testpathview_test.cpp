// The test path view on a real window over the demo map SalesOrderToInvoice: the map's name and its
// source and destination types in the titles, following hints 3, 6 and 8, the captions hidden
// under a long map name, and the pictures centred and spaced as the pane is resized.
#include <gtest/gtest.h>

#include <wx/stattext.h>

#include "demomapwindowtest.h"
#include "testpathview.h"

using namespace vostrel::test;

namespace {

class TestPathView : public CDemoMapWindowTest {
protected:
    void SetUp() override {
        StartSession(wxSize(900, 200));
        if (HasFatalFailure())
            return;
        m_view = m_doc.AddViewOf<CTestPathView>();
        m_window = m_view->Create(m_frame, &m_doc.doc());
        m_frame->Show();
        WaitUntil([&] { return m_window->GetClientSize().x > 450; });
        OpenDemoMap();
    }

    wxString Text(int id) { return static_cast<wxStaticText*>(m_view->GetItem(id))->GetLabel(); }
    wxRect Rect(int id) { return m_view->GetItem(id)->GetRect(); }
    // Resizes the frame and waits until the pane has taken the width.
    void ResizeTo(int width) {
        m_frame->SetSize(width, 200);
        WaitUntil([&] {
            return m_window->GetSize().x == m_frame->GetClientSize().x &&
                   Rect(CTestPathView::ID_PICT_MAP).GetLeft() ==
                       (m_window->GetClientSize().x - Rect(CTestPathView::ID_PICT_MAP).width) / 2;
        });
    }

    CTestPathView* m_view = nullptr;
    wxWindow* m_window = nullptr;
};

}  // namespace

TEST_F(TestPathView, TheTitlesShowTheMapAndItsSourceAndDestinationTypes) {
    using V = CTestPathView;
    EXPECT_EQ(Text(V::ID_TITLE_MAP), "SalesOrderToInvoice");
    // The temporary business object is not shown.
    EXPECT_EQ(Text(V::ID_TITLE_SOURCE_BO), "SalesOrder\n");
    EXPECT_EQ(Text(V::ID_TITLE_DEST_BO), "Invoice\n");
    const int line = Rect(V::ID_TITLE_SOURCE_BO).height;
    EXPECT_GT(line, 0);
    EXPECT_TRUE(m_view->GetItem(V::ID_CAPTION_SRC)->IsShown());

    // A second source comes with hint 8 on a line of its own, the title two lines high and still
    // ending 5 pixels above its arrow; a map without destinations shows an empty title.
    wxString name;
    ASSERT_TRUE(m_doc->AddBusObj("Customer", 1, name, false));
    m_doc->NotifyViews(NOTIFY_BUSOBJ, HINT_ADDED, name);
    EXPECT_EQ(Text(V::ID_TITLE_SOURCE_BO), "SalesOrder\nCustomer\n");
    EXPECT_EQ(Rect(V::ID_TITLE_SOURCE_BO).height, 2 * line);
    EXPECT_EQ(Rect(V::ID_TITLE_SOURCE_BO).GetBottom() + 1 + V::kTitleGap,
              Rect(V::ID_PICT_SOURCE_BO).y);
    ASSERT_TRUE(m_doc->DeleteBusObjByName("Inv", false));
    m_doc->NotifyViews(NOTIFY_BUSOBJ, HINT_REMOVED, "Inv");
    EXPECT_EQ(Text(V::ID_TITLE_DEST_BO), "");
    EXPECT_EQ(Rect(V::ID_TITLE_DEST_BO).height, 0);

    // Other hints change nothing.
    m_doc->m_mapProps.m_strMapName = "Renamed";
    m_doc->NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, "Inv.Amount");
    EXPECT_EQ(Text(V::ID_TITLE_MAP), "SalesOrderToInvoice");
}

TEST_F(TestPathView, ALongMapNameHidesTheTestingDataCaptions) {
    using V = CTestPathView;
    const int charWidth = m_window->GetCharWidth();
    const int longest = V::kMaxTitleWidth / charWidth;
    struct Case { int length; bool shown; };
    for (const Case& c : {Case{longest + 1, false}, Case{longest, true}}) {
        m_doc->RenameMapDocument(wxString('M', c.length));
        EXPECT_EQ(Text(V::ID_TITLE_MAP).length(), static_cast<size_t>(c.length));
        // As wide as the Part's average characters make it, or as the name is when wider.
        const int extent = m_view->GetItem(V::ID_TITLE_MAP)->GetTextExtent(Text(V::ID_TITLE_MAP)).x;
        EXPECT_EQ(Rect(V::ID_TITLE_MAP).width, std::max(charWidth * c.length, extent));
        for (int id : {+V::ID_CAPTION_SRC, +V::ID_CAPTION_DEST})
            EXPECT_EQ(m_view->GetItem(id)->IsShown(), c.shown) << c.length << " " << id;
    }
}

TEST_F(TestPathView, ResizingKeepsTheMapCentredAndThePicturesTenPixelsApart) {
    using V = CTestPathView;
    for (int width : {500, 1100, 700}) {
        ResizeTo(width);
        const wxSize client = m_window->GetClientSize();
        const wxRect map = Rect(V::ID_PICT_MAP);
        EXPECT_EQ(map.y, (client.y - map.height) / 2) << width;
        // Left to right, each picture 10 pixels after the one before, all centred vertically.
        const int order[] = {V::ID_PICT_SRC, V::ID_PICT_SOURCE_BO, V::ID_PICT_MAP,
                             V::ID_PICT_DEST_BO, V::ID_PICT_DEST};
        for (size_t i = 1; i < std::size(order); ++i) {
            EXPECT_EQ(Rect(order[i]).x, Rect(order[i - 1]).GetRight() + 1 + V::kPictureGap)
                << width << " " << order[i];
            EXPECT_EQ(Rect(order[i]).y, (client.y - Rect(order[i]).height) / 2);
        }
        // The map's name centred 5 pixels under the map, the captions under their pictures.
        struct Below { int text; int picture; };
        for (const Below& b : {Below{V::ID_TITLE_MAP, V::ID_PICT_MAP},
                               Below{V::ID_CAPTION_SRC, V::ID_PICT_SRC},
                               Below{V::ID_CAPTION_DEST, V::ID_PICT_DEST}}) {
            const wxRect text = Rect(b.text), picture = Rect(b.picture);
            EXPECT_EQ(text.y, picture.GetBottom() + 1 + V::kTitleGap) << b.text;
            EXPECT_LE(std::abs((text.x + text.width / 2) - (picture.x + picture.width / 2)), 1)
                << b.text;
        }
    }
}

// The three captions under the pictures (the testing data's and the map's name) are whole and
// apart from each other whatever the map's name, at any width of the pane that holds the path.
TEST_F(TestPathView, TheCaptionsUnderThePicturesAreWholeAndApart) {
    using V = CTestPathView;
    const int longest = V::kMaxTitleWidth / m_window->GetCharWidth();
    for (const wxString& name : {wxString("SalesOrderToInvoice"), wxString("M"),
                                 wxString("SalesOrderToDestinationInvoices"),
                                 wxString('W', longest), wxString('i', longest),
                                 wxString('M', longest + 1)}) {
        m_doc->RenameMapDocument(name);
        for (int width : {900, 1200}) {
            ResizeTo(width);
            SCOPED_TRACE(name + wxString::Format(" at %d", width));
            std::vector<wxRect> shown;
            for (int id : {+V::ID_CAPTION_SRC, +V::ID_TITLE_MAP, +V::ID_CAPTION_DEST}) {
                wxWindow* caption = m_view->GetItem(id);
                if (!caption->IsShown())
                    continue;
                const wxString text = Text(id);
                EXPECT_GE(caption->GetSize().x, caption->GetTextExtent(text).x) << text;
                shown.push_back(Rect(id));
            }
            EXPECT_EQ(shown.size(), name.length() <= size_t(longest) ? 3u : 1u);
            for (size_t i = 1; i < shown.size(); ++i)
                EXPECT_LT(shown[i - 1].GetRight(), shown[i].x) << i;
        }
    }
}
