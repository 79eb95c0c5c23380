// The host side of the test agent's interface: the registry of class functions, the answers they
// collect, loading and stopping the agent library.

#include "assist.h"
#include "assisthost.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <wx/app.h>

namespace {

// Loads one agent library at a time and lets it call functions the program has registered by class
// and function name. QAP_InitializeV must succeed before anything can be registered or published,
// since both need a loaded library. HostCall checks thread, name and arguments, then points the
// shared CState at a fresh CBuilder; the QAP_Return... functions used by the callback write into
// that builder, and its nodes are finally copied into a CAnswerStore that lives until the answer
// is freed. QAP_Terminate undoes this and invalidates work still queued by HostPost.
constexpr int kMaxArgs = 16;

struct CFunction {
    QAP_ClassFun callback = nullptr;
    int returnType = 0;
    std::vector<int> argTypes;
};

// A value while a function builds its answer.
struct CNode {
    int kind = QAP_INTEGER;
    long long integer = 0;
    std::string string;
    std::vector<CNode> items;
};

// The answer of the function that runs now.
struct CBuilder {
    // Opening a list and returning 1 and 2 gives {[], [1, 2]}; closing it moves the last entry
    // into the one before it, giving {[[1, 2]]}.
    std::vector<std::vector<CNode>> open{1};  // the top level, then one entry per open list
    bool failed = false;
    int errorCode = 0;
    std::string errorMessage;

    void Add(CNode node) {
        if (!failed)
            open.back().push_back(std::move(node));
    }
};

// What an answer's pointers point into; freed by FreeAnswer.
struct CAnswerStore {
    // Deques, because emplace_back leaves references to earlier elements valid. In a vector,
    // growth would move the strings, and the c_str() pointers already handed out could dangle.
    std::deque<std::string> strings;
    std::deque<std::vector<QAP_Value>> arrays;
    std::string message;

