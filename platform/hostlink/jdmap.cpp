/*
 * Represents one map on the server: its text, compiled class, state and debug runs. Requests go
 * through the manager's repository, and failures leave their text with the manager or in the
 * compile report. CompileMap stores the classes that CompileText builds after compiling the maps
 * it calls; ReadRunPlan later gathers stored classes, field names and child types into the plan
 * that DebugAttach gives to the debug session. The format, compiled flag and state are copies of
 * what the server last reported or accepted.
 */
#include "jdmap.h"

#include <algorithm>
#include <chrono>
#include <set>

#include <wx/base64.h>

#include "datamanager.h"
#include "jdmapclass.h"
#include "jdmapcompiler.h"
#include "jdmapdebugsession.h"
#include "jdrtedebuggercallback.h"
#include "notices.h"
#include "repository.h"
#include "workerwait.h"

CJDMap::CJDMap(CDataManager* manager, const wxString& name, const wxString& version)
    : CJDObj(manager, JDOBJ_MAP, name),
      m_strVersion(version),
      m_strFormat(CurrentFormat()),
      m_debug(std::make_shared<CJDMapDebugSession>(name, manager->MapRuntime())) {}

void CJDMap::Assign(const CRepoMapInfo& info) {
    m_strFormat = info.format;
    m_bCompiled = info.compiled;
    m_state = info.state;
    m_bNew = false;
}

// Compared case-blind; whatever differs from the current format counts as old, an empty format
// included.
bool CJDMap::IsPreXMLMap(const wxString& format) { return format.CmpNoCase(CurrentFormat()) != 0; }

bool CJDMap::LoadMap(wxString& text, bool packed, std::int64_t* revision) {
    CRepository* repo = m_manager->Repository();
    if (!repo) {
        m_manager->SetError("Not logged on to a server.");
        return false;
    }
    wxString stored;
    bool storedPacked = false, found = false;
    std::int64_t storedRevision = 0;
    if (!repo->ReadMapText(m_name, m_strVersion, stored, storedPacked, found, &storedRevision)) {
        m_manager->RepositoryFailed();
        return false;
    }
    if (!found) {
        m_manager->SetError(repo->Error());
        return false;
    }
    // The caller states which form it can handle, and the other form is an error, not something to
    // convert. The outputs are written only after this check, so a failure leaves them as they
    // were.
    if (storedPacked != packed) {
        m_manager->SetError(wxString::Format("Map '%s' is stored %s.", m_name,
                                             storedPacked ? "packed" : "plain"));
        return false;
    }
    text = stored;
    if (revision)
        *revision = storedRevision;
    return true;
}

bool CJDMap::SaveMap(const wxString& text, bool packed, std::int64_t* revision) {
    CRepository* repo = m_manager->Repository();
    if (!repo) {
        m_manager->SetError("Not logged on to a server.");
        return false;
    }
    CJDMapContent content;
    // Text that cannot be read is saved all the same. Null pointers then tell the repository that
    // the types and submaps are not known, which differs from empty lists for a map that has none.
    bool known = m_manager->ReadMapContent(text, packed, content);
    std::vector<CRepoChange> changes;
    if (!repo->SaveMap(m_name, m_strVersion, text, packed, known ? &content.m_sourceTypes : nullptr,
                       known ? &content.m_destinationTypes : nullptr,
                       known ? &content.m_submaps : nullptr, changes, revision)) {
        m_manager->RepositoryFailed();
        return false;
    }
    // The class compiled earlier belongs to the old text, so the map counts as not compiled until
    // CompileMap succeeds again. These fields are set before the notices go out, so whoever acts
    // on a notice finds them up to date.
    m_bNew = false;
    m_bCompiled = false;
    m_strFormat = CurrentFormat();
    for (const CRepoChange& c : changes)
        m_manager->PostNotice(c.message, c.type, c.name, c.state);
    return true;
}

