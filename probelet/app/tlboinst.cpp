#include "tlboinst.h"

class CInstanceRows : public wxDataViewModel {
public:
    unsigned GetColumnCount() const override { return 4; }
    wxString GetColumnType(unsigned) const override { return "string"; }
    void GetValue(wxVariant& value, const wxDataViewItem&, unsigned) const override { value = wxString(); }
    bool SetValue(const wxVariant&, const wxDataViewItem&, unsigned) override { return false; }
    wxDataViewItem GetParent(const wxDataViewItem&) const override { return {}; }
    bool IsContainer(const wxDataViewItem&) const override { return false; }
    unsigned GetChildren(const wxDataViewItem&, wxDataViewItemArray&) const override { return 0; }
};

CTLBOInst::CTLBOInst(wxWindow* parent, wxWindowID id)
    : wxDataViewCtrl(parent, id), m_model(new CInstanceRows) {
    AssociateModel(m_model.get());
}

CTLBOInst::~CTLBOInst() = default;

void CTLBOInst::Fill(BusinessObject* object) { m_object = object; }
void CTLBOInst::Refill() { Fill(m_object); }
void CTLBOInst::ShowRows(const std::vector<SCompareRow>&, const wxString&, const wxString&) {}
int CTLBOInst::GetRowCount() const { return 0; }
wxString CTLBOInst::GetRowText(int, int) const { return {}; }
bool CTLBOInst::SetRowValue(int, const wxString&) { return false; }
void CTLBOInst::EditRowValue(int) {}
void CTLBOInst::OnContextMenu(wxDataViewEvent&) {}
