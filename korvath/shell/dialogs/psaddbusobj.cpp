#include "psaddbusobj.h"

#include <wx/bookctrl.h>
#include <wx/button.h>

#include "korvathstrings.h"
#include "ppbusobj.h"
#include "pptmpbo.h"
#include "shellsession.h"

namespace {

enum { IDS_ADD_BUSOBJ = 607, IDS_EDIT_BUSOBJ = 608 };

}  // namespace

CPSAddBusObj::CPSAddBusObj(wxWindow* parent, bool add, CBusObjTmp* tmp) : m_bAdd(add) {
    Create(parent, wxID_ANY, LoadResString(add ? IDS_ADD_BUSOBJ : IDS_EDIT_BUSOBJ));
    wxBookCtrlBase* book = GetBookCtrl();
    if (m_bAdd && shellsession::IsConnected()) {
        m_pBusObjPage = new CPPBusObj;
        m_pBusObjPage->Create(book);
        book->AddPage(m_pBusObjPage, "General");
    }
    m_pTmpPage = new CPPTmpBo(m_bAdd);
    m_pTmpPage->SetBusObj(m_bAdd ? nullptr : tmp);
    m_pTmpPage->Create(book);
    book->AddPage(m_pTmpPage, "Temporary");

    CreateButtons(wxOK | wxCANCEL);
    if (m_bAdd) {
        if (wxWindow* ok = FindWindow(wxID_OK))
            ok->Hide();
        if (auto* cancel = dynamic_cast<wxButton*>(FindWindow(wxID_CANCEL)))
            cancel->SetLabel("&Done");
    }
    LayoutDialog();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_bAdd || m_pTmpPage->OnOK())
            EndModal(wxID_OK);
    }, wxID_OK);
}