bool CJDMap::CompileMap(wxArrayString& report) {
    report.clear();
    CRepository* repo = m_manager->Repository();
    if (!repo) {
        report.push_back("Not logged on to a server.");
        return false;
    }
    wxString text;
    bool packed = false, found = false;
    // The compile works on the text the server holds; edits that were not saved have no part in
    // it.
    if (!repo->ReadMapText(m_name, m_strVersion, text, packed, found)) {
        m_manager->RepositoryFailed();
        report.push_back(m_manager->GetLastError());
        return false;
    }
    if (!found) {
        report.push_back(repo->Error());
        return false;
    }
    std::vector<CJDClassFile> classes;
    if (!CompileText(text, packed, report, classes))
        return false;
    wxString classText;
    // One line per class: its name, a space and its bytes in Base64. The encoding adds no line
    // breaks, so a line break always ends a record; 300 bytes become 400 characters.
    for (const CJDClassFile& c : classes)
        classText += c.m_strName + " " + wxBase64Encode(c.m_bytes.data(), c.m_bytes.size()) + "\n";
    bool stored = false;
    if (!repo->StoreCompiledClass(m_name, m_strVersion, text, classText, stored)) {
        m_manager->RepositoryFailed();
        report.push_back(m_manager->GetLastError());
        return false;
    }
    m_bCompiled = true;
    return true;
}

// Checks plain text without storing its class or touching this map's compiled flag. Submaps that
// are not yet compiled do get compiled and stored on the way, because CompileText calls CompileMap
// on them.
bool CJDMap::CompileMapText(const wxString& text, wxArrayString& report) {
    report.clear();
    if (!m_manager->Repository()) {
        report.push_back("Not logged on to a server.");
        return false;
    }
    std::vector<CJDClassFile> classes;
    return CompileText(text, false, report, classes);
}

// Reads the content, checks the types, compiles the called maps, writes the source and runs the
// compiler. The repository must be present, which both callers check, and the report must arrive
// empty, because any line in it at the end means failure.
bool CJDMap::CompileText(const wxString& text, bool packed, wxArrayString& report,
                         std::vector<CJDClassFile>& classes) {
    CJDMapContent content;
    if (!m_manager->ReadMapContent(text, packed, content)) {
        report.push_back(
            wxString::Format("Map '%s' cannot be compiled: the server cannot read it.", m_name));
        return false;
    }
    CRepository* repo = m_manager->Repository();
    for (const CJDMapBusObj& obj : content.m_busObjs) {
        if (obj.m_nKind == JDMAPBO_TEMPORARY)
            continue;
        bool exists = false;
        if (!repo->DefinitionExists(obj.m_strType, exists)) {
            m_manager->RepositoryFailed();
            report.push_back(m_manager->GetLastError());
            return false;
        }
        // A missing type does not stop the work, so one compile can report several missing types
        // and submaps together.
        if (!exists)
            report.push_back(wxString::Format(
                "Map '%s': business object '%s' is of type '%s', which is not on the server.",
                m_name, obj.m_strName, obj.m_strType));
    }
    // The maps being compiled on this thread, callers first: a submap that calls back into one
    // of them is not compiled again (its class is on its way).
    static thread_local std::vector<wxString> compiling;
    // Example: Order calls Line and Line calls Order. While Line is compiled the list holds both
    // names, so its call to Order is passed over; without the list the two would compile each
    // other without end.
    compiling.push_back(m_name);
    // The destructor takes the name off at every return below. A name left behind by a failed
    // compile would make later compiles on this thread skip that map as if it were still in
    // progress.
    struct CPop {
        ~CPop() { compiling.pop_back(); }
    } pop;
    for (const auto* pieces : {&content.m_rules, &content.m_verbCodes}) {
        for (const CJDMapCode& piece : *pieces) {
            for (const wxString& called : CJDMapClass::CalledMaps(piece)) {
                if (std::find(compiling.begin(), compiling.end(), called) != compiling.end())
                    continue;
                CRepoMapInfo info;
                bool found = false;
                // A called map is looked up in the same version as its caller.
                if (!repo->ReadMapInfo(called, m_strVersion, info, found)) {
                    m_manager->RepositoryFailed();
                    report.push_back(m_manager->GetLastError());
                    return false;
                }
                if (found && info.compiled)
                    continue;
                if (found) {
                    // A called map is compiled first, so that maps compile in any order.
                    CJDMap* submap = m_manager->GetJDMap(called, m_strVersion);
                    // The submap's own errors stay in this separate list; the caller's report gets
                    // one line that points to the piece of code making the call.
                    wxArrayString submapReport;
                    if (submap && submap->CompileMap(submapReport))
                        continue;
                }
                report.push_back(CJDMapClass::StructuredLine(
                    m_name, pieces == &content.m_verbCodes, piece.m_nNumber, 0,
                    wxString::Format(found ? "Submap '%s' is not compiled and does not compile; "
                                             "compile it to see its errors."
                                           : "Submap '%s' does not exist on the server.",
                                     called)));
            }
        }
    }
    // Kept until the end of the method, because ReportLine needs it to turn the compiler's errors
    // into lines about the map.
    CJDMapClass mapClass;
    if (!mapClass.Write(m_name, content, report))
        return false;
    CJDMapCompiler* compiler = m_manager->MapCompiler();
    CJDCompileOutput output;
    wxString failure;
    bool ran = false;
    // The exchange with the helper runs off this thread while the windows are painted every
    // 50 ms: the helper tells no progress, so a paint asked for after the first round would
    // otherwise wait for the whole compile.
    CWorkerWait::RunSilent(
        [&] {
            // The lambda writes to locals by reference, so this relies on RunSilent returning only
            // after the work is done.
            ran = compiler->Compile(mapClass.GetClassName(), mapClass.GetSource(), output, failure);
        },
        std::chrono::milliseconds(50));
    if (!ran) {
        report.push_back(failure);
        return false;
    }
    // A true `ran` says only that the exchange with the compiler worked; errors in the map's code
    // arrive in the output.
    for (const CJDCompileError& error : output.m_errors)
        report.push_back(mapClass.ReportLine(error));
    // The report may already hold missing types or submaps, so the compile can fail here even when
    // the compiler found nothing wrong.
    if (!report.empty())
        return false;
    classes = std::move(output.m_classes);
    return true;
}

