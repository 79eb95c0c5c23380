/*
 * Answers the test agent's calls on a log grid. A callback first turns the call's object into a
 * CLogGridWnd through Grid, reads its cell argument through Cell if it takes one, and answers
 * under kAnswer. RegisterObjGridFunctions ties the callbacks to the names the agent calls them by.
 * The callbacks keep nothing between calls.
 */
#include "objgrid.h"
#include <algorithm>
#include <iterator>

#include "assist.h"
#include "loggridwnd.h"

namespace {
constexpr int kAnswer = 16;

// The object is looked up among the live grids before it is cast, as the agent may still name a
// window that is gone. The error is raised here, so callers just return on nullptr.
CLogGridWnd* Grid(const QAP_CallRecord* call) {
    if (!call || !CLogGridWnd::IsLive(call->object)) {
        QAP_RaiseError(1, "Error-Object is not a grid");
        return nullptr;
    }
    return static_cast<CLogGridWnd*>(call->object);
}

// The cell argument (a list of two integers: row, column).
bool Cell(const QAP_CallRecord* call, int& row, int& col) {
    // On false, row and col are left as they were, so callers set them to -1 first.
    if (call->argc < 1 || call->args[0].kind != QAP_LIST || call->args[0].count != 2)
        return false;
    const QAP_Value* items = call->args[0].items;
    if (items[0].kind != QAP_INTEGER || items[1].kind != QAP_INTEGER)
        return false;
    // Clamped before the narrowing to int, so that no huge number wraps round into a real cell:
    // 5000000000 becomes 1073741824, and -7 becomes -1.
    row = static_cast<int>(std::clamp<long long>(items[0].integer, -1, 1LL << 30));
    col = static_cast<int>(std::clamp<long long>(items[1].integer, -1, 1LL << 30));
    return true;
}

void ReturnRect(const wxRect& r) {
    QAP_ReturnListOpen(kAnswer);
    QAP_ReturnInteger(kAnswer, r.GetLeft());
    QAP_ReturnInteger(kAnswer, r.GetTop());
    QAP_ReturnInteger(kAnswer, r.GetWidth());
    QAP_ReturnInteger(kAnswer, r.GetHeight());
    QAP_ReturnListClose(kAnswer);
}

void GetCellRect(const QAP_CallRecord* call) {
    CLogGridWnd* grid = Grid(call);
    int row = -1, col = -1;
    if (!grid)
        return;
    // The result is not looked at: a malformed argument leaves -1, -1, and the grid is asked for
    // that cell, so the agent gets a rectangle and no error from here.
    Cell(call, row, col);
    ReturnRect(grid->GetCellRect(row, col));
}

void GetGridRect(const QAP_CallRecord* call) {
    if (CLogGridWnd* grid = Grid(call))
        ReturnRect(grid->GetGridRect());
}

void SetCellValue(const QAP_CallRecord* call) {
    CLogGridWnd* grid = Grid(call);
    if (!grid)
        return;
    int row = -1, col = -1;
    const bool cell = Cell(call, row, col);
    // A second argument that is missing or not a string counts as empty text.
    const wxString value = call->argc >= 2 && call->args[1].kind == QAP_STRING
                               ? wxString::FromUTF8(call->args[1].string)
                               : wxString();
    grid->Update();
    if (cell)
        grid->SetCellValue(row, col, value);
    grid->Update();
    // Success is judged by reading the cell back, so a value the grid turned down or changed
    // raises the error too. A malformed cell argument stops at the first test.
    if (!cell || grid->GetCellValue(row, col) != value)
        QAP_RaiseError(1, "Error-Value could not be set");
}

void GetCellValue(const QAP_CallRecord* call) {
    CLogGridWnd* grid = Grid(call);
    if (!grid)
        return;
    int row = -1, col = -1;
    Cell(call, row, col);
    QAP_ReturnString(kAnswer, grid->GetCellValue(row, col).utf8_str());
}

void SetCurrentCell(const QAP_CallRecord* call) {
    CLogGridWnd* grid = Grid(call);
    if (!grid)
        return;
    int row = -1, col = -1;
    grid->Update();
    // Cell must come first: it fills row and col, and when it fails the grid's current cell is not
    // touched.
    if (!Cell(call, row, col) || !grid->SetCurrentCell(row, col)) {
        QAP_RaiseError(1, "Error-Cell could not be set current");
        return;
    }
    grid->Update();
}

void GetCurrentCell(const QAP_CallRecord* call) {
    CLogGridWnd* grid = Grid(call);
    if (!grid)
        return;
    int cell[2] = {0, 0};
    // Without a current cell the answer is an empty list rather than an error, which the agent can
    // tell from the cell 0, 0.
    const bool has = grid->GetCurrentCell(cell[0], cell[1]);
    QAP_ReturnListOpen(kAnswer);
    if (has) {
        QAP_ReturnInteger(kAnswer, cell[0]);
        QAP_ReturnInteger(kAnswer, cell[1]);
    }
    QAP_ReturnListClose(kAnswer);
}

void GetRowCount(const QAP_CallRecord* call) {
    if (CLogGridWnd* grid = Grid(call))
        QAP_ReturnInteger(kAnswer, grid->GetRowCount());
}

void GetColCount(const QAP_CallRecord* call) {
    if (CLogGridWnd* grid = Grid(call))
        QAP_ReturnInteger(kAnswer, grid->GetColCount());
}
}  // namespace

