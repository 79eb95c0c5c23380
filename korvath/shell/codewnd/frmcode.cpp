/*
 * Runs an editing window of a comment pane above a code pane, whose texts a derived class loads
 * from and saves to the map. Menu choices and keys pass TryBefore, which restores the command's
 * identifier, and then OnCommand, which acts on the pane that last had the focus or on the code
 * pane. Saving goes through SaveChanges, and MarkMapChanged follows when something was written.
 * Closing asks first through QuerySave, then takes the frame out of the document's registry before
 * destroying it.
 */
#include "frmcode.h"

#include <iterator>

#include <wx/printdlg.h>
#include <wx/splitter.h>
#include <wx/fontdlg.h>
#include <wx/statusbr.h>

#include "codeprintout.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "maphint.h"
#include "maputils.h"
#include "texteditcommands.h"
#include "unmatcheddelimiters.h"
#include "vwcode.h"
#include "vwcomment.h"

namespace {

// The frame's menu bar.
const SMenuLine kMenuBar[] = {
    {MENU_POPUP, 0, "&File"},
        {MENU_ITEM, ID_CODE_SAVE, "&Save\tCtrl+S"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_FILE_PRINT_SETUP_CMD, "P&rint Setup...\tCtrl+Shift+P"},
        {MENU_ITEM, ID_FILE_PRINT_PREVIEW_CMD, "Print Pre&view"},
        {MENU_ITEM, ID_FILE_PRINT_CMD, "&Print...\tCtrl+P"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_CODE_CLOSE, "&Close\tCtrl+W"},
    {MENU_END},
    {MENU_POPUP, 0, "&Edit"},
        {MENU_ITEM, ID_EDIT_UNDO_CMD, "&Undo\tCtrl+Z"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_EDIT_CUT_CMD, "Cu&t\tCtrl+X"},
        {MENU_ITEM, ID_EDIT_COPY_CMD, "&Copy\tCtrl+C"},
        {MENU_ITEM, ID_EDIT_PASTE_CMD, "&Paste\tCtrl+V"},
        {MENU_ITEM, ID_EDIT_SELECT_ALL_CMD, "&Select All\tCtrl+A"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_EDIT_FIND_CMD, "&Find...\tCtrl+F"},
        {MENU_ITEM, ID_EDIT_REPLACE_CMD, "&Replace...\tCtrl+H"},
        {MENU_ITEM, ID_CODE_GOTO_LINE, "Goto Line ...\tCtrl+G"},
    {MENU_END},
    {MENU_POPUP, 0, "F&ormat"},
        {MENU_ITEM, ID_CODE_FONT, "&Font..."},
        {MENU_ITEM, ID_CODE_TAB_SIZE, "&Tab Size..."},
        {MENU_ITEM, ID_CODE_REFRESH, "Refresh\tF5"},
    {MENU_END},
};

// The code pane's context menu.
const SMenuLine kContextMenu[] = {
    {MENU_POPUP, 0, "_Code_"},
        {MENU_ITEM, ID_EDIT_CUT_CMD, "Cu&t"},
        {MENU_ITEM, ID_EDIT_COPY_CMD, "&Copy"},
        {MENU_ITEM, ID_EDIT_PASTE_CMD, "&Paste"},
        {MENU_ITEM, ID_EDIT_SELECT_ALL_CMD, "&Select All"},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_CODE_EXPRESSION_BUILDER, "&Expression Builder..."},
        {MENU_SEPARATOR},
        {MENU_ITEM, ID_CODE_UNMATCHED_DELIMITERS, "Check for &Unmatched Delimiters"},
        {MENU_ITEM, ID_CODE_COMPILE_NODE, "&Compile Node"},
        {MENU_ITEM, ID_CODE_GOTO_LINE, "&Goto Line ..."},
        {MENU_ITEM, ID_CODE_REFRESH, "&Refresh (F5)"},
    {MENU_END},
};

// The comment pane's context menu: the editing items of the code pane's.
const SMenuLine kCommentMenu[] = {
    {MENU_POPUP, 0, "_Comment_"},
        {MENU_ITEM, ID_EDIT_CUT_CMD, "Cu&t"},
        {MENU_ITEM, ID_EDIT_COPY_CMD, "&Copy"},
        {MENU_ITEM, ID_EDIT_PASTE_CMD, "&Paste"},
        {MENU_ITEM, ID_EDIT_SELECT_ALL_CMD, "&Select All"},
    {MENU_END},
};

