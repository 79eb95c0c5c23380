/*
 * Carries the text of the two panes to and from one verb-code entry of the open map. Loading and
 * saving both go through FindEntry, which looks the entry up afresh by the key, so no pointer into
 * the map outlives a call.
 */
#include "busobjframe.h"

#include "korvathdoc.h"
#include "maphint.h"
#include "vwcode.h"
#include "vwcomment.h"

CBusObjFrame::CBusObjFrame(wxWindow* parent, const wxString& key)
    : CFrmCode(parent, key, NOTIFY_VERBCODE,
               {"Checking syntax for verb code for \"%1\" ...",
                "There is no unmatched delimiters in verb code segment in business object \"%1\".",
                "Unmatched delimiters found in verb code segment in business object \"%1\"."}) {}

// A business object without an entry gives `pos` below 0: then the result is null, or a new entry
// with `create`. The pointer leads into a vector and holds only until entries are added or
// removed.
CVerbCode* CBusObjFrame::FindEntry(bool create, bool* found) const {
    CKorvathDoc* doc = OpenDoc();
    int pos = -1;
    auto* dest = doc ? dynamic_cast<CBusObjOut*>(doc->FindVerbCodeEntry(GetKey(), pos)) : nullptr;
    if (found)
        *found = dest != nullptr;
    if (!dest)
        return nullptr;
    if (pos >= 0)
        return &dest->m_verbCodes[pos];
    if (!create)
        return nullptr;
    CVerbCode entry;
    entry.m_strKeyPath = GetKey();
    dest->m_verbCodes.push_back(entry);
    return &dest->m_verbCodes.back();
}

// Fails only when the business object is not in the map; one without an entry loads two empty
// panes, and no entry is made.
bool CBusObjFrame::LoadFromModel() {
    SetTitle(GetKey());
    bool found = false;
    const CVerbCode* entry = FindEntry(false, &found);
    if (!found)
        return false;
    GetCommentView()->LoadText(entry ? entry->m_strSetting : wxString());
    GetCodeView()->LoadText(entry ? entry->m_strCode : wxString());
    return true;
}

bool CBusObjFrame::SaveInto(bool modified, wxString CVerbCode::*field, const wxString& text) {
    // The entry is looked up only for a modified pane, so saving untouched text never appends an
    // empty entry.
    CVerbCode* entry = modified ? FindEntry(true) : nullptr;
    if (!entry)
        return false;
    entry->*field = text;
    return true;
}

bool CBusObjFrame::SaveCode() {
    CVwCode* code = GetCodeView();
    if (!SaveInto(code->IsModified(), &CVerbCode::m_strCode, code->GetText()))
        return false;
    // Cleared only after the text was written: after a failed save the pane still counts as
    // modified.
    code->ClearModified();
    return true;
}

bool CBusObjFrame::SaveComment() {
    CVwComment* comment = GetCommentView();
    if (!SaveInto(comment->IsModified(), &CVerbCode::m_strSetting, comment->GetValue()))
        return false;
    comment->SetModified(false);
    return true;
}
