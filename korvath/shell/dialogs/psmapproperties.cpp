#include "psmapproperties.h"

#include <wx/bookctrl.h>

#include "maputils.h"
#include "ppbusobjprop.h"
#include "ppgeneralprop.h"

namespace {

enum { IDS_MAP_PROPERTIES = 609 };

}  // namespace

CPSMapProperties::CPSMapProperties(wxWindow* parent, bool busObjPage, const wxString& selectName)
    : wxPropertySheetDialog(parent, wxID_ANY, LoadResString(IDS_MAP_PROPERTIES)) {
    CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = GetBookCtrl();
    m_general = new CPPGeneralProp;
    m_general->Create(book);
    book->AddPage(m_general, m_general->GetName());
    if (busObjPage) {
        m_busObjs = new CPPBusObjProp;
        m_busObjs->m_strSelectName = selectName;
        m_busObjs->Create(book);
        book->AddPage(m_busObjs, m_busObjs->GetName(), !selectName.empty());
    }
    LayoutDialog();
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

void CPSMapProperties::OnOK() {
    wxBookCtrlBase* book = GetBookCtrl();
    if (!m_general->CheckLevels()) {
        book->SetSelection(book->FindPage(m_general));
        return;
    }
    if (m_busObjs && !m_busObjs->CheckNames()) {
        book->SetSelection(book->FindPage(m_busObjs));
        return;
    }
    m_general->OnOK();
    if (m_busObjs)
        m_busObjs->OnOK();
    EndModal(wxID_OK);
}
