// The "ObjGrid" functions as the test agent calls them: an agent library is loaded through
// VOSTREL_TEST_AGENT when the program starts, and the calls go through the host interface it got.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assist.h"
#include "assisthost.h"
#include "duzodido.h"
#include "logframe.h"
#include "loggridwnd.h"
#include "logview.h"
#include "scrollmereshell.h"
#include "testsupport.h"

using namespace vostrel::test;

namespace {
// One answer of a call, copied out of the host's storage.
struct SAnswer {
    int status = -1;
    wxString error;
    std::vector<long long> ints;  // integers, or the items of a returned list
    bool list = false;
    wxString text;
};

// Finds the host interface that the agent library was given when the program started it, and calls
// the registered functions through it. Construct it after the shell has started. Check Ready()
// before the first Call, because Call uses the host pointer without testing it.
class CAgent {
public:
    CAgent() {
        // RTLD_NOLOAD gives a handle only if the library is already in the process. Loading it
        // here instead would yield a copy whose QAP_AgentStart nobody had called, so its host
        // pointer would be null and a failed start could not be told apart.
        void* lib = dlopen(SCROLLMERE_TEST_AGENT, RTLD_NOW | RTLD_NOLOAD);
        auto get = lib ? reinterpret_cast<const QAP_Host* (*)()>(dlsym(lib, "ObjGridAgentHost")) : nullptr;
        m_host = get ? get() : nullptr;
        // Even with RTLD_NOLOAD, dlopen adds a reference. It is given back at once so that this
        // object does not keep the library loaded after the shell's exit. The host pointer stays
        // usable because it was handed to the library from outside.
        if (lib)
            dlclose(lib);
        m_grid = m_host ? m_host->FindObject("ObjGrid", "LogGrid") : nullptr;
    }
    bool Ready() const { return m_host && m_grid; }
    void* Grid() const { return m_grid; }

    // A null object stands for the grid found by the constructor. List arguments only point at
    // their items, so the caller's vectors must outlive the call.
    SAnswer Call(const char* fn, std::vector<QAP_Value> args = {}, void* object = nullptr) {
        QAP_Answer a;
        m_host->Call("ObjGrid", fn, object ? object : m_grid, args.data(), static_cast<int>(args.size()), &a);
        SAnswer out;
        out.status = a.status;
        if (a.error_message)
            out.error = wxString::FromUTF8(a.error_message);
        // Flattens the returned values: a list of 1 and 9 becomes ints {1, 9}, the same as two
        // separate integers would, and only the list flag tells them apart. If several strings
        // come back, the last one is kept.
        for (int i = 0; i < a.count; ++i) {
            const QAP_Value& v = a.values[i];
            if (v.kind == QAP_INTEGER)
                out.ints.push_back(v.integer);
            else if (v.kind == QAP_STRING)
                out.text = wxString::FromUTF8(v.string);
            else if (v.kind == QAP_LIST) {
                // Set even when the list has no items, so an empty list differs from an answer
                // without values. The items are read as integers without looking at their kind.
                out.list = true;
                for (int k = 0; k < v.count; ++k)
                    out.ints.push_back(v.items[k].integer);
            }
        }
        // Must come after the copying above, since the error text, strings and list items are
        // reached through pointers in the answer.
        m_host->FreeAnswer(&a);
        return out;
    }

private:
    const QAP_Host* m_host = nullptr;
    void* m_grid = nullptr;
};

QAP_Value Int(long long v) { return QAP_Value{QAP_INTEGER, v, nullptr, 0, nullptr}; }
QAP_Value Str(const char* s) { return QAP_Value{QAP_STRING, 0, s, 0, nullptr}; }
}  // namespace

