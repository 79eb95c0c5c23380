#pragma once
// CDlgLoadBO: the modal dialog "Participant". It shows the business object of one participant
// attribute by attribute and works on a copy of it: values are edited in place (a key value of a
// stored participant only in find mode), loaded from a business-object file and written to one.
// The file text goes through the server's conversion both ways; a file is written through a
// temporary file and a rename, so a rejected conversion or a failed write leaves the user's file
// as it was. Lives on the opener's stack for one use; the opener takes the edited copy after OK.
// UI thread only.

#include <memory>
#include <vector>

#include <wx/dialog.h>

class BusinessObject;
class CJDParticipant;
class CJDServer;
class wxDataViewEvent;
class wxDataViewListCtrl;
class wxTextCtrl;

class CDlgLoadBO : public wxDialog {
public:
    enum { IDC_NAME = 1010, IDC_ATTRIBUTES = 1014 };

    CDlgLoadBO(wxWindow* parent, CJDServer* server, bool findMode);
    ~CDlgLoadBO() override;

    // The participant whose object is shown; the copy is made and the list filled here.
    void SetParticipant(CJDParticipant* participant);
    // The edited copy; it stays the dialog's.
    BusinessObject* EditedCopy() const { return m_copy.get(); }
    // The attribute names of the selected rows, in row order: what a find compares.
    wxArrayString SelectedNames() const;

    // Whether the Value of a row may be edited, and editing it as the in-place editor does
    // (false, with a message for a value of the wrong type).
    bool CanEditRow(int row) const;
    bool EditRow(int row, const wxString& text);
    // Loads attribute values from the business-object file at `path` into the copy; false after
    // a message.
    bool LoadFile(const wxString& path);
    // Writes the copy to `path` as a business-object file; false after a message.
    bool SaveFile(const wxString& path);

    wxDataViewListCtrl* Attributes() const { return m_list; }

private:
    struct SRow {
        wxString path;
        bool key = false;
    };
    void FillList();
    void OnLoad();
    void OnSave();
    void OnStartEditing(wxDataViewEvent& event);
    void OnValueChanged(wxDataViewEvent& event);
    void Inform(const wxString& text);

    CJDServer* m_server;
    bool m_findMode;
    CJDParticipant* m_participant = nullptr;
    std::unique_ptr<BusinessObject> m_copy;
    std::vector<SRow> m_rows;
    wxTextCtrl* m_name;
    wxDataViewListCtrl* m_list;
    bool m_filling = false;
};
