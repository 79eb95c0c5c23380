/*
 * Builds the Map Properties sheet from the general page and, when asked for, the business-object
 * page.
 */
#include "psmapproperties.h"

#include <wx/bookctrl.h>

#include "maputils.h"
#include "ppbusobjprop.h"
#include "ppgeneralprop.h"

namespace {

enum { IDS_MAP_PROPERTIES = 609 };

}  // namespace

CPSMapProperties::CPSMapProperties(wxWindow* parent, bool busObjPage, const wxString& selectName)
    : CPropertySheetEx(parent, LoadResString(IDS_MAP_PROPERTIES),
                       busObjPage && !selectName.empty() ? 1 : 0, BUTTONS_OK_CANCEL) {
    wxBookCtrlBase* book = GetBookCtrl();
    m_general = new CPPGeneralProp;
    m_general->Create(book);
    AddPage(m_general);
    if (busObjPage) {
        m_busObjs = new CPPBusObjProp;
        // Has to be set before Create, where a two-step page fills its controls and can use the
        // name.
        m_busObjs->m_strSelectName = selectName;
        m_busObjs->Create(book);
        AddPage(m_busObjs);
    }
}

