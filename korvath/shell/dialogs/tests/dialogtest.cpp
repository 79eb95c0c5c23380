#include "dialogtest.h"

#include "korvathcmds.h"

void CDialogTest::SetUp() {
    StartOnDemo();
    doc = app->GetDocument();
}

void CDialogTest::OpenMap(const wxString& name) {
    AnswerPicker(name);
    Choose("File/Open/From Server...");
    vostrel::test::PumpEvents();
    ASSERT_TRUE(doc->m_bMapOpen) << name;
}
