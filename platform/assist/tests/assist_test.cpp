// The test agent's interface end to end: a real agent library is loaded through
// VOSTREL_TEST_AGENT, calls the functions registered here and reports what it got back.
#include "assist.h"
#include "assisthost.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <string>
#include <vector>

using vostrel::test::ScopedEnv;

namespace {
// A stand-in for the grid the real program offers: 3 x 2 cells, no current cell.
struct CFakeGrid {
    std::string cells[3][2];
};
CFakeGrid g_grid;
std::vector<std::string> g_reports;

CFakeGrid* Grid(const QAP_CallRecord* call) { return static_cast<CFakeGrid*>(call->object); }

bool Cell(const QAP_Value& arg, int& row, int& col) {
    if (arg.count != 2)
        return false;
    row = static_cast<int>(arg.items[0].integer);
    col = static_cast<int>(arg.items[1].integer);
    return row >= 1 && row <= 3 && col >= 1 && col <= 2;
}

void GetRowCount(const QAP_CallRecord*) { QAP_ReturnInteger(16, 3); }

void GetCellValue(const QAP_CallRecord* call) {
    int row, col;
    if (!Cell(call->args[0], row, col) || !Grid(call)) {
        QAP_RaiseError(1, "Error-Cell does not exist");
        return;
    }
    QAP_ReturnString(16, Grid(call)->cells[row - 1][col - 1].c_str());
}

void SetCellValue(const QAP_CallRecord* call) {
    int row, col;
    if (!Cell(call->args[0], row, col) || !Grid(call)) {
        QAP_ReturnInteger(16, 123);  // dropped by the error
        QAP_RaiseError(1, "Error-Value could not be set");
        return;
    }
    Grid(call)->cells[row - 1][col - 1] = call->args[1].string;
}

void GetCurrentCell(const QAP_CallRecord*) {
    QAP_ReturnListOpen(16);
    QAP_ReturnListClose(16);
}

void GetCellRect(const QAP_CallRecord*) {
    QAP_ReturnListOpen(16);
    for (int v : {10, 20, 30, 40})
        QAP_ReturnInteger(16, v);
    // Left open on purpose: the list ends with the call.
}

void Report(const QAP_CallRecord* call) { g_reports.push_back(call->args[0].string); }

void Pump() {
    wxTheApp->ProcessPendingEvents();
    assist::RunPosted();
}
}  // namespace

TEST(Assist, NoAgentWithoutTheVariableOrWithABadLibrary) {
    struct Case { const char* value; const char* error; };
    const Case cases[] = {{"", ""},
                          {"/nonexistent/agent.so", "agent.so"},
                          {ASSIST_NOENTRY_LIBRARY, "QAP_AgentStart"}};
    for (const Case& c : cases) {
        ScopedEnv env("VOSTREL_TEST_AGENT", c.value);
        EXPECT_EQ(QAP_InitializeV(QAP_VERSION), 0) << c.value;
        EXPECT_FALSE(assist::IsAgentLoaded());
        EXPECT_NE(assist::LastError().find(c.error), std::string::npos) << assist::LastError();
        // Without an agent nothing registers and nothing is answered; Terminate is harmless.
        EXPECT_EQ(QAP_RegisterClassFun("ObjGrid", "GetRowCount", &GetRowCount, 0x11, 0), 0);
        EXPECT_EQ(QAP_ReturnInteger(16, 1), 0);
        QAP_Terminate();
    }
}

TEST(Assist, AgentCallsRegisteredFunctionsAndReadsTheirAnswers) {
    g_reports.clear();
    ScopedEnv env("VOSTREL_TEST_AGENT", ASSIST_TEST_AGENT);
    ASSERT_NE(QAP_InitializeV(QAP_VERSION), 0) << assist::LastError();
    EXPECT_TRUE(assist::IsAgentLoaded());

    EXPECT_NE(QAP_RegisterClassFun("ObjGrid", "GetCellRect", &GetCellRect, 0x91, 1, 0x191), 0);
    EXPECT_NE(QAP_RegisterClassFun("ObjGrid", "SetCellValue", &SetCellValue, 0, 2, 0x191, 0x113), 0);
    EXPECT_NE(QAP_RegisterClassFun("ObjGrid", "GetCellValue", &GetCellValue, 0x13, 1, 0x191), 0);
    EXPECT_NE(QAP_RegisterClassFun("ObjGrid", "GetCurrentCell", &GetCurrentCell, 0x91, 0), 0);
    EXPECT_NE(QAP_RegisterClassFun("ObjGrid", "GetRowCount", &GetRowCount, 0x11, 0), 0);
    EXPECT_NE(QAP_RegisterClassFun("Test", "Report", &Report, 0, 1, 0x113), 0);
    // Refused: a second registration of a name, an unknown type code, too many arguments.
    EXPECT_EQ(QAP_RegisterClassFun("ObjGrid", "GetRowCount", &GetRowCount, 0x11, 0), 0);
    EXPECT_EQ(QAP_RegisterClassFun("ObjGrid", "Odd", &GetRowCount, 0x42, 0), 0);
    EXPECT_EQ(QAP_RegisterClassFun("ObjGrid", "Many", &GetRowCount, 0, 17), 0);
    EXPECT_NE(QAP_PublishObject("ObjGrid", "LogGrid", &g_grid), 0);

    // Answers outside a call go nowhere.
    EXPECT_EQ(QAP_ReturnString(16, "stray"), 0);
    EXPECT_EQ(QAP_RaiseError(1, "stray"), 0);

    Pump();  // the agent runs once the event loop gets to it
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0],
              "ok FindObject\nok GetRowCount\nok SetCellValue\nok GetCellValue\n"
              "ok GetCurrentCell empty\nok GetCellRect\nok RaiseError\nok BadArgs\n"
              "ok NoFunction\n");
    EXPECT_EQ(g_grid.cells[0][1], "h\xC3\xA9llo");

    QAP_Terminate();
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[1], "stopped");
    EXPECT_FALSE(assist::IsAgentLoaded());
    EXPECT_EQ(QAP_RegisterClassFun("ObjGrid", "GetRowCount", &GetRowCount, 0x11, 0), 0);

    // Started again, the agent finds a clean registry.
    ASSERT_NE(QAP_InitializeV(QAP_VERSION), 0);
    EXPECT_NE(QAP_RegisterClassFun("Test", "Report", &Report, 0, 1, 0x113), 0);
    Pump();
    ASSERT_EQ(g_reports.size(), 3u);
    EXPECT_NE(g_reports[2].find("FAIL FindObject"), std::string::npos);
    EXPECT_NE(g_reports[2].find("FAIL GetRowCount"), std::string::npos);
    QAP_Terminate();
}
