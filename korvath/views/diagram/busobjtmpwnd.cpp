/*
 * Shows the attribute records of a temporary object and writes name and type edits back into them.
 * A row carries its record's id as class data, from which AttrOf finds the record again; its
 * label, the attribute path, stays empty until both name and type are set. OnEndEditing passes a
 * changed cell to Rename, Retype or StoreComment, and a refused edit is undone by UpdateRow, which
 * puts the record's values back into the cells.
 */
#include "busobjtmpwnd.h"

#include <wx/grid.h>

#include "diagview.h"
#include "korvathdoc.h"
#include "maputils.h"
#include "tmpattredit.h"
#include "treecombo.h"

void CBusObjTmpWnd::Initialize() {
    CBusObjWnd::Initialize();
    SetColumns({"Attribute", "Type", "Rule", "Comment"});
    SetRowLabelSize(RowHeaderWidth);
    // The types offered in the drop-down; the text stays editable, so that a type can also be
    // emptied.
    auto* types = new wxGridCellAttr;
    types->SetEditor(new wxGridCellChoiceEditor(wxSplit("float\nint\nString", '\n'), true));
    types->SetAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    // The grid counts columns from 0 and the COL_ constants from 1. The grid takes over the
    // attribute object, so it is not released here.
    SetColAttr(COL_TYPE - 1, types);
    ResetColumnWidths();
}

CBusObjTmp* CBusObjTmpWnd::Tmp() const {
    return dynamic_cast<CBusObjTmp*>(GetBusObj());
}

CTmpAttr* CBusObjTmpWnd::AttrOf(int row) const {
    CBusObjTmp* tmp = Tmp();
    if (!tmp || !IsValidRow(row))
        return nullptr;
    // The result points into m_attrs, so it must not be kept across a sort of the records or an
    // added or removed record.
    const int pos = CKorvathDoc::FindTmpAttrKey(GetClassData(row), tmp);
    return pos < 0 ? nullptr : &tmp->m_attrs[pos];
}

bool CBusObjTmpWnd::UpdateRow(int row) {
    CTmpAttr* attr = AttrOf(row);
    if (!attr)
        return true;
    SetCellText(row, COL_ATTRIBUTE, attr->m_strName);
    SetCellText(row, COL_TYPE, attr->m_strType);
    wxString label;
    if (attr->m_strName.empty() || attr->m_strType.empty()) {
        BlankRuleCells(row);
    } else {
        label = GetBusObj()->m_strVarName + "." + attr->m_strName;
        FillRuleCells(row, label, false);
    }
    // The id is read before SetRowInfo and written back after it, so that AttrOf still finds the
    // record whatever SetRowInfo stores in the row.
    const int classData = GetClassData(row);
    SetRowInfo(row, label, attr->m_strType, 0, 0, false, 0);
    SetClassData(row, classData);
    return true;
}

std::set<int> CBusObjTmpWnd::EnabledRuleItems(const wxString& /*path*/,
                                              const COperationBase* rule) {
    // The choices follow the number of sources: none gives 508 and 506, one gives 501, 502 and
    // 506, and a rule with three sources gives 500 and 506.
    if (!rule || rule->m_sources.empty())
        return {508, 506};
    if (rule->m_sources.size() == 1)
        return {501, 502, 506};
    return {500, 506};
}

bool CBusObjTmpWnd::IsAttrNameFree(const wxString& name) const {
    const CBusObjTmp* tmp = Tmp();
    return !tmp || std::none_of(tmp->m_attrs.begin(), tmp->m_attrs.end(), [&](const CTmpAttr& a) {
        return a.m_strName.CmpNoCase(name) == 0;
    });
}

bool CBusObjTmpWnd::IsValidAttrName(const wxString& name) {
    wxString why;
    return CTmpAttrEdit::ValidateName(name, why);
}

bool CBusObjTmpWnd::IsDragHit(int row, int col) const {
    return IsValidRow(row) && col == 0;
}