int CJDMap::Refresh(int) {
    CRepository* repo = m_manager->Repository();
    if (!repo || m_bNew)
        return 0;
    CRepoMapInfo info;
    bool found = false;
    if (!repo->ReadMapInfo(m_name, m_strVersion, info, found)) {
        m_manager->RepositoryFailed();
        return 0;
    }
    if (!found) {
        m_manager->SetError(repo->Error());
        return 0;
    }
    // Only the map's record is reread, not its text. The returns above leave the earlier values in
    // place.
    Assign(info);
    return 1;
}

int CJDMap::RefreshObjectState() { return Refresh(0); }

int CJDMap::SetState(int state) {
    CRepository* repo = m_manager->Repository();
    // A map still marked as new is refused before any request is made; SaveMap and Assign clear
    // that mark.
    if (!repo || m_bNew) {
        m_manager->SetError(wxString::Format("The server has no map '%s'.", m_name));
        return 0;
    }
    std::vector<CRepoChange> changes;
    bool found = false;
    if (!repo->SetMapState(m_name, m_strVersion, state, found, changes)) {
        m_manager->RepositoryFailed();
        return 0;
    }
    m_state = state;
    for (const CRepoChange& c : changes)
        m_manager->PostNotice(c.message, c.type, c.name, c.state);
    return 1;
}

int CJDMap::Stop() { return SetState(JDSTATE_STOPPED); }
int CJDMap::Start() { return SetState(JDSTATE_RUNNING); }

namespace {

// The sources' field names by index ("" for a gap) and the destinations' in order.
void FieldsOf(const CJDMapContent& content, std::vector<wxString>& sources,
              std::vector<wxString>& destinations) {
    for (const CJDMapBusObj& obj : content.m_busObjs) {
        if (obj.m_nKind == JDMAPBO_SOURCE && obj.m_nIndex >= 0) {
            // Sources are placed by index, whatever order they come in: indexes 0 and 2 give three
            // entries with "" in the middle. The check for a negative index must come first, since
            // the cast would turn it into a huge size.
            if (sources.size() <= static_cast<size_t>(obj.m_nIndex))
                sources.resize(obj.m_nIndex + 1);
            sources[obj.m_nIndex] = obj.m_strName;
        } else if (obj.m_nKind == JDMAPBO_DESTINATION) {
            destinations.push_back(obj.m_strName);
        }
    }
}

}  // namespace