    // Copies a level of nodes into an array sized up front, so its data() pointer stays fixed, and
    // recurses for nested lists. `out` is still in use while the recursion adds further arrays.
    const QAP_Value* Store(const std::vector<CNode>& nodes) {
        std::vector<QAP_Value>& out = arrays.emplace_back(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            QAP_Value& v = out[i];
            v = QAP_Value{};
            v.kind = nodes[i].kind;
            v.integer = nodes[i].integer;
            if (nodes[i].kind == QAP_STRING)
                v.string = strings.emplace_back(nodes[i].string).c_str();
            if (nodes[i].kind == QAP_LIST) {
                v.count = static_cast<int>(nodes[i].items.size());
                v.items = Store(nodes[i].items);
            }
        }
        return out.data();
    }
};

struct CState {
    void* library = nullptr;
    QAP_AgentStopFn stop = nullptr;
    QAP_Host host{};
    std::thread::id uiThread;
    unsigned generation = 0;  // changes whenever an agent is stopped
    std::map<std::pair<std::string, std::string>, CFunction> functions;
    std::map<std::pair<std::string, std::string>, void*> objects;
    // Points at a local of the running HostCall, and is null while no registered function runs.
    CBuilder* current = nullptr;
    std::string lastError;
    std::mutex postMutex;
    std::deque<std::function<void()>> posted;
};

CState& State() {
    static CState state;
    return state;
}

const char* TypeName(int type) {
    const bool list = type & QAP_TYPE_LIST;
    // The mask drops the list and argument bits: 0x191 leaves 0x11 with the list bit set, so it
    // reads as "a list of integers".
    switch (type & 0x7F) {
    case QAP_TYPE_INTEGER: return list ? "a list of integers" : "an integer";
    case QAP_TYPE_STRING: return list ? "a list of strings" : "a string";
    default: return "nothing";
    }
}

bool IsKnownType(int type, bool argument) {
    if (!argument && type == QAP_TYPE_NONE)
        return true;
    const int base = type & 0x7F;
    // Bits beyond the base, list and argument flags are refused: 0x113 passes, 0x213 does not. An
    // argument of type 0 fails here too, because its base is neither integer nor string.
    return (base == QAP_TYPE_INTEGER || base == QAP_TYPE_STRING) &&
           (type & ~(0x7F | QAP_TYPE_LIST | QAP_TYPE_ARG)) == 0;
}

bool Matches(const QAP_Value& value, int kindOfBase) {
    if (kindOfBase == QAP_INTEGER)
        return value.kind == QAP_INTEGER;
    // A string value with a null pointer does not match, so a callback can read a string argument
    // without testing it for null.
    return value.kind == QAP_STRING && value.string;
}

bool ArgMatches(const QAP_Value& value, int type) {
    const int base = (type & 0x7F) == QAP_TYPE_INTEGER ? QAP_INTEGER : QAP_STRING;
    if (!(type & QAP_TYPE_LIST))
        return Matches(value, base);
    // An empty list may come with null items; only a positive count needs the pointer. Items are
    // compared with the plain base kind, so a list inside a list is refused.
    if (value.kind != QAP_LIST || value.count < 0 || (value.count > 0 && !value.items))
        return false;
    for (int i = 0; i < value.count; ++i)
        if (!Matches(value.items[i], base))
            return false;
    return true;
}

int Finish(QAP_Answer* answer, int status, const std::string& message) {
    // Error answers get a store as well, because error_message points into it; they need
    // FreeAnswer just like successful ones.
    auto* store = new CAnswerStore;
    store->message = message;
    answer->status = status;
    answer->error_message = store->message.c_str();
    answer->reserved = store;
    return status;
}

int HostCall(const char* cls, const char* fn, void* object, const QAP_Value* args, int argc,
             QAP_Answer* answer) {
    if (!answer)
        return QAP_BAD_ARGS;
    *answer = QAP_Answer{};
    CState& state = State();
    // Checked before the registry is read, since the function map has no lock of its own.
    if (std::this_thread::get_id() != state.uiThread)
        return Finish(answer, QAP_WRONG_THREAD,
                      "Functions must be called on the program's user-interface thread.");
    const std::string clsName = cls ? cls : "", fnName = fn ? fn : "";
    auto found = state.functions.find({clsName, fnName});
    if (found == state.functions.end())
        return Finish(answer, QAP_NO_FUNCTION, "No function " + clsName + "." + fnName + ".");
    const CFunction function = found->second;  // the callback may change the registry
    if (argc != static_cast<int>(function.argTypes.size()) || (argc > 0 && !args))
        return Finish(answer, QAP_BAD_ARGS,
                      fnName + " takes " + std::to_string(function.argTypes.size()) +
                          " argument(s), not " + std::to_string(argc) + ".");
    for (int i = 0; i < argc; ++i) {
        if (!ArgMatches(args[i], function.argTypes[i]))
            return Finish(answer, QAP_BAD_ARGS,
                          fnName + ": argument " + std::to_string(i + 1) + " must be " +
                              TypeName(function.argTypes[i]) + ".");
    }

    CBuilder builder;
    // A callback may lead to another HostCall. Saving the outer builder and restoring it
    // afterwards keeps the answers of the nested calls apart.
    CBuilder* outer = std::exchange(state.current, &builder);
    const QAP_CallRecord record{object, argc, args};
    function.callback(&record);
    state.current = outer;

    if (builder.failed) {
        Finish(answer, QAP_ERROR, builder.errorMessage);
        answer->error_code = builder.errorCode;
        return QAP_ERROR;
    }
    // Works from the innermost list outwards: {[a], [b], [c]} becomes {[a], [b, [c]]} and then
    // {[a, [b, [c]]]}.
    while (builder.open.size() > 1) {  // lists left open close at the end of the call
        CNode list;
        list.kind = QAP_LIST;
        list.items = std::move(builder.open.back());
        builder.open.pop_back();
        builder.open.back().push_back(std::move(list));
    }
    Finish(answer, QAP_OK, "");
    // The values go into the store Finish has just made, so a single delete in HostFreeAnswer
    // releases strings, arrays and message together.
    auto* store = static_cast<CAnswerStore*>(answer->reserved);
    answer->error_message = nullptr;
    answer->count = static_cast<int>(builder.open.front().size());
    answer->values = store->Store(builder.open.front());
    return QAP_OK;
}

void HostFreeAnswer(QAP_Answer* answer) {
    if (!answer)
        return;
    // Deleting null does nothing, and the reset below clears the pointer, so freeing the same
    // answer twice is harmless.
    delete static_cast<CAnswerStore*>(answer->reserved);
    *answer = QAP_Answer{};
}

void* HostFindObject(const char* cls, const char* name) {
    CState& state = State();
    auto found = state.objects.find({cls ? cls : "", name ? name : ""});
    return found == state.objects.end() ? nullptr : found->second;
}

void HostPost(void (*fn)(void*), void* data) {
    if (!fn)
        return;
    CState& state = State();
    unsigned generation;
    {
        std::lock_guard<std::mutex> lock(state.postMutex);
        // Remembered now and compared when the work runs. Work posted at generation 0 is skipped
        // once a stop has made it 1, even if another agent has been loaded since.
        generation = state.generation;
    }
    // Work of an agent that was stopped in the meantime must not run: its code is unloaded.
    auto work = [fn, data, generation] {
        CState& s = State();
        if (s.library && s.generation == generation)
            fn(data);
    };
    // With an application object the event loop runs the work; without one it waits in `posted`
    // until assist::RunPosted is called.
    if (wxTheApp) {
        wxTheApp->CallAfter(work);
        return;
    }
    std::lock_guard<std::mutex> lock(state.postMutex);
    state.posted.push_back(work);
}

bool InCall() { return State().current != nullptr; }

}  // namespace

