/*
 * Builds the page's one check box, ticked at first, hidden and disabled.
 */
#include "rolletypesettings.h"

CRolleTypeSettings::CRolleTypeSettings(wxWindow* parent) : wxPanel(parent) {
    m_managed = new wxCheckBox(this, IDC_MANAGED, "Vostrel managed");
    m_managed->SetValue(true);
    m_managed->Hide();
    m_managed->Disable();
}