// The order must match the ok array in RegisterObjGridFunctions, which finds the name of a failed
// function by its index.
const std::vector<const char*>& ObjGridFunctionNames() {
    static const std::vector<const char*> names = {"GetCellRect",    "GetGridRect",    "SetCellValue",
                                                   "GetCellValue",   "SetCurrentCell", "GetCurrentCell",
                                                   "GetRowCount",    "GetColCount"};
    return names;
}

std::vector<wxString> RegisterObjGridFunctions() {
    // QAP_TYPE_ARG marks the type of an argument; result types go without it.
    constexpr int kIntList = QAP_TYPE_ARG | QAP_TYPE_LIST | QAP_TYPE_INTEGER;  // 0x191
    constexpr int kStringArg = QAP_TYPE_ARG | QAP_TYPE_STRING;                 // 0x113
    constexpr int kIntListResult = QAP_TYPE_LIST | QAP_TYPE_INTEGER;           // 0x91
    const char* const cls = "ObjGrid";
    // All registrations are tried, even after one fails. The number after the result type counts
    // the argument types that follow it, so both change together: SetCellValue has 2, then the
    // cell and the string.
    const bool ok[] = {
        QAP_RegisterClassFun(cls, "GetCellRect", GetCellRect, kIntListResult, 1, kIntList) != 0,
        QAP_RegisterClassFun(cls, "GetGridRect", GetGridRect, kIntListResult, 0) != 0,
        QAP_RegisterClassFun(cls, "SetCellValue", SetCellValue, QAP_TYPE_NONE, 2, kIntList, kStringArg) != 0,
        QAP_RegisterClassFun(cls, "GetCellValue", GetCellValue, QAP_TYPE_STRING, 1, kIntList) != 0,
        QAP_RegisterClassFun(cls, "SetCurrentCell", SetCurrentCell, QAP_TYPE_NONE, 1, kIntList) != 0,
        QAP_RegisterClassFun(cls, "GetCurrentCell", GetCurrentCell, kIntListResult, 0) != 0,
        QAP_RegisterClassFun(cls, "GetRowCount", GetRowCount, QAP_TYPE_INTEGER, 0) != 0,
        QAP_RegisterClassFun(cls, "GetColCount", GetColCount, QAP_TYPE_INTEGER, 0) != 0,
    };
    std::vector<wxString> failed;
    for (size_t i = 0; i < std::size(ok); ++i)
        if (!ok[i])
            failed.push_back(ObjGridFunctionNames()[i]);
    return failed;
}