TEST(ObjGrid, TheAgentReadsAndDrivesTheGrid) {
    IsolatedHome home;
    ScopedEnv agentVar("VOSTREL_TEST_AGENT", SCROLLMERE_TEST_AGENT);
    CScopedScriptedMessages msgs;
    CScrollmereShell shell;
    ASSERT_TRUE(shell.Start({wxString(VOSTREL_TEST_DATA) + "/tagged.log"}));
    PumpEvents();
    EXPECT_TRUE(shell.HasTestAgent());
    EXPECT_TRUE(msgs->shown.empty());  // every function registered
    CAgent agent;
    ASSERT_TRUE(agent.Ready());
    CLogGridWnd* grid = shell.GetView()->GetGrid();
    EXPECT_EQ(agent.Grid(), grid);

    EXPECT_EQ(agent.Call("GetRowCount").ints, (std::vector<long long>{5}));
    EXPECT_EQ(agent.Call("GetColCount").ints, (std::vector<long long>{9}));

    // Cells: (row, column); row 0 the headers, a button cell holds the button's value.
    std::vector<QAP_Value> c14 = {Int(1), Int(4)}, c02 = {Int(0), Int(2)}, c19 = {Int(1), Int(9)};
    // These values point into the vectors above, which must stay alive and must not be resized
    // while the cells are in use.
    QAP_Value cell14 = {QAP_LIST, 0, nullptr, 2, c14.data()};
    QAP_Value cell02 = {QAP_LIST, 0, nullptr, 2, c02.data()};
    QAP_Value cell19 = {QAP_LIST, 0, nullptr, 2, c19.data()};
    EXPECT_EQ(agent.Call("GetCellValue", {cell19}).text, "Lost connection");
    EXPECT_EQ(agent.Call("GetCellValue", {cell02}).text, "System");
    EXPECT_EQ(agent.Call("GetCellValue", {cell14}).text, "CGXPushbutton");

    // With no current cell the call still succeeds and returns an empty list, so status and list
    // are checked as well as the missing integers.
    SAnswer current = agent.Call("GetCurrentCell");
    EXPECT_EQ(current.status, QAP_OK);
    EXPECT_TRUE(current.list);
    EXPECT_TRUE(current.ints.empty());
    EXPECT_EQ(agent.Call("SetCurrentCell", {cell19}).status, QAP_OK);
    EXPECT_EQ(agent.Call("GetCurrentCell").ints, (std::vector<long long>{1, 9}));
    // Row 99 is past the five rows. The refusal must also leave the earlier current cell {1, 9} in
    // place.
    std::vector<QAP_Value> outside = {Int(99), Int(1)};
    QAP_Value cellOut = {QAP_LIST, 0, nullptr, 2, outside.data()};
    SAnswer refused = agent.Call("SetCurrentCell", {cellOut});
    EXPECT_EQ(refused.status, QAP_ERROR);
    EXPECT_EQ(refused.error, "Error-Cell could not be set current");
    EXPECT_EQ(agent.Call("GetCurrentCell").ints, (std::vector<long long>{1, 9}));

    // The grid is read-only: setting the value it has is fine, any other is refused.
    EXPECT_EQ(agent.Call("SetCellValue", {cell19, Str("Lost connection")}).status, QAP_OK);
    SAnswer notSet = agent.Call("SetCellValue", {cell19, Str("changed")});
    EXPECT_EQ(notSet.status, QAP_ERROR);
    EXPECT_EQ(notSet.error, "Error-Value could not be set");
    EXPECT_EQ(grid->GetCellValue(1, 9), "Lost connection");

    // The expected rectangle comes from the grid itself, so the check does not depend on fonts or
    // column widths.
    const wxRect r = grid->GetCellRect(1, 2);
    std::vector<QAP_Value> c12 = {Int(1), Int(2)};
    QAP_Value cell12 = {QAP_LIST, 0, nullptr, 2, c12.data()};
    EXPECT_EQ(agent.Call("GetCellRect", {cell12}).ints,
              (std::vector<long long>{r.x, r.y, r.width, r.height}));
    const wxSize size = grid->GetClientSize();
    EXPECT_EQ(agent.Call("GetGridRect").ints, (std::vector<long long>{0, 0, size.x, size.y}));

    // Wrong arguments and a stale object never reach the grid.
    EXPECT_EQ(agent.Call("GetCellValue", {Str("1,1")}).status, QAP_BAD_ARGS);
    // The address of a local int is not null, so Call passes it on as the object instead of
    // falling back to the grid.
    int notAGrid = 0;
    SAnswer stale = agent.Call("GetRowCount", {}, &notAGrid);
    EXPECT_EQ(stale.status, QAP_ERROR);

    // The forced close cannot be vetoed, and pumping events lets the frame's pending destruction
    // finish before Exit. The agent must not be called after this point.
    shell.GetFrame()->Close(true);
    PumpEvents();
    shell.Exit();
    EXPECT_FALSE(assist::IsAgentLoaded());
}

TEST(ObjGrid, NoAgentNoRegistration) {
    IsolatedHome home;
    ScopedEnv agentVar("VOSTREL_TEST_AGENT", "");
    CScopedScriptedMessages msgs;
    CScrollmereShell shell;
    ASSERT_TRUE(shell.Start({wxString(VOSTREL_TEST_DATA) + "/format1.log"}));
    EXPECT_FALSE(shell.HasTestAgent());
    // Other messages may appear during the start; only those reporting a failed registration break
    // the test.
    for (const auto& m : msgs->shown)
        EXPECT_FALSE(m.text.StartsWith("QAP Failed")) << m.text;
    shell.GetFrame()->Close(true);
    PumpEvents();
    shell.Exit();
}