// The printer settings of every code window, for the program's run.
wxPrintDialogData& PrintData() {
    // Made at the first use, when the toolkit is already running, and shared by printing, preview
    // and setup.
    static wxPrintDialogData data;
    return data;
}

// The status bar's fields: the caret's line, Caps Lock and Num Lock.
enum { STATUS_LINE = 1, STATUS_CAPS = 2, STATUS_NUM = 3 };

// Heights of the comment and the code pane when the frame opens.
constexpr int kCommentHeight = 36, kCodeMinHeight = 50;

}  // namespace

CFrmCode::CFrmCode(wxWindow* parent, const wxString& key, int notifyKind,
                   const SDelimiterTexts& delimiterTexts)
    : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_strKey(key), m_nNotifyKind(notifyKind), m_delimiterTexts(delimiterTexts) {
    CreateMenus();
    wxStatusBar* status = CreateStatusBar(4);
    // The field for the caret's line is as wide as its text in the status bar's font and 12 pixels
    // more; field 0 takes the width that is left.
    const int lineWidth = status->GetTextExtent(LoadResString(701)).GetWidth() + 12;
    const int widths[4] = {-1, lineWidth, 40, 40};
    status->SetStatusWidths(4, widths);

    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSP_3D | wxSP_LIVE_UPDATE);
    m_comment = new CVwComment(m_splitter);
    m_code = new CVwCode(m_splitter);
    m_splitter->SetMinimumPaneSize(kCommentHeight / 2);
    // With gravity 0 the comment pane keeps its height when the window is resized, and the code
    // pane takes the whole difference.
    m_splitter->SetSashGravity(0.0);
    m_splitter->SplitHorizontally(m_comment, m_code, kCommentHeight);
    m_code->SetMinSize(wxSize(-1, kCodeMinHeight));

    Bind(wxEVT_CLOSE_WINDOW, &CFrmCode::OnClose, this);
    // Bound without an identifier, so every menu command that reaches the frame arrives in
    // OnCommand, which skips the ones it does not know.
    Bind(wxEVT_MENU, &CFrmCode::OnCommand, this);
    Bind(wxEVT_UPDATE_UI, &CFrmCode::OnUpdateCommand, this);
    Bind(wxEVT_IDLE, &CFrmCode::OnIdle, this);
    // Del goes to the panes through the delete command, as the frame's other editing keys do;
    // Alt+F4 closes the window as Ctrl+W does, also where no window manager takes the key.
    const wxAcceleratorEntry keys[] = {
        {wxACCEL_NORMAL, WXK_DELETE, m_menus.MenuId(ID_EDIT_DELETE_SELECTION)},
        {wxACCEL_ALT, WXK_F4, m_menus.MenuId(ID_CODE_CLOSE)},
    };
    // The keys carry the identifiers of m_menus, as the menu items do, so TryBefore turns them
    // into the same commands.
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
    m_code->Bind(wxEVT_CONTEXT_MENU, &CFrmCode::OnContextMenu, this);
    m_comment->Bind(wxEVT_CONTEXT_MENU, &CFrmCode::OnContextMenu, this);
    // The pane that last had the focus stays the active one while the menus are open.
    m_comment->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { m_bCommentActive = true; e.Skip(); });
    m_code->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { m_bCommentActive = false; e.Skip(); });
    m_code->Bind(wxEVT_STC_UPDATEUI, &CFrmCode::OnCodeUpdated, this);
    for (const auto& type : {wxEVT_FIND, wxEVT_FIND_NEXT, wxEVT_FIND_REPLACE,
                              wxEVT_FIND_REPLACE_ALL, wxEVT_FIND_CLOSE})
        Bind(type, &CFrmCode::OnFind, this);
    m_code->SetFocus();
}

// Covers a frame that is deleted without DestroyFrame, for instance along with its parent; after
// DestroyFrame this does nothing.
CFrmCode::~CFrmCode() {
    Unregister();
}

