#include "dlgbocompare.h"

#include "tlboinst.h"

CDlgBOCompare::CDlgBOCompare(wxWindow* parent, const BusinessObject&, const wxString&,
                             const BusinessObject&, const wxString&)
    : wxDialog(parent, wxID_ANY, "Business Object Comparison") {
    m_list = new CTLBOInst(this, 1061);
}
