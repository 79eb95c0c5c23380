/*
 * Moves the code and comment of one rule between the open map and the two panes. The rule is
 * looked up by the window's key on each load and save and is never held as a pointer, so a closed
 * map or a rule that is gone makes these methods return false with nothing changed.
 */
#include "operationframe.h"

#include "korvathdoc.h"
#include "maphint.h"
#include "maputils.h"
#include "vwcode.h"
#include "vwcomment.h"

COperationFrame::COperationFrame(wxWindow* parent, const wxString& destPath)
    : CFrmCode(parent, destPath, NOTIFY_OPERATION,
               {LoadResString(812), LoadResString(813), LoadResString(814)}) {}

COperationBase* COperationFrame::FindOperation() const {
    CKorvathDoc* doc = OpenDoc();
    return doc ? doc->Indexes().FindOperation(GetKey()) : nullptr;
}

bool COperationFrame::LoadFromModel() {
    COperationBase* rule = FindOperation();
    if (!rule)
        return false;
    SetTitle(rule->m_dest.GetAttrName());
    GetCommentView()->LoadText(rule->m_strComment);
    GetCodeView()->LoadText(rule->m_strCode);
    return true;
}

bool COperationFrame::SaveCode() {
    COperationBase* rule = FindOperation();
    if (!rule)
        return false;
    CVwCode* code = GetCodeView();
    bool flagCleared = false;
    // Code that the translator wrote stops being regenerated once the user changes it.
    if (code->IsModified() && rule->m_bGenerated && !dynamic_cast<COperationCustom*>(rule)) {
        // Any answer but Yes leaves before the rule or the pane is touched, so the text stays
        // modified and the next save asks again.
        if (AppMessageBox(this, 750, wxYES_NO | wxICON_EXCLAMATION) != wxYES)
            return false;
        rule->m_bGenerated = false;
        flagCleared = true;
    }
    if (!code->IsModified())
        return flagCleared;
    rule->m_strCode = code->GetText();
    code->ClearModified();
    return true;
}

bool COperationFrame::SaveComment() {
    COperationBase* rule = FindOperation();
    if (!rule || !GetCommentView()->IsModified())
        return false;
    rule->m_strComment = GetCommentView()->GetValue();
    GetCommentView()->SetModified(false);
    return true;
}