// The result code lets AddCallable tell a map it may compile from one that is missing or
// unreadable. The class text and content are meant for use only with kReadOk.
int CJDMap::ReadCompiled(CDataManager& manager, const wxString& version, const wxString& name,
                         wxString& classText, CJDMapContent& content, wxString& why) {
    CRepository* repo = manager.Repository();
    if (!repo) {
        why = "Not logged on to a server.";
        return kReadFailed;
    }
    CRepoMapInfo info;
    wxString text;
    bool found = false, packed = false;
    // Each read overwrites `found`, so the last one made decides. A map missing at the first read
    // skips the other two and is reported as missing, not as a repository failure.
    if (!repo->ReadMapInfo(name, version, info, found) ||
        (found && (!repo->ReadCompiledClass(name, version, classText, found) ||
                   !repo->ReadMapText(name, version, text, packed, found)))) {
        manager.RepositoryFailed();
        why = manager.GetLastError();
        return kReadFailed;
    }
    if (!found) {
        why = wxString::Format("Map '%s' does not exist on the server.", name);
        return kReadMissing;
    }
    // The flag and the class come from separate reads, so both are checked; a flag without a class
    // gives nothing to run.
    if (!info.compiled || classText.empty()) {
        why = wxString::Format("Map '%s' is not compiled.", name);
        return kReadNotCompiled;
    }
    if (!manager.ReadMapContent(text, packed, content)) {
        why = wxString::Format("Map '%s' cannot be read.", name);
        return kReadFailed;
    }
    return kReadOk;
}

// Adds one called map to the plan. It gets a single entry in m_submaps either way: with its class
// name and fields when it can run, or with the reason why it cannot. The types of its objects are
// added for a later AddChildTypes.
bool CJDMap::AddCallable(CDataManager& manager, const wxString& version, const wxString& name,
                         bool compile, CJDRunPlan& plan, std::vector<wxString>& types,
                         CJDMapContent& content) {
    CJDSubmapPlan sub;
    sub.m_strName = name;
    wxString classText, why;
    int read = ReadCompiled(manager, version, name, classText, content, why);
    if (read == kReadNotCompiled && compile) {
        CJDMap* map = manager.GetJDMap(name, version);
        wxArrayString report;
        // A successful compile has just stored the class on the server, so everything is read
        // again from there.
        read = map && map->CompileMap(report)
                   ? ReadCompiled(manager, version, name, classText, content, why)
                   : kReadUncompilable;
    }
    // These texts replace the ones from ReadCompiled, to speak of a submap as the compile does;
    // other failures keep the text they came with.
    if (read == kReadNotCompiled)
        why = wxString::Format("Submap '%s' is not compiled; compile it first.", name);
    else if (read == kReadUncompilable)
        why = wxString::Format(
            "Submap '%s' is not compiled and does not compile; compile it to see its errors.",
            name);
    else if (read == kReadMissing)
        why = wxString::Format("Submap '%s' does not exist on the server.", name);
    if (read != kReadOk) {
        sub.m_strFailure = why;
        plan.m_submaps.push_back(sub);
        return false;
    }
    // The class text holds one class per line, so a line break goes in where the text so far does
    // not end with one.
    plan.m_strClassText += (plan.m_strClassText.EndsWith("\n") ? "" : "\n") + classText;
    sub.m_strClassName = CJDMapClass::ClassNameFor(name);
    FieldsOf(content, sub.m_sources, sub.m_destinations);
    plan.m_submaps.push_back(sub);
    for (const CJDMapBusObj& obj : content.m_busObjs)
        if (obj.m_nKind != JDMAPBO_TEMPORARY)
            types.push_back(obj.m_strType);
    return true;
}

// Walks from the given types down through their child objects and records each parent, attribute
// and child type. `seen` lets each type through once, which also ends the walk when definitions
// contain each other: Order with a child Line that has a child Order gives two records, and the
// second Order is skipped.
void CJDMap::AddChildTypes(CDataManager& manager, std::vector<wxString> types, CJDRunPlan& plan) {
    std::set<wxString> seen;
    while (!types.empty()) {
        // Copied, because pop_back destroys the element.
        const wxString type = types.back();
        types.pop_back();
        if (!seen.insert(type).second)
            continue;
        CJDBusObjDef* def = manager.GetBO(type, 0, 0);
        const CBODefAttrArray* attrs = def ? def->GetAttrs(0) : nullptr;
        // A type whose definition cannot be read adds nothing; the walk goes on with the others.
        if (!attrs)
            continue;
        for (const CBODefAttr* attr : *attrs) {
            if (attr->IsSimple())
                continue;
            plan.m_childTypes.push_back({type, attr->name(), attr->GetTypeName()});
            types.push_back(attr->GetTypeName());
        }
    }
}