bool CBusObjTmpWnd::OnStartEditing(int row, int col) {
    if (!IsValidRow(row) || !AttrOf(row))
        return false;
    // A row without a path has nothing to attach a rule to, so its comment cannot be edited.
    if (col == COL_COMMENT)
        return !GetRowLabel(row).empty() && MakeCustomRule(row);
    return true;
}

void CBusObjTmpWnd::OnEndEditing(int row, int col) {
    CTmpAttr* attr = AttrOf(row);
    if (!attr)
        return;
    const wxString text = GetCellText(row, col);
    if (col == COL_ATTRIBUTE && text != attr->m_strName)
        Rename(row, *attr, text);
    else if (col == COL_TYPE && text != attr->m_strType)
        Retype(row, *attr, text);
    else if (col == COL_COMMENT && GetRowLabel(row).empty())
        UpdateRow(row);
    else if (col == COL_COMMENT)
        StoreComment(row);
}

void CBusObjTmpWnd::Rename(int row, CTmpAttr& attr, const wxString& name) {
    CKorvathDoc* doc = OpenDoc();
    wxWindow* owner = CKorvathShell::MainWindowOrNull();
    // The row's own name counts as taken and case is ignored, so changing "total" to "Total" is
    // refused with message 862.
    if (!doc || !IsAttrNameFree(name)) {
        if (doc)
            AppMessageBoxFormat(owner, 862, name, wxOK | wxICON_STOP);
        UpdateRow(row);
        return;
    }
    if (!IsValidAttrName(name)) {
        UpdateRow(row);
        return;
    }
    const wxString oldPath = GetRowLabel(row);
    // Rules refer to the attribute by path, so they are deleted under the old path before the name
    // changes.
    if (!oldPath.empty() && doc->IsAttrUsed(oldPath)) {
        if (AppMessageBox(owner, 795, wxOK | wxCANCEL | wxICON_QUESTION) != wxOK) {
            UpdateRow(row);
            return;
        }
        doc->DeleteOperationsUsingAttr(oldPath);
    }
    attr.m_strName = name;
    doc->SetModifiedFlag(true);
    UpdateRow(row);
    View()->RefreshWindowLinks(this);
}

void CBusObjTmpWnd::Retype(int row, CTmpAttr& attr, const wxString& type) {
    CKorvathDoc* doc = OpenDoc();
    if (!doc) {
        UpdateRow(row);
        return;
    }
    wxWindow* owner = CKorvathShell::MainWindowOrNull();
    const wxString oldPath = GetRowLabel(row);
    const bool used = !oldPath.empty() && doc->IsAttrUsed(oldPath);
    // Cancel leaves the record as it was; Yes and No both store the new type, and the answer is
    // passed on to RetypeTmpAttr.
    if (used && !type.empty()) {
        const int answer = AppMessageBox(owner, 861, wxYES_NO | wxCANCEL | wxICON_QUESTION);
        if (answer == wxCANCEL) {
            UpdateRow(row);
            return;
        }
        attr.m_strType = type;
        doc->RetypeTmpAttr(oldPath, answer == wxYES);
    } else if (used) {
        // Emptying the type also empties the row's path in UpdateRow, after which the rules could
        // not be reached from the row; so they go first, or the old type stays.
        if (AppMessageBox(owner, 863, wxOK | wxCANCEL | wxICON_QUESTION) != wxOK) {
            UpdateRow(row);
            return;
        }
        doc->DeleteOperationsUsingAttr(oldPath);
        attr.m_strType.clear();
    } else {
        attr.m_strType = type;
    }
    doc->SetModifiedFlag(true);
    UpdateRow(row);
    View()->RefreshWindowLinks(this);
}

bool CBusObjTmpWnd::DeleteRule(int row, int col) {
    return DeleteFromRuleCells(row, col, {COL_ATTRIBUTE, COL_TYPE, COL_COMMENT});
}
