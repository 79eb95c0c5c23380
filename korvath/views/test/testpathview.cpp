/*
 * Builds the pane from ordinary child controls and positions them by hand, without a sizer. Create
 * makes the controls once, with bitmaps drawn in code, and attaches the document; after that a
 * model hint leads through OnUpdate to UpdateTitles, while a resize goes straight to LayoutItems.
 * The controls themselves hold the layout state: UpdateTitles sets labels, sizes and caption
 * visibility, and LayoutItems reads these back to work out positions, so they have to be settled
 * before a layout. Items are looked up by window id through the weak panel reference, so title and
 * layout calls do nothing once the panel is gone.
 */
#include "testpathview.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "korvathdoc.h"
#include "maphint.h"

wxIMPLEMENT_DYNAMIC_CLASS(CTestPathView, wxView);

wxBitmap CTestPathView::DrawPicture(int id) {
    wxBitmap bitmap(32, 32, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    switch (id) {
    case 114:
    case 121: {
        // A sheet of data rows; the source's in green, the destination's in blue.
        dc.SetBrush(wxBrush(id == 114 ? wxColour(0, 128, 0) : wxColour(0, 0, 160)));
        dc.DrawRectangle(5, 2, 22, 28);
        // The black outline is already drawn, so the pen can turn white for the five row lines at
        // y = 8, 12, 16, 20 and 24.
        dc.SetPen(*wxWHITE_PEN);
        for (int y = 8; y <= 24; y += 4)
            dc.DrawLine(8, y, 24, y);
        break;
    }
    case 115: {
        const wxPoint arrow[] = {{2, 11}, {18, 11}, {18, 4}, {30, 16}, {18, 28}, {18, 21}, {2, 21}};
        dc.SetBrush(wxBrush(wxColour(255, 255, 224)));
        dc.DrawPolygon(WXSIZEOF(arrow), arrow);
        break;
    }
    case 116:
        // Two linked boxes, as the map's image in the lists.
        dc.SetBrush(wxBrush(wxColour(204, 0, 0)));
        dc.DrawRectangle(2, 3, 13, 10);
        dc.DrawRectangle(17, 19, 13, 10);
        // The link starts just below the first box, whose last row is y = 12, and turns at y = 24
        // to meet the second box's left edge at x = 17.
        dc.DrawLine(8, 13, 8, 24);
        dc.DrawLine(8, 24, 17, 24);
        break;
    default:
        break;
    }
    // The bitmap must leave the device context before it is used elsewhere, so it is deselected
    // before the return.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

namespace {

// Centres a size on a point's x.
int CentredOn(const wxRect& r, int width) {
    // A width larger than the rectangle's hangs over equally on both sides: x 100, width 32 and a
    // text of 80 give 100 - 24 = 76.
    return r.x + (r.width - width) / 2;
}

}  // namespace

wxWindow* CTestPathView::Create(wxWindow* parent, CKorvathDoc* doc) {
    m_panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    m_panel->SetName("CTestPathView");
    m_panel->SetBackgroundColour(*wxWHITE);
    m_panel->SetFont(wxFont(wxFontInfo(8)));

    struct Picture { int id; int bitmap; };
    for (const Picture& p : {Picture{ID_PICT_SRC, 114}, Picture{ID_PICT_SOURCE_BO, 115},
                             Picture{ID_PICT_MAP, 116}, Picture{ID_PICT_DEST_BO, 115},
                             Picture{ID_PICT_DEST, 121}}) {
        auto* picture = new wxStaticBitmap(m_panel, p.id, DrawPicture(p.bitmap));
        picture->SetSize(picture->GetBestSize());
    }
    struct Text { int id; const char* text; };
    for (const Text& t : {Text{ID_CAPTION_SRC, "Source Testing Data"},
                          Text{ID_TITLE_SOURCE_BO, "Source Bo Title"},
                          Text{ID_TITLE_MAP, "Map Title"},
                          Text{ID_TITLE_DEST_BO, "Dest Bo Title"},
                          Text{ID_CAPTION_DEST, "Destination Testing Data"}}) {
        // Without auto-resizing a new label leaves the control's size alone, so the size given in
        // SetTitle is the one LayoutItems reads.
        auto* text = new wxStaticText(m_panel, t.id, t.text, wxDefaultPosition, wxDefaultSize,
                                      wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        text->SetBackgroundColour(*wxWHITE);
        text->SetSize(text->GetBestSize());
    }
    m_charWidth = std::max(1, m_panel->GetCharWidth());
    m_lineHeight = m_panel->GetCharHeight() + 1;

    m_panel->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        LayoutItems();
    });
    SetDocument(doc);
    LayoutItems();
    return m_panel.get();
}

wxWindow* CTestPathView::GetItem(int id) const {
    return m_panel ? m_panel->FindWindow(id) : nullptr;
}

// wxView requires this override; the child controls paint themselves, so nothing is left to draw
// here.
void CTestPathView::OnDraw(wxDC*) {}

void CTestPathView::OnUpdate(wxView* /*sender*/, wxObject* hint) {
    switch (CUpdateHint::HintOf(hint)) {
    case HINT_MAP_LOADED:
    case HINT_BUSOBJS_RENAMED:
    case HINT_BUSOBJ:
        UpdateTitles();
        break;
    default:
        break;
    }
}

void CTestPathView::SetTitle(wxStaticText* title, const wxString& text, const wxSize& size) {
    if (!title)
        return;
    // SetLabelText shows an ampersand in a name literally, where SetLabel would take it as a
    // mnemonic.
    title->SetLabelText(text);
    title->SetSize(size);
}

void CTestPathView::UpdateTitles() {
    CKorvathDoc* doc = dynamic_cast<CKorvathDoc*>(GetDocument());
    if (!m_panel || !doc || !doc->m_bMapOpen)
        return;
    wxString sources, destinations;
    // Each type ends in a newline, so counting newlines below gives the number of lines. An object
    // of neither class is left out.
    for (const auto& obj : doc->m_busObjs) {
        if (dynamic_cast<const CBusObjIn*>(obj.get()))
            sources += obj->m_strBOType + "\n";
        else if (dynamic_cast<const CBusObjOut*>(obj.get()))
            destinations += obj->m_strBOType + "\n";
    }
    const wxString& name = doc->m_mapProps.m_strMapName;
    auto* mapTitle = static_cast<wxStaticText*>(GetItem(ID_TITLE_MAP));
    const int mapWidth = m_charWidth * static_cast<int>(name.length());
    // Never narrower than the name's own extent, so that a name of wide letters shows whole.
    const int shownWidth = mapTitle ? std::max(mapWidth, mapTitle->GetTextExtent(name).x) : 0;
    SetTitle(mapTitle, name, wxSize(shownWidth, mapTitle ? mapTitle->GetSize().y : 0));
    // Visibility follows the estimated width, not the shown one: at 6 pixels a character, 50
    // letters make 300 and keep the captions, 51 make 306 and hide them.
    for (int id : {+ID_CAPTION_SRC, +ID_CAPTION_DEST})
        if (wxWindow* caption = GetItem(id))
            caption->Show(mapWidth <= kMaxTitleWidth);

    auto typesSize = [this](const wxString& text) {
        // The width counts the characters of all lines together: "Order" and "Customer" with their
        // newlines make 15 characters and 2 lines, so 90 x 28 at 6 pixels a character and 14 a
        // line.
        return wxSize(m_charWidth * static_cast<int>(text.length()),
                      m_lineHeight * static_cast<int>(text.Freq('\n')));
    };
    SetTitle(static_cast<wxStaticText*>(GetItem(ID_TITLE_SOURCE_BO)), sources, typesSize(sources));
    SetTitle(static_cast<wxStaticText*>(GetItem(ID_TITLE_DEST_BO)), destinations,
             typesSize(destinations));
    LayoutItems();
}

void CTestPathView::LayoutItems() {
    if (!m_panel)
        return;
    const wxSize client = m_panel->GetClientSize();
    auto rectOf = [this](int id) {
        wxWindow* item = GetItem(id);
        return item ? wxRect(wxPoint(), item->GetSize()) : wxRect();
    };
    auto place = [this](int id, const wxRect& r) {
        if (wxWindow* item = GetItem(id))
            item->SetSize(r);
    };
    auto centreY = [&](wxRect r) {
        r.y = (client.y - r.height) / 2;
        return r;
    };

    // A picture with a caption under it is as wide as its shown caption, its image centred, so
    // that the captions centred under pictures 10 pixels apart never run into each other.
    auto captioned = [&](int picture, int caption) {
        wxWindow* item = GetItem(picture);
        // The best size is the bitmap's own. The current size would not do, as an earlier layout
        // may have widened the control to its caption and it would then never shrink again.
        wxRect r(wxPoint(), item ? item->GetBestSize() : wxSize());
        if (wxWindow* text = GetItem(caption); text && text->IsShown())
            r.width = std::max(r.width, text->GetSize().x);
        return r;
    };
    wxRect map = centreY(captioned(ID_PICT_MAP, ID_TITLE_MAP));
    map.x = (client.x - map.width) / 2;
    // The arrows keep their plain size, so a long type list above them does not push the pictures
    // apart.
    wxRect sourceBo = centreY(rectOf(ID_PICT_SOURCE_BO));
    sourceBo.x = map.x - kPictureGap - sourceBo.width;
    wxRect src = centreY(captioned(ID_PICT_SRC, ID_CAPTION_SRC));
    src.x = sourceBo.x - kPictureGap - src.width;
    wxRect destBo = centreY(rectOf(ID_PICT_DEST_BO));
    // GetRight() is the last pixel inside, hence the 1: a map at x 250 and 100 wide ends at 349,
    // so the arrow starts at 360.
    destBo.x = map.GetRight() + 1 + kPictureGap;
    wxRect dest = centreY(captioned(ID_PICT_DEST, ID_CAPTION_DEST));
    dest.x = destBo.GetRight() + 1 + kPictureGap;
    place(ID_PICT_MAP, map);
    place(ID_PICT_SOURCE_BO, sourceBo);
    place(ID_PICT_SRC, src);
    place(ID_PICT_DEST_BO, destBo);
    place(ID_PICT_DEST, dest);

    // A text below its picture, or above it, centred on it.
    auto below = [&](int id, const wxRect& picture) {
        wxRect r = rectOf(id);
        place(id, wxRect(CentredOn(picture, r.width), picture.GetBottom() + 1 + kTitleGap,
                         r.width, r.height));
    };
    auto above = [&](int id, const wxRect& picture) {
        wxRect r = rectOf(id);
        // The text's bottom edge stays at the gap, so a longer type list grows upwards: a picture
        // at y 84 and a text 28 high give 84 - 5 - 28 = 51.
        place(id, wxRect(CentredOn(picture, r.width), picture.y - kTitleGap - r.height, r.width,
                         r.height));
    };
    below(ID_TITLE_MAP, map);
    below(ID_CAPTION_SRC, src);
    below(ID_CAPTION_DEST, dest);
    above(ID_TITLE_SOURCE_BO, sourceBo);
    above(ID_TITLE_DEST_BO, destBo);
    m_panel->Refresh();
}
