/*
 * Builds a three-page wizard that gathers the names of source and destination business objects and
 * a map name, and hands them back as one result. Both list pages are one class told apart by a
 * flag; each fills its list from the server session while it is constructed and copies its marked
 * rows into m_boNames when the user moves forward. The name page checks its text before it lets
 * the wizard finish. RunNewMapWizardDialog runs the wizard modally and reads the pages' public
 * members while the wizard object still lives, so pages and caller share nothing else.
 */
#include "newmapwizard.h"

#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "mapdialogs.h"
#include "mapname.h"
#include "shellsession.h"
#include "shellstrings.h"

namespace {

// The page header: title in bold and the subtitle below it.
void AddHeader(wxWindow* page, wxSizer* sizer, int titleId, int subtitleId) {
    auto* title = new wxStaticText(page, wxID_ANY, ShellString(titleId));
    title->SetFont(title->GetFont().Bold());
    // The toolkit sizes the label of a page that is not shown yet in the font it had before, so
    // the title asks for the room of its text in the bold font itself.
    title->SetMinSize(title->GetTextExtent(title->GetLabel()));
    sizer->Add(title, 0, wxBOTTOM, 4);
    sizer->Add(new wxStaticText(page, wxID_ANY, ShellString(subtitleId)), 0, wxBOTTOM, 10);
}

// Draws a business object's box of the watermark: a caption bar and `rows` attribute rows.
void DrawWatermarkBox(wxDC& dc, const wxRect& box, int rows) {
    dc.SetPen(wxPen(wxColour(20, 40, 90)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(box);
    dc.SetBrush(wxBrush(wxColour(40, 80, 160)));
    dc.DrawRectangle(box.x, box.y, box.width, 12);
    dc.SetPen(wxPen(wxColour(170, 180, 200)));
    for (int r = 0; r < rows; ++r) {
        // Rows start 20 pixels below the top, clear of the 12-pixel caption, and odd rows end 12
        // pixels sooner. The source box (x 12, width 56) gets lines from x 18 to 62 and to 50 in
        // turn.
        const int y = box.y + 20 + r * 10;
        dc.DrawLine(box.x + 6, y, box.x + box.width - 6 - (r % 2) * 12, y);
    }
}

}  // namespace

wxBitmap NewMapWizardWatermark() {
    const wxSize size(WIZARD_WATERMARK_WIDTH, WIZARD_WATERMARK_HEIGHT);
    wxBitmap picture(size);
    wxMemoryDC dc(picture);
    // A deep blue that lightens towards the bottom.
    dc.GradientFillLinear(wxRect(size), wxColour(10, 36, 106), wxColour(80, 140, 210), wxSOUTH);
    // A map: a source object on the left, a destination object on the right, and the flows that
    // carry its attributes across.
    const wxRect source(12, 64, 56, 62), dest(100, 150, 52, 72);
    DrawWatermarkBox(dc, source, 4);
    DrawWatermarkBox(dc, dest, 5);
    dc.SetPen(wxPen(wxColour(255, 214, 60), 2));
    dc.SetBrush(wxBrush(wxColour(255, 214, 60)));
    // These heights repeat the row formula of DrawWatermarkBox and must follow the boxes when
    // those move: 84, 94 and 114 are rows 0, 1 and 3 of the source at y 64; 170, 190 and 200 are
    // rows 0, 2 and 3 of the destination at y 150.
    const int from[] = {84, 94, 114}, to[] = {170, 190, 200};
    for (int i = 0; i < 3; ++i) {
        const wxPoint start(source.GetRight() + 1, from[i]), end(dest.x - 1, to[i]);
        // The line stops 5 pixels before the tip, inside the 7-pixel head, so its blunt end is
        // covered. With the tip at x 99 it ends at 94 and the head begins at 92.
        dc.DrawLine(start, wxPoint(end.x - 5, end.y));
        const wxPoint head[] = {end, wxPoint(end.x - 7, end.y - 4), wxPoint(end.x - 7, end.y + 4)};
        dc.DrawPolygon(3, head);
    }
    // A new map's spark at the top.
    dc.SetPen(wxPen(wxColour(255, 255, 255), 2));
    const wxPoint spark(126, 40);
    // Each ray is drawn to both sides of the centre, so four offsets give eight points; the first
    // runs from y 28 to 52.
    for (const wxPoint& ray : {wxPoint(0, 12), wxPoint(12, 0), wxPoint(8, 8), wxPoint(8, -8)}) {
        dc.DrawLine(spark - ray, spark + ray);
    }
    // The bitmap has to leave the device context before it is handed out, as a selected bitmap
    // must not be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return picture;
}

// --- business-object pages

CPPNewMapBo::CPPNewMapBo(wxWizard* parent, bool source)
    : wxWizardPageSimple(parent), m_bSource(source) {
    SetName(source ? "SourcePage" : "DestinationPage");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddHeader(this, sizer, source ? IDS_SOURCE_TITLE : IDS_DEST_TITLE,
              source ? IDS_SOURCE_SUBTITLE : IDS_DEST_SUBTITLE);

    m_list = new wxDataViewListCtrl(this, IDC_BO_LIST, wxDefaultPosition, wxSize(420, 260),
                                    wxDV_SINGLE | wxDV_ROW_LINES);
    // The find box takes the list's pointer, so the list is created first; the sizer below still
    // places the box above it.
    m_findBox = new CListFindBox(
        this, m_list, [this] { return GetRowCount(); }, [this](int row) { return GetRowName(row); },
        [this](int row) {
            // Every row loses its selection before the hit is selected.
            m_list->UnselectAll();
            SelectRow(row);
        },
        IDC_FIND_EDIT);
    // The column order is fixed: IsMarked and ToggleMark use column 0, GetRowName uses column 1,
    // and each appended row must carry its values in this order.
    m_list->AppendToggleColumn("Use", wxDATAVIEW_CELL_ACTIVATABLE, 50, wxALIGN_CENTER);
    m_list->AppendTextColumn("Business Object", wxDATAVIEW_CELL_INERT, 360);
    sizer->Add(m_findBox, 0, wxEXPAND | wxBOTTOM, 6);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);

    wxArrayString names;
    // Without an open session the call shows its message and leaves `names` empty, and the page is
    // still built with an empty list.
    shellsession::GetBusObjNames(names, false);
    for (const wxString& name : names) {
        wxVector<wxVariant> row;
        row.push_back(wxVariant(false));
        row.push_back(wxVariant(name));
        m_list->AppendItem(row);
    }

    // A double-click (or Enter) on a row marks or unmarks it; a click on the box toggles it
    // through the list's own toggle.
    m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& e) {
        int row = m_list->ItemToRow(e.GetItem());
        // Column 0 is left to the list, since a flip here as well would take back the one it makes
        // itself. An event without a column counts as one for the row.
        if (row < 0 || (e.GetDataViewColumn() && e.GetDataViewColumn()->GetModelColumn() == 0))
            return;
        SelectRow(row);
        ToggleMark(row);
    });
    m_list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& e) {
        e.Skip();
        int row = m_list->GetSelectedRow();
        // A cleared selection, as the find box causes before it selects a hit, keeps the last
        // current row.
        if (row != wxNOT_FOUND)
            m_nCurrentRow = row;
    });
    Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& e) {
        e.Skip();
        // Going back collects nothing; the names are taken afresh at the next move forward.
        if (e.GetDirection())
            CollectNames();
    });
}

