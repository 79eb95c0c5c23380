#pragma once
// CFrmCode: the free-floating window in which the code and the comment of one piece of the map
// are edited: a comment pane (CVwComment) over a code pane (CVwCode) in a splitter, its own menu
// and a status bar that shows the caret's line. It keeps no copy of the model's text: it loads
// from the map when it opens and writes back when the user saves. COperationFrame (a rule) and
// CBusObjFrame (a verb-code entry) say where the text lives. The document opens the frames through
// the shell and keeps them in its code-frame registry; the window system owns them, and a frame
// leaves the registry when it is destroyed. UI thread only.

#include <memory>

#include <wx/fdrepdlg.h>
#include <wx/frame.h>
#include <wx/textentry.h>

#include <menutable.h>

#include "shellservices.h"

class wxSplitterWindow;
class CKorvathDoc;
class CVwCode;
class CVwComment;

class CFrmCode : public wxFrame, public CCodeFrame {
public:
    // The texts of the delimiter check's Output lines, "%1" standing for the key: the heading,
    // and the closing line for balanced and for unbalanced code.
    struct SDelimiterTexts {
        wxString m_strHeading, m_strBalanced, m_strUnbalanced;
    };

    // Creates the window, hidden, with `parent` (the main window, may be null) as its parent,
    // editing `key`. After a save the views are told of a change of kind `notifyKind`
    // (NOTIFY_OPERATION, NOTIFY_VERBCODE).
    CFrmCode(wxWindow* parent, const wxString& key, int notifyKind,
             const SDelimiterTexts& delimiterTexts);
    ~CFrmCode() override;

    // --- CCodeFrame
    wxString GetKey() const override { return m_strKey; }
    // Takes the geometry source's window rectangle and splitter position when there is one.
    void LoadCode(CCodeFrame* geometrySource) override;
    void SetTabSize(int size) override;
    void SetFrameSize(int width, int height) override;
    void CentreFrame() override;
    void ShowFrame() override;
    void ActivateFrame() override;
    void FocusFrame() override;
    void DestroyFrame() override;
    bool IsModified() const override;
    // Asks about the modified panes (strings 860, 768, 767) and saves on Yes; when anything was
    // written the map is marked modified and its views are told. False when the user cancelled.
    bool QuerySave() override;

    // Asks to save when `prompt` is set (Cancel changes nothing), then edits `key` instead.
    void SetKey(const wxString& key, bool prompt);
    // Writes the modified panes into the map, asking first when `prompt` is set (else as on Yes).
    // `cancelled` tells whether the user cancelled. True when anything was written.
    bool SaveChanges(bool& cancelled, bool prompt);

    CVwCode* GetCodeView() const { return m_code; }
    CVwComment* GetCommentView() const { return m_comment; }
    wxSplitterWindow* GetSplitter() const { return m_splitter; }
    // The id that a command's menu item carries in this frame's menus.
    static int MenuIdOf(int command) { return CMenuTable::MenuIdOf(command); }

protected:
    // The key's text into the panes (both then unmodified) and the title; false, panes
    // untouched, when the map holds nothing for the key.
    virtual bool LoadFromModel() = 0;
    // Write the pane's text into the map; true when written.
    virtual bool SaveCode() = 0;
    virtual bool SaveComment() = 0;

    // The map's document, null when no map is open.
    static CKorvathDoc* OpenDoc();

private:
    void CreateMenus();
    void MarkMapChanged();
    void Unregister();
    void OnClose(wxCloseEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    // Format > Font: the font of the active pane, chosen in the toolkit's font dialog.
    void ChooseFont();
    // Del: removes the selection, or the character after the caret ("\r\n" as one).
    static void DeleteAtCaret(wxTextEntryBase& pane);
    // Shows Caps Lock and Num Lock in the status bar.
    void OnIdle(wxIdleEvent& event);
    // The code pane's update notice: the caret's line goes to the status bar afterwards, not
    // inside the notice, which the pane sends while it paints (a status bar painted there would
    // draw inside the pane's drawing).
    void OnCodeUpdated(wxEvent& event);
    // Shows the caret's line in the status bar.
    void ShowCaretLine();
    bool TryBefore(wxEvent& event) override;
    // Whether the comment pane is the active pane: it had the focus last, or was right-clicked;
    // the code pane is the active pane otherwise.
    bool IsCommentActive() const;
    // The pane that the editing commands act on: the comment pane while it has the focus, else
    // the code pane.
    wxTextEntryBase& ActivePane() const;
    void CheckDelimiters();
    void CompileNode();
    // Printing of the code pane, with settings shared by the code windows.
    void PrintCode();
    void PreviewCode();
    void SetUpPrinting();
    // Find and Replace in the code pane, through one modeless dialog at a time.
    void ShowFindDialog(bool replace);
    void OnFind(wxFindDialogEvent& event);

    wxString m_strKey;
    const int m_nNotifyKind;
    const SDelimiterTexts m_delimiterTexts;
    CMenuTable m_menus;
    std::unique_ptr<wxMenu> m_contextMenu;  // the code pane's
    std::unique_ptr<wxMenu> m_commentMenu;  // the comment pane's
    wxFindReplaceData m_findData{wxFR_DOWN};
    wxFindReplaceDialog* m_findDialog = nullptr;
    wxSplitterWindow* m_splitter = nullptr;
    CVwComment* m_comment = nullptr;
    CVwCode* m_code = nullptr;
    bool m_bUnregistered = false;
    bool m_bCommentActive = false;
    bool m_bCaretLineDue = false;  // ShowCaretLine is queued
};