void CFrmCode::CreateMenus() {
    SetMenuBar(m_menus.BuildMenuBar(kMenuBar));
    // Each of these tables holds a single popup, so the first menu built is the whole result. No
    // menu bar takes these two, so the frame owns them.
    m_contextMenu.reset(m_menus.Build(kContextMenu).front().first);
    m_commentMenu.reset(m_menus.Build(kCommentMenu).front().first);
}

// Runs ahead of the frame's own handlers, so the switch in OnCommand and the tests in
// OnUpdateCommand see the ID_ values of the tables and not the menu's identifiers.
bool CFrmCode::TryBefore(wxEvent& event) {
    m_menus.RestoreCommand(event);
    return wxFrame::TryBefore(event);
}

// Null when there is no active document or it has no open map, so callers need one test for both.
CKorvathDoc* CFrmCode::OpenDoc() {
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    return doc && doc->m_bMapOpen ? doc : nullptr;
}

// The size and the sash are taken over only after a successful load and only from another
// CFrmCode; otherwise the frame keeps its own.
void CFrmCode::LoadCode(CCodeFrame* geometrySource) {
    if (!LoadFromModel())
        return;
    auto* source = dynamic_cast<CFrmCode*>(geometrySource);
    if (!source)
        return;
    SetSize(source->GetRect());
    // The minimum comes before the position, because the splitter limits the sash by it.
    m_splitter->SetMinimumPaneSize(source->m_splitter->GetMinimumPaneSize());
    m_splitter->SetSashPosition(source->m_splitter->GetSashPosition());
}

void CFrmCode::SetTabSize(int size) {
    m_code->SetTabStops(size);
}

void CFrmCode::SetFrameSize(int width, int height) {
    SetSize(width, height);
    Raise();
}

void CFrmCode::CentreFrame() {
    Centre();
}

void CFrmCode::ShowFrame() {
    Show();
    Raise();
}

void CFrmCode::ActivateFrame() {
    // An iconized frame has to be restored first, since raising alone would not bring it back.
    if (IsIconized())
        Iconize(false);
    Show();
    Raise();
}

void CFrmCode::FocusFrame() {
    m_code->SetFocus();
}

void CFrmCode::DestroyFrame() {
    // Destroy only schedules the deletion of a frame, so the registry must let go of it now or it
    // could still hand out a closing window.
    Unregister();
    Destroy();
}

void CFrmCode::Unregister() {
    if (m_bUnregistered)
        return;
    // Set before anything else, so the later call from the destructor ends at once.
    m_bUnregistered = true;
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    if (!doc)
        return;
    // Only a registered frame leaves the registry (which moves the focus). No virtual call: the
    // destructor comes here too.
    CCodeFrameRegistry& frames = doc->CodeFrames();
    // The registry holds CCodeFrame pointers, so the comparison is made with this object's pointer
    // of that type.
    CCodeFrame* self = this;
    for (const auto* index : {&frames.GetOperationFrames(), &frames.GetBusObjFrames()})
        for (const auto& entry : *index)
            if (entry.second == self) {
                frames.UnregisterCodeFrame(self);
                // Leaves both loops at once, as unregistering may have changed the index they walk
                // through.
                return;
            }
}

bool CFrmCode::IsModified() const {
    return m_code->IsModified() || m_comment->IsModified();
}

// Returns true only when some text was written; a cancelled question is told by `cancelled` alone.
// Answering No, or having nothing to save, gives false for both. Without `prompt` the answer is
// taken as Yes.
bool CFrmCode::SaveChanges(bool& cancelled, bool prompt) {
    cancelled = false;
    const bool code = m_code->IsModified(), comment = m_comment->IsModified();
    if (!code && !comment)
        return false;
    // The question depends on what was changed: 860 for both panes, 768 for the comment alone, 767
    // for the code alone.
    const int question = code && comment ? 860 : comment ? 768 : 767;
    const int answer =
        prompt ? AppMessageBox(this, question, wxYES_NO | wxCANCEL | wxICON_EXCLAMATION) : wxYES;
    if (answer == wxCANCEL)
        cancelled = true;
    if (answer != wxYES)
        return false;
    bool wrote = false;
    // Each pane is saved on its own, and one success is enough for the map to count as changed.
    if (comment && SaveComment())
        wrote = true;
    if (code && SaveCode())
        wrote = true;
    return wrote;
}