namespace {

// Hands a run the map found for one of its calls, once: the map, or, when it was never looked
// for (the manager logged off first), why.
class CFoundOnce {
public:
    CFoundOnce(const wxString& name, CJDRunPlan::FoundFn found)
        : m_strName(name), m_found(std::move(found)) {}
    CFoundOnce(const CFoundOnce&) = delete;
    CFoundOnce& operator=(const CFoundOnce&) = delete;
    // Runs when the last holder lets go. If Give was never called, the waiting run still gets an
    // answer, a plan whose only entry carries the failure.
    ~CFoundOnce() {
        if (!m_found)
            return;
        CJDRunPlan lost;
        lost.m_submaps.emplace_back();
        lost.m_submaps.back().m_strName = m_strName;
        lost.m_submaps.back().m_strFailure = wxString::Format(
            "Submap '%s' cannot be found: not logged on to a server.", m_strName);
        Give(std::move(lost));
    }
    void Give(CJDRunPlan found) {
        // The function is taken out and the member cleared before the call, so neither a nested
        // Give nor the destructor can answer a second time. The explicit null is needed because a
        // moved-from std::function may still hold something.
        const CJDRunPlan::FoundFn give = std::move(m_found);
        m_found = nullptr;
        give(std::move(found));
    }

private:
    const wxString m_strName;
    CJDRunPlan::FoundFn m_found;
};

}  // namespace

bool CJDMap::ReadRunPlan(CJDRunPlan& plan) {
    wxString classText, why;
    CJDMapContent content;
    if (!m_bCompiled) {
        m_manager->SetError(wxString::Format("Map '%s' is not compiled.", m_name));
        return false;
    }
    if (ReadCompiled(*m_manager, m_strVersion, m_name, classText, content, why) != kReadOk) {
        m_manager->SetError(why);
        return false;
    }
    // Reset only after the map itself was read, so the failures above leave the caller's plan
    // alone.
    plan = CJDRunPlan();
    plan.m_strClassText = classText;
    plan.m_strClassName = CJDMapClass::ClassNameFor(m_name);
    FieldsOf(content, plan.m_sources, plan.m_destinations);
    for (const CJDMapCode& rule : content.m_rules)
        plan.m_rules.emplace_back(rule.m_strName, rule.m_nNumber);
    for (const CJDMapCode& code : content.m_verbCodes)
        plan.m_verbCodes.push_back(code.m_strName);
    std::vector<wxString> types;
    for (const CJDMapBusObj& obj : content.m_busObjs)
        if (obj.m_nKind != JDMAPBO_TEMPORARY)
            types.push_back(obj.m_strType);

    // The maps that the run may call, through every level of calls; each once. One that cannot
    // run is kept with its reason, worded as the compile words it.
    std::set<wxString> called{m_name};
    std::vector<wxString> calls;
    // Queues the names not met before. `called` starts with this map's own name, so a call back to
    // it is not queued; if two submaps both call a third, that one is queued once.
    auto addCalls = [&](const CJDMapContent& caller) {
        for (const auto* pieces : {&caller.m_rules, &caller.m_verbCodes})
            for (const CJDMapCode& piece : *pieces)
                for (const wxString& name : CJDMapClass::CalledMaps(piece))
                    if (called.insert(name).second)
                        calls.push_back(name);
    };
    addCalls(content);
    // A map may call itself.
    CJDSubmapPlan self;
    // Entered by hand because its class text is already in the plan; AddCallable would append it a
    // second time.
    self.m_strName = m_name;
    self.m_strClassName = plan.m_strClassName;
    self.m_sources = plan.m_sources;
    self.m_destinations = plan.m_destinations;
    plan.m_submaps.push_back(self);
    while (!calls.empty()) {
        // Copied before the erase that destroys it. Taking from the front handles direct calls
        // before those made by submaps.
        const wxString name = calls.front();
        calls.erase(calls.begin());
        CJDMapContent subContent;
        // Nothing is compiled here: a submap that is not compiled goes in with its reason and the
        // plan still succeeds. Its own calls are then not followed.
        if (AddCallable(*m_manager, m_strVersion, name, false, plan, types, subContent))
            addCalls(subContent);
    }
    // Has to follow the loop, since AddCallable adds the types of each submap to the list.
    AddChildTypes(*m_manager, std::move(types), plan);

    // A map that the code calls by a name made while it runs is found on this thread when the
    // call happens: compiled first when it is not, as a map named in the code is by the compile.
    if (CDataManager::Poster post = m_manager->UiPoster())
        plan.m_findMap = [post, version = m_strVersion](const wxString& name,
                                                        const CJDRunPlan::FoundFn& found) {
            // Shared, so that copies of the posted function have one answer between them, and
            // dropping them without running still triggers the destructor's answer. Neither lambda
            // captures `this`, so the lookup works after this map object is gone.
            auto once = std::make_shared<CFoundOnce>(name, found);
            post([once, version, name](CDataManager& manager) {
                // A fresh plan for the one map found and its child types; the maps it calls in
                // turn are not added.
                CJDRunPlan map;
                std::vector<wxString> types;
                CJDMapContent content;
                if (AddCallable(manager, version, name, true, map, types, content))
                    AddChildTypes(manager, std::move(types), map);
                once->Give(std::move(map));
            });
        };
    return true;
}

