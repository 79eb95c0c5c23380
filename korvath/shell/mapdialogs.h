#pragma once
// The map picker (open one map, or delete several) and the Save Map As dialog over the server's
// maps, and the list find box they share.

#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "listfind.h"
#include "shellsession.h"

// A Find edit with a previous and a next arrow button, searching the rows of a list.
class CListFindBox : public wxPanel {
public:
    enum { IDC_FIND_EDIT = 1001, IDC_FIND_PREV = 1002, IDC_FIND_NEXT = 1003 };
    // `select` shows a hit (selects it as the list wants); `rowText` and `rowCount` give the rows.
    CListFindBox(wxWindow* parent, wxWindow* list, std::function<int()> rowCount,
                 CListFind::RowText rowText, std::function<void(int)> select,
                 int editId = IDC_FIND_EDIT);

    void FindNext();
    void FindPrevious();
    CListFind& Finder() { return m_find; }
    wxTextCtrl* Edit() const { return m_edit; }

private:
    wxWindow* m_list;
    std::function<int()> m_rowCount;
    CListFind::RowText m_rowText;
    std::function<void(int)> m_select;
    CListFind m_find;
    wxTextCtrl* m_edit = nullptr;
};

// Fills a one-column report list with the server's maps (old-format maps with their own image).
void FillMapList(wxListCtrl* list, const std::vector<CShellMapInfo>& maps);

class CDlgMap : public wxDialog {
public:
    enum { IDD = 103, IDC_MAP_LIST = 1004 };
    // `openMode` true: pick one map to open; false: pick maps to delete.
    CDlgMap(bool openMode, wxWindow* parent);

    wxArrayString m_mapNames;  // the chosen names in list order, after OK

    wxListCtrl* List() const { return m_list; }
    CListFindBox* FindBox() const { return m_findBox; }
    void OnOK();

private:
    void SelectHit(int row);
    void FollowSelection();

    bool m_bOpenMode;
    wxListCtrl* m_list = nullptr;
    CListFindBox* m_findBox = nullptr;
};

class CDlgSaveMapAs : public wxDialog {
public:
    enum { IDD = 133, IDC_MAP_LIST = 1004, IDC_MAP_NAME = 1012 };
    explicit CDlgSaveMapAs(wxWindow* parent);
    // Unbinds the list's handlers: the list sends its events while the window tree is destroyed.
    ~CDlgSaveMapAs() override;

    wxString m_strMapName;

    wxListCtrl* List() const { return m_list; }
    wxTextCtrl* NameEdit() const { return m_name; }
    // Checks the name (and asks before replacing a map); ends the dialog with OK when it passes.
    void OnOK();

private:
    void OnNameTyped();
    void OnItemActivated(wxListEvent& event);
    void OnItemFocused(wxListEvent& event);
    void OnItemSelected(wxListEvent& event);

    wxListCtrl* m_list = nullptr;
    wxTextCtrl* m_name = nullptr;
    bool m_bTyping = false;
};
