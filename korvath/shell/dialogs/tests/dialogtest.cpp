/*
 * Starts each fixture test on the demo repository, opens maps through the menu and its picker, and
 * builds rule values for dialog tests.
 */
#include "dialogtest.h"

#include "korvathcmds.h"

void CDialogTest::SetUp() {
    StartOnDemo();
    doc = app->GetDocument();
}

void CDialogTest::OpenMap(const wxString& name) {
    // Queued before the command, since the picker is modal and Choose waits for it.
    AnswerPicker(name);
    Choose("File/Open/From Server...");
    vostrel::test::PumpEvents();
    ASSERT_TRUE(doc->m_bMapOpen) << name;
}

COperationBase::BOAttrPath RulePath(const wxString& path, const wxString& boType) {
    COperationBase::BOAttrPath p;
    p.m_strPath = path;
    p.m_strBOType = boType;
    return p;
}

COperationSubMap OrderLineSubmapRule() {
    COperationSubMap rule;
    rule.m_sources = {RulePath("Src", "OrderLine")};
    rule.m_dest = RulePath("Dst", "OrderLine");
    rule.m_strSubMapName = "OrderLineCopy";
    return rule;
}