std::shared_ptr<CJDMapDebugSession> CJDMap::DebugSession() {
    // The manager's runtime may differ from the one given at construction, so the session is told
    // the present one each time.
    m_debug->UseRuntime(m_manager->MapRuntime());
    return m_debug;
}

bool CJDMap::DebugInitSession(const std::shared_ptr<CJDRTEDebuggerCallback>& callback) {
    // Only the shared session is touched: the map may be dropped while this waits.
    const std::shared_ptr<CJDMapDebugSession> session = m_debug;
    return session->InitSession(callback);
}

bool CJDMap::DebugAttach(const std::shared_ptr<CJDRTEDebuggerCallback>& callback) {
    if (!callback)
        return false;
    wxString failure;
    bool ready = false;
    // The wait for the debugger side runs off this thread; `failure` and `ready` are read only
    // once it is over.
    CWorkerWait::RunSilent([&] { ready = callback->WaitReady(failure); },
                           std::chrono::milliseconds(50));
    if (!ready) {
        m_manager->SetError(failure);
        return false;
    }
    CJDRunPlan plan;
    // ReadRunPlan has already left its reason with the manager.
    if (!ReadRunPlan(plan))
        return false;
    // The plan is built anew for each attach, so classes compiled since the last one are picked up
    // here.
    if (!m_debug->Attach(callback, plan)) {
        m_manager->SetError(m_debug->LastError());
        return false;
    }
    return true;
}

bool CJDMap::DebugDetach() { return m_debug->Detach(); }

bool CJDMap::DebugStartTestRun(const wxArrayString& sources, const wxString& genericText,
                               const wxString& callingContext, wxArrayString& results) {
    // The local copy keeps the session alive if the map is dropped during the run; no member is
    // used after this line.
    const std::shared_ptr<CJDMapDebugSession> session = m_debug;
    wxString failure;
    return session->StartTestRun(sources, genericText, callingContext, results, failure);
}

// Continuing and stepping over are the same session call and differ only in the flag.
bool CJDMap::DebugGo(const wxString& context) { return m_debug->Go(context, false); }
bool CJDMap::DebugStepOver(const wxString& context) { return m_debug->Go(context, true); }
bool CJDMap::SetBreakpoint(int number) { return m_debug->SetBreakpoint(number); }
bool CJDMap::ClearBreakpoint(int number) { return m_debug->ClearBreakpoint(number); }
bool CJDMap::ClearAllBreakpoints() { return m_debug->ClearAllBreakpoints(); }

bool CJDMap::DebugGetVariable(const wxString& context, const wxString& name, wxString& value) {
    return m_debug->GetVariable(context, name, value);
}

// Fails whatever the arguments, which is why they have no names.
bool CJDMap::DebugSetVariable(const wxString&, const wxString&, const wxString&) {
    m_manager->SetError("This server does not change variables of a test run.");
    return false;
}
