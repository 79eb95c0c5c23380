#pragma once
// CDlgCreateMapDoc: the Create Map Document dialog. Collects what the HTML map document shows (one
// map, or the flow of two maps, each with or without comments, and which destination attributes)
// and the HTML file's name; the document writes the files after the dialog ends with "&Save"
// (wxID_OK) or "Save/&View..." (ID_MAPDOC_SAVE_VIEW). The map lists are filled from the server
// each time they drop down, and stay empty while not connected. Lives on the caller's stack for
// one ShowModal; UI thread only.

#include <wx/dialog.h>

class wxBitmapComboBox;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CDlgCreateMapDoc : public wxDialog {
public:
    enum {
        IDD = 196,
        IDC_ATTR_UNLINKED = 1070, IDC_ATTR_LINKED = 1069, IDC_ATTR_ALL = 1071,
        IDC_FILE_NAME = 1072, IDC_BROWSE = 1073, IDC_TWO_MAPS = 1708,
        IDC_SHOW_COMMENT2 = 1712, IDC_SHOW_COMMENT1 = 1714, IDC_MAP1 = 1715,
        IDC_MAP2_LABEL = 1716, IDC_MAP2 = 1718,
    };

    // `map1`, the open map's name (may be empty), is offered as the first map.
    CDlgCreateMapDoc(wxWindow* parent, const wxString& map1);

    int m_nAttrFilter = -1;         // 0 all, 1 linked only, 2 unlinked only
    bool m_bTwoMaps = false;
    wxString m_strMap1, m_strMap2;
    bool m_bShowComment1 = false, m_bShowComment2 = false;
    wxString m_strFileName;

    wxBitmapComboBox* MapList(int which) const { return which == 1 ? m_map1 : m_map2; }
    wxTextCtrl* FileEdit() const { return m_fileEdit; }

    // Empties the list (1 or 2) and fills it with the maps it may offer now: every server map
    // while the other map is not chosen, else the maps the server relates to the other one. The
    // map chosen before stays chosen when it is offered again.
    void FillMapList(int which);
    // "...": the file-save dialog; the chosen path becomes the file name, ending with .htm or
    // .html (".htm" is appended to any other ending, and a file under that name is replaced only
    // when the user agrees; otherwise the file name stays as it was).
    void OnBrowse();
    // "&Save" and "Save/&View...": ends the dialog with `result` once a file name and the maps
    // asked for are chosen; a file name without an extension gets ".htm", and when a file of that
    // name exists the dialog ends only when the user agrees to replace it.
    void OnSave(int result);

private:
    // Reads the controls into the members; with `buttons`, enables the save buttons.
    void UpdateState(bool buttons);
    void OnTwoMaps();

    wxCheckBox* m_twoMaps = nullptr;
    wxBitmapComboBox* m_map1 = nullptr;
    wxBitmapComboBox* m_map2 = nullptr;
    wxCheckBox* m_comment1 = nullptr;
    wxCheckBox* m_comment2 = nullptr;
    wxStaticText* m_map2Label = nullptr;
    wxRadioButton* m_attrs[3] = {};
    wxTextCtrl* m_fileEdit = nullptr;
};
