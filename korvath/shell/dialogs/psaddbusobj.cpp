/*
 * Puts together the sheet for adding business objects or editing a temporary one, choosing pages,
 * caption and buttons by the form.
 */
#include "psaddbusobj.h"

#include <wx/bookctrl.h>

#include "korvathstrings.h"
#include "ppbusobj.h"
#include "pptmpbo.h"
#include "shellsession.h"

namespace {

enum { IDS_ADD_BUSOBJ = 607, IDS_EDIT_BUSOBJ = 608 };

}  // namespace

CPSAddBusObj::CPSAddBusObj(wxWindow* parent, bool add, CBusObjTmp* tmp)
    : CPropertySheetEx(parent, LoadResString(add ? IDS_ADD_BUSOBJ : IDS_EDIT_BUSOBJ), 0,
                       add ? BUTTONS_DONE : BUTTONS_OK_CANCEL) {
    wxBookCtrlBase* book = GetBookCtrl();
    if (add && shellsession::IsConnected()) {
        m_pBusObjPage = new CPPBusObj;
        m_pBusObjPage->Create(book);
        AddPage(m_pBusObjPage);
    }
    m_pTmpPage = new CPPTmpBo(add);
    // Handed over before Create, because a two-step page fills its controls there.
    m_pTmpPage->SetBusObj(add ? nullptr : tmp);
    m_pTmpPage->Create(book);
    AddPage(m_pTmpPage);
}
