#pragma once
// The preferences sheet "User configuration options" with the pages General, Format and
// Columns. Every opening starts from the stored preferences; OK writes the pages into the
// CConfig, Cancel leaves it as stored.

#include <array>
#include <vector>

#include <wx/panel.h>
#include <wx/propdlg.h>

#include "config.h"

class wxCheckBox;
class wxListBox;
class wxRadioButton;
class wxColourPickerCtrl;
class wxColourPickerEvent;

// General: what opening a file does while records are shown.
class CGeneralPage : public wxPanel {
public:
    enum { ID_ASK = 1004, ID_ADD = 1005, ID_REPLACE = 1007 };
    CGeneralPage(wxWindow* parent, CConfig& config);
    void Apply();
private:
    CConfig& m_config;
    wxRadioButton* m_radio[3];
};

// A sample of a message kind: its background, text colour and font.
class CSampleBox : public wxWindow {
public:
    CSampleBox(wxWindow* parent, wxWindowID id, const wxString& text);
    void SetLook(const wxColour& bk, const wxColour& fg, const wxFont& font);
    wxColour GetBk() const { return m_bk; }
private:
    void OnPaint(wxPaintEvent& e);
    wxString m_text;
    wxColour m_bk, m_fg;
    wxFont m_font;
};

// Format: background, font and text colour per message kind, and message wrapping.
class CFormatPage : public wxPanel {
public:
    enum { ID_SAMPLE = 1029, ID_COLOR = 1035, ID_FONT = 1044, ID_WRAP = 1050 };
    CFormatPage(wxWindow* parent, CConfig& config);
    void Apply();
    // Sets a kind's background as the colour picker does.
    void SetBackground(int kind, const wxColour& colour);
    // Sets a kind's font and text colour as the font dialog does.
    void SetFontAndColour(int kind, const SLogFont& font, const wxColour& colour);
    CSampleBox* GetSample(int kind) const { return m_samples[kind]; }
private:
    void Refresh(int kind);
    void OnFont(int kind);
    CConfig& m_config;
    std::array<wxColour, KIND_COUNT> m_bk, m_fg;
    std::array<SLogFont, KIND_COUNT> m_fonts;
    std::array<CSampleBox*, KIND_COUNT> m_samples{};
    std::array<wxColourPickerCtrl*, KIND_COUNT> m_pickers{};
    wxCheckBox* m_wrap;
};

// Columns: which columns are visible and in which order.
class CColumnsPage : public wxPanel {
public:
    enum { ID_AVAILABLE = 1006, ID_VISIBLE = 1007, ID_ADD = 1008, ID_REMOVE = 1009,
           ID_UP = 1010, ID_DOWN = 1011, ID_AUTOHIDE = 1028 };
    CColumnsPage(wxWindow* parent, CConfig& config);
    void Apply();
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    wxListBox* GetAvailable() const { return m_available; }
    wxListBox* GetVisible() const { return m_visible; }
private:
    CConfig& m_config;
    wxListBox* m_available;
    wxListBox* m_visible;
    wxCheckBox* m_autoHide;
};

class CConfigSheet : public wxPropertySheetDialog {
public:
    // Loads `config` from the stored preferences and shows them.
    CConfigSheet(wxWindow* parent, CConfig& config);
    CGeneralPage* GetGeneralPage() const { return m_general; }
    CFormatPage* GetFormatPage() const { return m_format; }
    CColumnsPage* GetColumnsPage() const { return m_columns; }

    // Runs the sheet: OK writes the pages into `config` and saves it (true); Cancel reloads
    // `config` from the stored preferences (false).
    static bool Run(wxWindow* parent, CConfig& config);

private:
    void OnOK(wxCommandEvent& e);
    CConfig& m_config;
    CGeneralPage* m_general;
    CFormatPage* m_format;
    CColumnsPage* m_columns;
};