int CPPNewMapBo::GetRowCount() const {
    return static_cast<int>(m_list->GetItemCount());
}

wxString CPPNewMapBo::GetRowName(int row) const {
    return m_list->GetTextValue(row, 1);
}

bool CPPNewMapBo::IsMarked(int row) const {
    return m_list->GetToggleValue(row, 0);
}

void CPPNewMapBo::ToggleMark(int row) {
    if (row >= 0 && row < GetRowCount())
        m_list->SetToggleValue(!IsMarked(row), row, 0);
}

void CPPNewMapBo::SelectRow(int row) {
    if (row < 0 || row >= GetRowCount())
        return;
    m_list->SelectRow(row);
    m_list->EnsureVisible(m_list->RowToItem(row));
    m_list->SetCurrentItem(m_list->RowToItem(row));
    // Set here directly, so the current row does not depend on a selection event for a change made
    // by code.
    m_nCurrentRow = row;
}

void CPPNewMapBo::CollectNames() {
    // Cleared first, because the user can pass this page several times and names would otherwise
    // pile up.
    m_boNames.clear();
    for (int row = 0; row < GetRowCount(); ++row)
        if (IsMarked(row))
            m_boNames.push_back(GetRowName(row));
}

// --- name page

CPPNewMapName::CPPNewMapName(wxWizard* parent) : wxWizardPageSimple(parent) {
    SetName("NamePage");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    AddHeader(this, sizer, IDS_NAME_TITLE, IDS_NAME_SUBTITLE);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_name = new wxTextCtrl(this, IDC_MAP_NAME);
    row->Add(m_name, 1);
    sizer->Add(row, 0, wxEXPAND);
    SetSizer(sizer);

    Bind(wxEVT_WIZARD_PAGE_CHANGING, [this](wxWizardEvent& e) {
        // Finish arrives as a forward page change too, so the veto keeps the wizard open; Back is
        // let through unchecked.
        if (e.GetDirection() && !CheckFinish())
            e.Veto();
        else
            e.Skip();
    });
}