extern "C" int QAP_InitializeV(int version) {
    CState& state = State();
    if (state.library)
        return 1;
    state.lastError.clear();
    const char* path = std::getenv("VOSTREL_TEST_AGENT");
    if (!path || !*path)
        return 0;
    // Records the reason for LastError, prints it and yields 0, so each failing exit below can
    // simply return its result.
    auto fail = [&](const std::string& why) {
        state.lastError = why;
        std::fprintf(stderr, "Test agent \"%s\" not started: %s\n", path, why.c_str());
        return 0;
    };
    // RTLD_NOW resolves the library's functions here, so a missing one fails the load instead of a
    // later call. RTLD_LOCAL keeps its symbols from being used by libraries loaded afterwards.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // Read once into a variable, because dlerror clears its message and a second call would
        // return null.
        const char* why = dlerror();
        return fail(why ? why : "it cannot be loaded");
    }
    auto start = reinterpret_cast<QAP_AgentStartFn>(dlsym(library, "QAP_AgentStart"));
    if (!start) {
        dlclose(library);
        return fail("it has no entry point QAP_AgentStart");
    }
    // The state is filled in before the agent starts, because its start function may already use
    // the host interface: HostCall compares against uiThread, and posted work needs a non-null
    // library to run. The host struct lives in the static state, so the agent may keep the
    // pointer.
    state.library = library;
    state.stop = reinterpret_cast<QAP_AgentStopFn>(dlsym(library, "QAP_AgentStop"));
    state.uiThread = std::this_thread::get_id();
    state.host = QAP_Host{version, &HostCall, &HostFreeAnswer, &HostFindObject, &HostPost};
    if (!start(&state.host)) {
        {
            std::lock_guard<std::mutex> lock(state.postMutex);
            // Invalidates whatever the agent posted while starting, including work already handed
            // to the event loop, which clearing `posted` does not reach.
            ++state.generation;
            state.posted.clear();
        }
        state.library = nullptr;
        state.stop = nullptr;
        dlclose(library);
        return fail("it refused to start");
    }
    return 1;
}