// True means that the caller may go on, which includes the answer No; only Cancel stops it.
bool CFrmCode::QuerySave() {
    bool cancelled = false;
    if (SaveChanges(cancelled, true))
        MarkMapChanged();
    return !cancelled;
}

void CFrmCode::SetKey(const wxString& key, bool prompt) {
    // The question has to come before the key changes, because saving and the notice to the views
    // both use the current key. After Cancel the frame keeps its key and its text.
    if (prompt && !QuerySave())
        return;
    m_strKey = key;
    LoadCode(nullptr);
}

// The views are told the kind of code and the key, so they can find what changed. Without an open
// map nothing is marked.
void CFrmCode::MarkMapChanged() {
    if (CKorvathDoc* doc = OpenDoc()) {
        doc->SetModifiedFlag(true);
        doc->NotifyViews(m_nNotifyKind, HINT_CHANGED, m_strKey);
    }
}

void CFrmCode::OnClose(wxCloseEvent& event) {
    // A close that cannot be vetoed goes through without the question.
    if (event.CanVeto() && !QuerySave()) {
        event.Veto();
        return;
    }
    DestroyFrame();
}

bool CFrmCode::IsCommentActive() const {
    return m_bCommentActive;
}

wxTextEntryBase& CFrmCode::ActivePane() const {
    // The two panes are of different classes, so both are cast to their common base for the
    // conditional to have one type.
    return IsCommentActive() ? static_cast<wxTextEntryBase&>(*m_comment)
                             : static_cast<wxTextEntryBase&>(*m_code);
}

void CFrmCode::OnCommand(wxCommandEvent& event) {
    // Undo, the clipboard commands, Select All and Delete act on this pane; going to a line, the
    // tab size, refresh and the checks work on the code pane whichever is active.
    wxTextEntryBase* pane = &ActivePane();
    switch (event.GetId()) {
    case ID_CODE_SAVE: {
        bool cancelled = false;
        // Save asks nothing, and the map is marked only when a text was really written.
        if (SaveChanges(cancelled, false))
            MarkMapChanged();
        break;
    }
    // Close sends a close event, so this command meets the same question in OnClose as the
    // window's own close button.
    case ID_CODE_CLOSE: Close(); break;
    case ID_FILE_PRINT_CMD: PrintCode(); break;
    case ID_FILE_PRINT_PREVIEW_CMD: PreviewCode(); break;
    case ID_FILE_PRINT_SETUP_CMD: SetUpPrinting(); break;
    case ID_EDIT_UNDO_CMD:
    case ID_EDIT_CUT_CMD:
    case ID_EDIT_COPY_CMD:
    case ID_EDIT_PASTE_CMD:
    case ID_EDIT_SELECT_ALL_CMD: texteditcommands::Run(*pane, event.GetId()); break;
    case ID_EDIT_FIND_CMD: ShowFindDialog(false); break;
    case ID_EDIT_REPLACE_CMD: ShowFindDialog(true); break;
    case ID_CODE_GOTO_LINE: m_code->OnGotoLine(); break;
    case ID_CODE_TAB_SIZE: m_code->OnTabSize(); break;
    case ID_CODE_FONT: ChooseFont(); break;
    case ID_EDIT_DELETE_SELECTION: DeleteAtCaret(*pane); break;
    case ID_CODE_REFRESH: m_code->FormatAll(); break;
    case ID_CODE_EXPRESSION_BUILDER: m_code->OnExpressionBuilder(); break;
    case ID_CODE_UNMATCHED_DELIMITERS: CheckDelimiters(); break;
    case ID_CODE_COMPILE_NODE: CompileNode(); break;
    default: event.Skip(); break;
    }
}

// Editing commands follow the active pane's state, so the same item can be enabled for one pane
// and disabled for the other.
void CFrmCode::OnUpdateCommand(wxUpdateUIEvent& event) {
    if (event.GetId() == ID_CODE_SAVE)
        event.Enable(IsModified());
    else if (texteditcommands::IsEditCommand(event.GetId()))
        event.Enable(texteditcommands::IsEnabled(ActivePane(), event.GetId()));
    else
        event.Skip();
}

