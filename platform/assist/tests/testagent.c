/* A small test agent: once the program's event loop runs, it calls the functions a test
 * registered under "ObjGrid" on the object published as "ObjGrid"/"LogGrid", checks every answer
 * and reports one line per check through the test's own function "Test"/"Report". */
#include "assist.h"

#include <stdio.h>
#include <string.h>

/* Set by QAP_AgentStart and cleared by QAP_AgentStop. Run, Report and the rest reach the program
   through this pointer alone, so they may only be called between the two. */
static const QAP_Host* g_host;
static char g_report[4096];

static void Note(const char* name, int ok, const char* detail) {
    char line[256];
    snprintf(line, sizeof line, "%s %s%s%s\n", ok ? "ok" : "FAIL", name, ok ? "" : ": ",
             ok ? "" : detail);
    /* strncat adds its terminating zero beyond the limit given, hence the - 1. Once the buffer is
       full, further lines are cut off rather than written past its end. */
    strncat(g_report, line, sizeof g_report - strlen(g_report) - 1);
}

static QAP_Value Int(long long v) {
    QAP_Value value = {QAP_INTEGER, v, NULL, 0, NULL};
    return value;
}

static QAP_Value Str(const char* s) {
    QAP_Value value = {QAP_STRING, 0, s, 0, NULL};
    return value;
}

static QAP_Value List(int count, const QAP_Value* items) {
    /* Only the pointer is kept, so the array behind items must outlive the call that uses the
       list. */
    QAP_Value value = {QAP_LIST, 0, NULL, count, items};
    return value;
}

static void Report(const char* text) {
    QAP_Value arg = Str(text);
    QAP_Answer answer;
    g_host->Call("Test", "Report", NULL, &arg, 1, &answer);
    g_host->FreeAnswer(&answer);
}

static void Run(void* data) {
    (void)data;
    QAP_Answer a;
    void* grid = g_host->FindObject("ObjGrid", "LogGrid");
    /* Checks both directions: the published name gives an object, and a name nobody published
       gives NULL. */
    Note("FindObject", grid != NULL && g_host->FindObject("ObjGrid", "Other") == NULL,
         "object not found");

    g_host->Call("ObjGrid", "GetRowCount", grid, NULL, 0, &a);
    Note("GetRowCount", a.status == QAP_OK && a.count == 1 && a.values[0].kind == QAP_INTEGER &&
                            a.values[0].integer == 3,
         "expected the integer 3");
    g_host->FreeAnswer(&a);

    QAP_Value cell[2] = {Int(1), Int(2)};
    /* The first element alone, the cell (1, 2), serves again below as the single argument of
       GetCellValue and GetCellRect. */
    QAP_Value setArgs[2] = {List(2, cell), Str("h\xC3\xA9llo")};
    g_host->Call("ObjGrid", "SetCellValue", grid, setArgs, 2, &a);
    Note("SetCellValue", a.status == QAP_OK && a.count == 0, "expected no values");
    g_host->FreeAnswer(&a);

    g_host->Call("ObjGrid", "GetCellValue", grid, setArgs, 1, &a);
    Note("GetCellValue", a.status == QAP_OK && a.count == 1 && a.values[0].kind == QAP_STRING &&
                             strcmp(a.values[0].string, "h\xC3\xA9llo") == 0,
         "expected the value just set");
    g_host->FreeAnswer(&a);

    g_host->Call("ObjGrid", "GetCurrentCell", grid, NULL, 0, &a);
    Note("GetCurrentCell empty", a.status == QAP_OK && a.count == 1 &&
                                     a.values[0].kind == QAP_LIST && a.values[0].count == 0,
         "expected an empty list");
    g_host->FreeAnswer(&a);

    g_host->Call("ObjGrid", "GetCellRect", grid, setArgs, 1, &a);
    {
        int ok = a.status == QAP_OK && a.count == 1 && a.values[0].kind == QAP_LIST &&
                 a.values[0].count == 4;
        /* Testing ok in the loop condition keeps items from being read unless the answer is a list
           of four. */
        for (int i = 0; ok && i < 4; ++i)
            ok = a.values[0].items[i].kind == QAP_INTEGER &&
                 a.values[0].items[i].integer == (i + 1) * 10;
        Note("GetCellRect", ok, "expected the list 10, 20, 30, 40");
    }
    g_host->FreeAnswer(&a);

    /* Row 99 and column 0 lie outside the 3 x 2 grid. The test's function returns 123 before it
       raises the error, so a count of 0 shows that the error dropped that value. */
    QAP_Value outside[2] = {Int(99), Int(0)};
    QAP_Value badSet[2] = {List(2, outside), Str("x")};
    g_host->Call("ObjGrid", "SetCellValue", grid, badSet, 2, &a);
    Note("RaiseError", a.status == QAP_ERROR && a.error_code == 1 && a.count == 0 &&
                           strcmp(a.error_message, "Error-Value could not be set") == 0,
         "expected the raised error");
    g_host->FreeAnswer(&a);

    QAP_Value wrongKind = Str("1,2");
    int noArgs = g_host->Call("ObjGrid", "GetCellValue", grid, NULL, 0, &a);
    /* The answer is freed before the next call reuses it; only the status of the first call is
       kept, and the message checked below belongs to the second. */
    g_host->FreeAnswer(&a);
    int badArg = g_host->Call("ObjGrid", "GetCellValue", grid, &wrongKind, 1, &a);
    Note("BadArgs", noArgs == QAP_BAD_ARGS && badArg == QAP_BAD_ARGS && a.error_message &&
                        strstr(a.error_message, "list of integers") != NULL,
         "expected argument errors");
    g_host->FreeAnswer(&a);

    g_host->Call("ObjGrid", "NoSuchFunction", grid, NULL, 0, &a);
    Note("NoFunction", a.status == QAP_NO_FUNCTION, "expected an unknown function");
    g_host->FreeAnswer(&a);

    Report(g_report);
}

int QAP_AgentStart(const QAP_Host* host) {
    if (!host || host->version != QAP_VERSION)
        return 0;
    g_host = host;
    /* A second start in the same process must not begin with the lines of the first. */
    g_report[0] = '\0';
    /* Posted, not called directly: the test registers its functions only after QAP_InitializeV has
       returned, so checks run from here would find none of them. */
    host->Post(Run, NULL);
    return 1;
}

void QAP_AgentStop(void) {
    /* Must come before g_host is cleared, since Report calls through it. */
    Report("stopped");
    g_host = NULL;
}
