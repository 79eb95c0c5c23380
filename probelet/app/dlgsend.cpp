#include "dlgsend.h"

CDlgSend::CDlgSend(wxWindow* parent, CProbeletDoc*) : wxDialog(parent, wxID_ANY, "Collaboration") {
    m_collab = new wxComboBox(this, 1055);
}