bool CPPNewMapName::CheckFinish() {
    m_strMapName = m_name->GetValue();
    if (m_strMapName.empty())
        return true;
    if (!ValidateMapNameReport(m_strMapName, this))
        return false;
    // The server is asked only about a name that passed the rule, and the question appears only
    // for a map it has. Without a session the answer is false, after its message, and the name
    // passes.
    if (shellsession::IsMapOnServer(m_strMapName) &&
        ShellMessageBoxFormat(IDS_USE_EXISTING_MAP, m_strMapName, wxYES_NO | wxICON_EXCLAMATION,
                              this) != wxYES)
        return false;
    return true;
}

// --- the wizard

CPSNewMapWizard::CPSNewMapWizard(wxWindow* parent)
    : wxWizard(parent, wxID_ANY, ShellString(IDS_NEW_MAP_WIZARD), NewMapWizardWatermark()) {
    m_pSourcePage = new CPPNewMapBo(this, true);
    m_pDestPage = new CPPNewMapBo(this, false);
    m_pNamePage = new CPPNewMapName(this);
    wxWizardPageSimple::Chain(m_pSourcePage, m_pDestPage);
    wxWizardPageSimple::Chain(m_pDestPage, m_pNamePage);
    // Adding the first page is enough for the wizard to fit its page area to the pages chained
    // behind it.
    GetPageAreaSizer()->Add(m_pSourcePage);
}

int CPSNewMapWizard::DoModal() {
    return RunWizard(m_pSourcePage) ? static_cast<int>(ID_WIZFINISH) : static_cast<int>(wxID_CANCEL);
}

CNewMapWizardResult RunNewMapWizardDialog(wxWindow* parent) {
    CPSNewMapWizard wizard(parent);
    CNewMapWizardResult result;
    result.m_nResult = wizard.DoModal();
    // After a cancel the lists stay empty even when a page had already collected names.
    if (result.m_nResult == ID_WIZFINISH) {
        result.m_strMapName = wizard.m_pNamePage->m_strMapName;
        result.m_sources = wizard.m_pSourcePage->m_boNames;
        result.m_destinations = wizard.m_pDestPage->m_boNames;
    }
    return result;
}
