#pragma once
// CTestPathView: the upper pane of the Test tab. It draws, from left to right, the path a test run
// takes: source testing data, the source business objects (an arrow), the map, the destination
// business objects (the same arrow) and destination testing data, with the open map's name under
// the map and the types of its source and destination business objects, one per line, above the
// arrows. The pictures stay centred when the pane is resized; the background is white. The
// pictures take no input: the view has no commands.
//
// The shell creates the view in the Test tab's upper pane and keeps it for the program's life; the
// pane owns the view's window. The view keeps no model data: it reads the open map on hints 3, 6
// and 8. UI thread only; without an open map the titles are left as they were.

#include <type_traits>  // before wx/weakref.h, which uses it without including it

#include <wx/bitmap.h>
#include <wx/docview.h>
#include <wx/panel.h>
#include <wx/weakref.h>

class CKorvathDoc;
class wxStaticBitmap;
class wxStaticText;

class CTestPathView : public wxView {
public:
    // Window ids of the pictures and texts.
    enum {
        ID_PICT_SRC = 1031,
        ID_PICT_SOURCE_BO = 1029,
        ID_PICT_MAP = 1033,
        ID_PICT_DEST_BO = 1032,
        ID_PICT_DEST = 1030,
        ID_CAPTION_SRC = 1035,
        ID_TITLE_SOURCE_BO = 1036,
        ID_TITLE_MAP = 1037,
        ID_TITLE_DEST_BO = 1038,
        ID_CAPTION_DEST = 1039,
    };
    // Gap between neighbouring pictures, and between a picture and its text.
    static constexpr int kPictureGap = 10;
    static constexpr int kTitleGap = 5;
    // A map title wider than this hides the two testing-data captions.
    static constexpr int kMaxTitleWidth = 300;

    CTestPathView() = default;

    // The pictures of the path, 32 x 32 on white: 114 source testing data, 115 the business
    // objects' arrow, 116 the map, 121 destination testing data; blank for another id.
    static wxBitmap DrawPicture(int id);

    // Creates the view's window under `parent` (the parent owns it) and attaches the view to
    // `doc`. The titles show their placeholder texts until the first hint 3, 6 or 8.
    wxWindow* Create(wxWindow* parent, CKorvathDoc* doc);
    wxWindow* GetWindow() const { return m_panel.get(); }
    // The picture or text of an id above; null for another id or once the window is gone.
    wxWindow* GetItem(int id) const;

    // --- framework
    void OnDraw(wxDC* dc) override;
    // Hints 3, 6 and 8 update the titles; other hints change nothing.
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // Shows the open map's name and its source and destination types, sizes their texts (the map
    // name one average character per letter wide, the type lists one line per type high) and lays
    // the pane out again. Nothing without an open map.
    void UpdateTitles();
    // Places every picture and text in the window's client area (see the header's picture).
    void LayoutItems();

private:
    // Sets a title's text and the size its layout keeps.
    void SetTitle(wxStaticText* title, const wxString& text, const wxSize& size);

    // The window goes with its parent, which may go first.
    wxWeakRef<wxPanel> m_panel;
    int m_charWidth = 1;
    int m_lineHeight = 1;

    wxDECLARE_DYNAMIC_CLASS(CTestPathView);
};