void CFrmCode::ChooseFont() {
    // Settled before the dialog opens, so the font goes to the pane whose font the dialog started
    // with.
    const bool comment = IsCommentActive();
    wxFontData data;
    data.SetInitialFont(comment ? m_comment->GetFont() : m_code->GetCodeFont());
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() != wxID_OK || !dialog.GetFontData().GetChosenFont().IsOk())
        return;
    const wxFont font = dialog.GetFontData().GetChosenFont();
    if (comment)
        m_comment->SetFont(font);
    else
        m_code->SetCodeFont(font);
}

// Removes the selection or, without one, the character after the caret. In "a\r\nb" with the caret
// at 1, the range first ends at 2, holds "\r" and grows to 3, so both characters of the line end
// go. At the end of the text nothing happens.
void CFrmCode::DeleteAtCaret(wxTextEntryBase& pane) {
    long from = 0, to = 0;
    pane.GetSelection(&from, &to);
    if (from == to) {
        // The character after the caret; a line end of two characters goes as one.
        const long last = pane.GetLastPosition();
        if (from >= last)
            return;
        to = from + 1;
        if (pane.GetRange(from, to) == "\r" && to < last)
            ++to;
    }
    pane.Remove(from, to);
}

void CFrmCode::OnIdle(wxIdleEvent& event) {
    // The toolkit does work of its own in idle time, so the event must go on.
    event.Skip();
    const struct { int field; wxKeyCode key; const char* text; } locks[] = {
        {STATUS_CAPS, WXK_CAPITAL, "CAP"}, {STATUS_NUM, WXK_NUMLOCK, "NUM"}};
    for (const auto& lock : locks) {
        const wxString text = wxGetKeyState(lock.key) ? lock.text : "";
        // Idle events come often, so the text is set only when it differs, which spares the status
        // bar needless repainting.
        if (GetStatusBar()->GetStatusText(lock.field) != text)
            SetStatusText(text, lock.field);
    }
}

void CFrmCode::OnContextMenu(wxContextMenuEvent& event) {
    wxPoint at = event.GetPosition();
    // A menu opened from the keyboard brings no position; it stays the default, and PopupMenu then
    // uses the mouse pointer's place. Otherwise the point is converted for the frame, which shows
    // the menu.
    at = at == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(at);
    // The pane clicked becomes the active one, which the commands act on.
    const bool comment = event.GetEventObject() == m_comment;
    wxWindow* pane = comment ? static_cast<wxWindow*>(m_comment) : static_cast<wxWindow*>(m_code);
    // Set here as well as by the focus handlers, because a pane that already has the focus gets no
    // new focus event.
    m_bCommentActive = comment;
    if (!pane->HasFocus())
        pane->SetFocus();
    wxMenu* menu = comment ? m_commentMenu.get() : m_contextMenu.get();
    // Shown by the frame, so that its commands come here and not to the editor's own handlers;
    // its items show what the commands allow now.
    menu->UpdateUI(this);
    PopupMenu(menu, at);
}

// The editor can report many updates in a row. The first one queues ShowCaretLine and the flag
// holds back the rest, so five updates before the queue is processed cause one change of the
// status bar.
void CFrmCode::OnCodeUpdated(wxEvent& event) {
    event.Skip();
    if (m_bCaretLineDue)
        return;
    m_bCaretLineDue = true;
    CallAfter(&CFrmCode::ShowCaretLine);
}

void CFrmCode::ShowCaretLine() {
    // Cleared first, so that the next update can queue a call again.
    m_bCaretLineDue = false;
    const wxString text = wxString::Format("Line %d", m_code->GetCurrentLineNumber());
    if (GetStatusBar()->GetStatusText(STATUS_LINE) != text)
        SetStatusText(text, STATUS_LINE);
}

// Writes a blank line, the heading, the findings if there are any, and the verdict to the shell's
// output, in that order. It reads the pane and not the map, so text not yet saved is checked too.
void CFrmCode::CheckDelimiters() {
    CKorvathShell* shell = CKorvathShell::Get();
    if (!shell)
        return;
    shell->AddOutput(wxString());
    shell->AddOutput(FormatText(m_delimiterTexts.m_strHeading, m_strKey));
    const wxString code = m_code->GetText();
    wxArrayString report;
    // An empty text counts as balanced without running the check.
    const bool balanced = code.empty() || CheckUnmatchedDelimiters(code, report);
    if (!balanced)
        shell->AddOutput(report);
    shell->AddOutput(FormatText(balanced ? m_delimiterTexts.m_strBalanced
                                         : m_delimiterTexts.m_strUnbalanced,
                                m_strKey));
}

