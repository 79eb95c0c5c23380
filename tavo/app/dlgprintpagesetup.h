#pragma once
// CDlgPrintPageSetup: the modal dialog "Print Page Setup". It shows a page-setup record (the
// input record, set by the opener and not owned) in its check boxes, margin choice, margin edits
// and grid choice, and on OK makes a new record from them (the output record, which the opener
// takes); Cancel makes none. Three-state boxes show "ask each time" as their third state. Lives
// on the opener's stack for one use; UI thread only.

#include <memory>

#include <wx/dialog.h>

#include "pagesetuprecord.h"

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

class CDlgPrintPageSetup : public wxDialog {
public:
    enum {
        IDC_COLUMN_HEADERS = 1000,
        IDC_VERTICAL_ONLY = 1004,
        IDC_HORIZONTAL_ONLY = 1005,
        IDC_CANCEL = 1012,
        IDC_OK = 1050,
        IDC_MAXIMUM_AREA = 1052,
        IDC_USE_MARGINS = 1053,
        IDC_RESIZE_COLUMNS = 1055,
        IDC_ADJUST_WIDTHS = 1056,
        IDC_LEFT = 1058,
        IDC_RIGHT = 1059,
        IDC_TOP = 1060,
        IDC_BOTTOM = 1061,
        IDC_HEADER = 1062,
        IDC_FOOTER = 1063,
        IDC_SYNC_PREVIEW = 1064,
        IDC_GRID = 1065,
        IDC_SMALLER_FONT = 1066,
        IDC_CONFIRM_FONT = 1067,
    };
    static constexpr int StateCount = 13;
    // The ids of the check-state array, in its order.
    static const int StateIds[StateCount];

    explicit CDlgPrintPageSetup(wxWindow* parent);

    // Sets the record to show (before ShowModal) and returns the previous one.
    const CPageSetupRecord* SetRecord(const CPageSetupRecord* record);
    // The record made by OK; null unless OK was pressed.
    const CPageSetupRecord* GetNewRecord() const { return m_output.get(); }
    // Takes the record made by OK.
    std::unique_ptr<CPageSetupRecord> TakeNewRecord() { return std::move(m_output); }

    // The check states of the input record, in the order of StateIds.
    virtual void LoadFromRecord(int* states) const;
    // Makes the output record from the controls.
    virtual void SaveToRecord();

    // A margin text read as its leading decimal number; 0 for text that is no number.
    static double ReadMargin(const wxString& text);

    // The control with id `id` of the check-state array, its state as the array holds it.
    int State(int id) const;

    wxTextCtrl* m_margins[4];  // left, right, top, bottom

    bool TransferDataToWindow() override;

private:
    wxWindow* Control(int id) const { return FindWindow(id); }
    void SetState(int id, int state);
    void EnableForResize();
    void EnableForMargins();
    void EnableForGrid(bool untickRadios);
    void OnClick(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    wxRadioButton* m_noGridKind = nullptr;
    const CPageSetupRecord* m_input = nullptr;
    std::unique_ptr<CPageSetupRecord> m_output;
};
