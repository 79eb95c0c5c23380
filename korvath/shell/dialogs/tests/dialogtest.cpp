#include "dialogtest.h"

#include "korvathcmds.h"

void CDialogTest::SetUp() {
    StartOnDemo();
    doc = app->GetDocument();
}

void CDialogTest::OpenMap(const wxString& name) {
    AnswerPicker(name);
    Command(ID_MAP_OPEN_FROM_SERVER);
    vostrel::test::PumpEvents();
    ASSERT_TRUE(doc->m_bMapOpen) << name;
}
