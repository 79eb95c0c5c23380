/* The agent of the whole-open benchmark, loaded into Scrollmere through VOSTREL_TEST_AGENT. A
 * thread of its own has the program's thread ask the grid for its row count, one question at a
 * time, until the grid holds SCROLLMERE_BENCH_ROWS rows; then the grid paints what waits to be
 * painted (a cell is set to the value it holds) and the agent writes that moment, in seconds of
 * CLOCK_MONOTONIC, as one line to the file descriptor SCROLLMERE_BENCH_REPORT_FD. */
#include "assist.h"

#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const QAP_Host* g_host;
static long long g_rows;
static int g_fd = -1;
static atomic_int g_asking, g_done, g_stop;
static pthread_t g_thread;
static int g_started;

static void Report(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[64];
    const int n = snprintf(line, sizeof line, "%lld.%09ld\n", (long long)now.tv_sec, now.tv_nsec);
    if (n > 0 && write(g_fd, line, (size_t)n) != n)
        perror("open benchmark agent");
}

/* On the program's thread. */
static void Check(void* data) {
    (void)data;
    void* grid = g_host->FindObject("ObjGrid", "LogGrid");
    QAP_Answer count;
    memset(&count, 0, sizeof count);
    const int all = grid && g_host->Call("ObjGrid", "GetRowCount", grid, NULL, 0, &count) == QAP_OK &&
                    count.count == 1 && count.values[0].integer >= g_rows;
    g_host->FreeAnswer(&count);
    if (all) {
        QAP_Value items[2];
        memset(items, 0, sizeof items);
        items[0].kind = items[1].kind = QAP_INTEGER;
        items[0].integer = items[1].integer = 1;
        QAP_Value args[2];
        memset(args, 0, sizeof args);
        args[0].kind = QAP_LIST;
        args[0].count = 2;
        args[0].items = items;
        QAP_Answer value, set;
        memset(&value, 0, sizeof value);
        memset(&set, 0, sizeof set);
        if (g_host->Call("ObjGrid", "GetCellValue", grid, args, 1, &value) == QAP_OK && value.count == 1) {
            args[1].kind = QAP_STRING;
            args[1].string = value.values[0].string;
            g_host->Call("ObjGrid", "SetCellValue", grid, args, 2, &set);
        }
        g_host->FreeAnswer(&set);
        g_host->FreeAnswer(&value);
        Report();
        atomic_store(&g_done, 1);
    }
    atomic_store(&g_asking, 0);
}

static void* Watch(void* arg) {
    (void)arg;
    const struct timespec pause = {0, 1000000};
    while (!atomic_load(&g_stop) && !atomic_load(&g_done)) {
        if (!atomic_exchange(&g_asking, 1))
            g_host->Post(Check, NULL);
        nanosleep(&pause, NULL);
    }
    return NULL;
}

int QAP_AgentStart(const QAP_Host* host) {
    const char* rows = getenv("SCROLLMERE_BENCH_ROWS");
    const char* fd = getenv("SCROLLMERE_BENCH_REPORT_FD");
    if (!host || host->version != QAP_VERSION || !rows || !fd)
        return 0;
    g_host = host;
    g_rows = atoll(rows);
    g_fd = atoi(fd);
    g_started = pthread_create(&g_thread, NULL, Watch, NULL) == 0;
    return g_started;
}

void QAP_AgentStop(void) {
    atomic_store(&g_stop, 1);
    if (g_started)
        pthread_join(g_thread, NULL);
    g_started = 0;
    g_host = NULL;
}