void CFrmCode::CompileNode() {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc)
        return;
    // The pane's present text is compiled, saved or not; the key tells the document which node it
    // belongs to.
    const wxString code = m_code->GetText();
    if (GetKind() == BusObjFrame)
        doc->CompileVerbCodeNode(m_strKey, code);
    else
        doc->CompileOperationNode(m_strKey, code);
}

void CFrmCode::ShowFindDialog(bool replace) {
    // Find and Replace are one dialog class with a style fixed at creation, so an open dialog is
    // replaced by a new one. The words and options live in m_findData, which the dialog points to,
    // and so carry over.
    if (m_findDialog) {
        m_findDialog->Destroy();
        m_findDialog = nullptr;
    }
    // Selected code becomes the text to look for; without a selection the last search text stays.
    if (m_code->GetSelectionEnd() > m_code->GetSelectionStart())
        m_findData.SetFindString(m_code->GetSelectedText());
    m_findDialog = new wxFindReplaceDialog(this, &m_findData, replace ? "Replace" : "Find",
                                           replace ? wxFR_REPLACEDIALOG : 0);
    m_findDialog->Show();
}

void CFrmCode::OnFind(wxFindDialogEvent& event) {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_FIND_CLOSE) {
        if (m_findDialog)
            m_findDialog->Destroy();
        // Forgetting the pointer keeps ShowFindDialog from destroying the same dialog again.
        m_findDialog = nullptr;
        return;
    }
    const wxString what = event.GetFindString();
    if (what.empty())
        return;
    const int flags = event.GetFlags();
    if (type == wxEVT_FIND_REPLACE_ALL) {
        m_code->ReplaceAll(what, event.GetReplaceString(), flags);
        return;
    }
    // Replace changes the selection when it is a match and then falls through to the search, so
    // each press also moves to the next match. The first press with nothing found yet only finds.
    if (type == wxEVT_FIND_REPLACE)
        m_code->ReplaceSelectionIfFound(what, event.GetReplaceString(), flags);
    if (!m_code->FindNext(what, flags))
        AppMessageBoxText(this, wxString::Format("Cannot find the string '%s'.", what),
                          wxOK | wxICON_INFORMATION);
}

void CFrmCode::PrintCode() {
    wxPrinter printer(&PrintData());
    CCodePrintout printout(m_code, GetTitle());
    // Print also returns false when the user cancels, so the last error is asked to tell a failure
    // from that. A cancelled print shows no message and stores no settings; a successful one keeps
    // them for the next.
    if (!printer.Print(this, &printout, true) && wxPrinter::GetLastError() == wxPRINTER_ERROR)
        AppMessageBoxText(this, "The code could not be printed. Check the printer's settings.",
                          wxOK | wxICON_EXCLAMATION);
    else if (wxPrinter::GetLastError() == wxPRINTER_NO_ERROR)
        PrintData() = printer.GetPrintDialogData();
}

void CFrmCode::PreviewCode() {
    // The preview takes two printouts, one to show and one to print from its window, and owns
    // both, so deleting it frees them as well.
    auto* preview = new wxPrintPreview(new CCodePrintout(m_code, GetTitle()),
                                       new CCodePrintout(m_code, GetTitle()), &PrintData());
    if (!preview->IsOk()) {
        delete preview;
        AppMessageBoxText(this, "The code cannot be previewed. Check the printer's settings.",
                          wxOK | wxICON_EXCLAMATION);
        return;
    }
    // From here the preview window owns the preview; this frame is its parent.
    auto* frame = new wxPreviewFrame(preview, this, "Print Preview - " + GetTitle(),
                                     wxDefaultPosition, wxSize(700, 800));
    frame->Initialize();
    frame->Show();
}

void CFrmCode::SetUpPrinting() {
    wxPageSetupDialogData setup(PrintData().GetPrintData());
    wxPageSetupDialog dlg(this, &setup);
    // Only the print data, such as paper and orientation, is taken over; the margins remain those
    // CCodePrintout sets.
    if (dlg.ShowModal() == wxID_OK)
        PrintData().SetPrintData(dlg.GetPageSetupData().GetPrintData());
}