extern "C" int QAP_RegisterClassFun(const char* cls, const char* fn, QAP_ClassFun callback,
                                    int returnType, int argc, ...) {
    CState& state = State();
    // argc is checked before the variable arguments are read, as it alone decides how many ints
    // are taken from the call.
    if (!state.library || !cls || !*cls || !fn || !*fn || !callback || argc < 0 ||
        argc > kMaxArgs || !IsKnownType(returnType, false))
        return 0;
    CFunction function{callback, returnType, {}};
    va_list types;
    va_start(types, argc);
    for (int i = 0; i < argc; ++i)
        function.argTypes.push_back(va_arg(types, int));
    va_end(types);
    for (int type : function.argTypes)
        if (!IsKnownType(type, true))
            return 0;
    // emplace does not overwrite: registering a pair a second time keeps the first callback and
    // returns 0.
    return state.functions.emplace(std::make_pair(std::string(cls), std::string(fn)), function)
               .second
               ? 1
               : 0;
}

extern "C" int QAP_ReturnInteger(int, long long value) {
    if (!InCall() || State().current->failed)
        return 0;
    CNode node;
    node.kind = QAP_INTEGER;
    node.integer = value;
    State().current->Add(std::move(node));
    return 1;
}

extern "C" int QAP_ReturnString(int, const char* value) {
    if (!InCall() || State().current->failed)
        return 0;
    CNode node;
    node.kind = QAP_STRING;
    node.string = value ? value : "";
    State().current->Add(std::move(node));
    return 1;
}

extern "C" int QAP_ReturnListOpen(int) {
    if (!InCall() || State().current->failed)
        return 0;
    State().current->open.emplace_back();
    return 1;
}

extern "C" int QAP_ReturnListClose(int) {
    // The bottom entry is the answer's top level and not a list, so a close without a matching
    // open is refused.
    if (!InCall() || State().current->failed || State().current->open.size() < 2)
        return 0;
    CBuilder& builder = *State().current;
    CNode list;
    list.kind = QAP_LIST;
    list.items = std::move(builder.open.back());
    builder.open.pop_back();
    builder.Add(std::move(list));
    return 1;
}

extern "C" int QAP_RaiseError(int code, const char* message) {
    if (!InCall() || State().current->failed)
        return 0;
    CBuilder& builder = *State().current;
    builder.failed = true;
    builder.errorCode = code;
    builder.errorMessage = message ? message : "";
    // Leaves one empty top level. With `failed` set, later returns and further errors are refused,
    // so the first error raised is the one reported.
    builder.open.assign(1, {});
    return 1;
}

extern "C" int QAP_PublishObject(const char* cls, const char* name, void* object) {
    CState& state = State();
    if (!state.library || !cls || !name)
        return 0;
    // Only the bare pointer is kept. The publisher must withdraw it with null before the object
    // goes away, or the agent would still find it.
    if (object)
        state.objects[{cls, name}] = object;
    else
        state.objects.erase({cls, name});
    return 1;
}

extern "C" void QAP_Terminate(void) {
    CState& state = State();
    // Refused while a registered function runs, since the agent code that made the call is still
    // on the stack and would be unloaded beneath it.
    if (!state.library || InCall())
        return;
    // Called while the library, registrations and objects are all still in place. The generation
    // changes only afterwards, so work posted during the stop is dropped as well.
    if (state.stop)
        state.stop();
    {
        std::lock_guard<std::mutex> lock(state.postMutex);
        ++state.generation;
        state.posted.clear();
    }
    state.functions.clear();
    state.objects.clear();
    void* library = std::exchange(state.library, nullptr);
    state.stop = nullptr;
    dlclose(library);
}

namespace assist {

bool IsAgentLoaded() { return State().library != nullptr; }

std::string LastError() { return State().lastError; }

void RunPosted() {
    CState& state = State();
    std::deque<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(state.postMutex);
        // The queue is taken under the lock but run outside it: work that posts again would
        // otherwise block on the same mutex. Anything added to `posted` meanwhile waits for the
        // next call.
        work.swap(state.posted);
    }
    for (auto& w : work)
        w();
}

}  // namespace assist
