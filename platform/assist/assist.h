/* The test agent's interface.
 *
 * A program offers functions to an outside test agent under a class name ("ObjGrid") and a
 * function name. When the environment variable VOSTREL_TEST_AGENT names a shared library,
 * QAP_InitializeV loads it and calls its entry point QAP_AgentStart with the host interface
 * below; from then on the agent calls the registered functions through that interface and reads
 * their answers (integers, strings, lists of them, or an error).
 *
 * The program's side: QAP_InitializeV, QAP_RegisterClassFun, and inside a registered function the
 * QAP_Return... and QAP_RaiseError calls, then QAP_Terminate at exit.
 *
 * Everything runs on the program's user-interface thread: the agent calls Call from there (from
 * QAP_AgentStart or from work it handed to Post); a thread of the agent's own uses Post. */
#ifndef VOSTREL_ASSIST_H
#define VOSTREL_ASSIST_H

#ifdef __cplusplus
extern "C" {
#endif

/* Version of this interface that QAP_InitializeV expects. */
#define QAP_VERSION 2

/* Type codes. The low bits give the kind of a value, 0x80 marks a list of that kind and 0x100 an
 * argument: 0x11 an integer result, 0x13 a string result, 0x91 a list of integers, 0x111 an
 * integer argument, 0x113 a string argument, 0x191 an argument that is a list of integers;
 * 0 no result. */
#define QAP_TYPE_NONE 0x00
#define QAP_TYPE_INTEGER 0x11
#define QAP_TYPE_STRING 0x13
#define QAP_TYPE_LIST 0x80
#define QAP_TYPE_ARG 0x100

/* A value: an argument passed to a registered function, or one element of an answer. */
typedef enum QAP_ValueKind { QAP_INTEGER = 1, QAP_STRING = 2, QAP_LIST = 3 } QAP_ValueKind;

typedef struct QAP_Value {
    int kind;                      /* QAP_ValueKind */
    long long integer;             /* QAP_INTEGER */
    const char* string;            /* QAP_STRING: UTF-8, NUL-terminated */
    int count;                     /* QAP_LIST: number of items */
    const struct QAP_Value* items; /* QAP_LIST */
} QAP_Value;

/* What a registered function receives: the object the agent addresses (the handle it got from
 * FindObject, or null) and the arguments, checked against the registered argument types. */
typedef struct QAP_CallRecord {
    void* object;
    int argc;
    const QAP_Value* args;
} QAP_CallRecord;

typedef void (*QAP_ClassFun)(const QAP_CallRecord* call);

/* ---- The program's side ---- */

/* Loads the agent named by VOSTREL_TEST_AGENT and starts it. Non-zero when the agent is there;
 * 0 when the variable is unset or empty, the library cannot be loaded, it has no entry point,
 * it refuses the version, or an agent is already running (then nothing changes). */
int QAP_InitializeV(int version);

/* Offers `callback` to the agent as class `cls`, function `fn`, with the return type code and
 * `argc` argument type codes as further int arguments. Non-zero on success; 0 when no agent is
 * there, a name is empty, argc is outside 0..16, or the pair is already registered. */
int QAP_RegisterClassFun(const char* cls, const char* fn, QAP_ClassFun callback, int returnType,
                         int argc, ...);

/* Answers of a registered function, valid only while it runs (otherwise ignored, 0). `kind` is
 * the caller's answer size code (16). Several calls give several values; ListOpen..ListClose
 * gathers the values between them into one list (lists may nest). Return non-zero when taken. */
int QAP_ReturnInteger(int kind, long long value);
int QAP_ReturnString(int kind, const char* value);
int QAP_ReturnListOpen(int kind);
int QAP_ReturnListClose(int kind);
/* Ends the answer with an error: `code` and the message; values returned before are dropped. */
int QAP_RaiseError(int code, const char* message);

/* Stops the agent (its QAP_AgentStop, when it has one), unloads it and forgets every
 * registration. Does nothing when no agent is there. */
void QAP_Terminate(void);

/* Lets the agent find an object of the program by class and name (a window the functions work
 * on). Publishing the same class and name again replaces the object; a null object withdraws
 * it. Non-zero when taken. */
int QAP_PublishObject(const char* cls, const char* name, void* object);

/* ---- The agent's side ---- */

/* Status of a call. */
typedef enum QAP_Status {
    QAP_OK = 0,          /* answered; values hold the answer */
    QAP_ERROR = 1,       /* the function raised an error: error_code, error_message */
    QAP_NO_FUNCTION = 2, /* no such class and function */
    QAP_BAD_ARGS = 3,    /* the arguments do not match the registered types */
    QAP_WRONG_THREAD = 4 /* called from a thread other than the program's */
} QAP_Status;

/* An answer; filled by Call, owned by the host until FreeAnswer. */
typedef struct QAP_Answer {
    int status;                     /* QAP_Status */
    int error_code;                 /* QAP_ERROR: the code the function raised */
    const char* error_message;      /* every status but QAP_OK: what went wrong */
    int count;                      /* number of values the function returned */
    const QAP_Value* values;
    void* reserved;                 /* the host's storage */
} QAP_Answer;

typedef struct QAP_Host {
    int version; /* the version the program passed to QAP_InitializeV */
    /* Calls a registered function; returns answer->status. */
    int (*Call)(const char* cls, const char* fn, void* object, const QAP_Value* args, int argc,
                QAP_Answer* answer);
    /* Releases what Call put into an answer. */
    void (*FreeAnswer)(QAP_Answer* answer);
    /* The object published under class and name, or null. */
    void* (*FindObject)(const char* cls, const char* name);
    /* Runs fn(data) on the program's user-interface thread once its event loop gets to it; may
     * be called from any thread. */
    void (*Post)(void (*fn)(void* data), void* data);
} QAP_Host;

/* Entry points the agent library exports. QAP_AgentStart gets the host interface (valid until
 * QAP_AgentStop) and answers non-zero to accept. */
typedef int (*QAP_AgentStartFn)(const QAP_Host* host);
typedef void (*QAP_AgentStopFn)(void);

#ifdef __cplusplus
}
#endif

#endif
