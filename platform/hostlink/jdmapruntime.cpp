#include "jdmapruntime.h"

#include <cstdio>
#include <cstdlib>

#include <wx/tokenzr.h>

#include "jdmapcompiler.h"
#include "pipedprogram.h"

namespace {

const char* const kRuntimeClass = "vostrel.runtime.MapRunHelper";

// The words of a line: the first `count - 1` split at blanks, the last one the rest (maybe "").
std::vector<std::string> Words(const std::string& line, size_t count) {
    std::vector<std::string> words;
    size_t start = 0;
    while (words.size() + 1 < count) {
        const size_t space = line.find(' ', start);
        if (space == std::string::npos)
            break;
        words.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    words.push_back(start <= line.size() ? line.substr(start) : std::string());
    return words;
}

std::string Utf8(const wxString& text) {
    return text.utf8_string();
}

// A text as one word of a line: "=" and the text's UTF-8 bytes, each byte but an ASCII letter,
// digit, ".", "_" or "-" written as "%" and two hex digits.
std::string Word(const wxString& text) {
    std::string word = "=";
    for (char c : Utf8(text)) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            c == '.' || c == '_' || c == '-') {
            word += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            word += hex;
        }
    }
    return word;
}

// The text of a word; "+" is a blank (as the runtime's encoder writes it). False when the word
// is not one.
bool FromWord(const std::string& word, wxString& text) {
    if (word.empty() || word[0] != '=')
        return false;
    std::string bytes;
    for (size_t i = 1; i < word.size(); ++i) {
        if (word[i] == '+') {
            bytes += ' ';
        } else if (word[i] != '%') {
            bytes += word[i];
        } else {
            if (i + 2 >= word.size())
                return false;
            const std::string hex = word.substr(i + 1, 2);
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (hex.size() != 2 || end != hex.c_str() + 2)
                return false;
            bytes += static_cast<char>(value);
            i += 2;
        }
    }
    text = wxString::FromUTF8(bytes);
    return bytes.empty() || !text.empty();
}

}  // namespace

bool CJDRunPlan::HasRule(int number) const {
    for (const auto& rule : m_rules)
        if (rule.second == number)
            return true;
    return false;
}

CJDMapRuntime::CJDMapRuntime(std::vector<wxString> argv) : m_argv(std::move(argv)) {}

CJDMapRuntime::~CJDMapRuntime() {
    Shutdown();
}

std::vector<wxString> CJDMapRuntime::CommandFrom(std::vector<wxString> compilerCommand) {
    if (!compilerCommand.empty())
        compilerCommand.back() = kRuntimeClass;
    return compilerCommand;
}

void CJDMapRuntime::Shutdown() {
    // The reader may be answering a call (and so waiting to write): it is joined unlocked.
    {
        std::lock_guard<std::mutex> write(m_writeMutex);
        if (m_helper)
            m_helper->Kill();
    }
    if (m_reader.joinable())
        m_reader.join();
    std::lock_guard<std::mutex> write(m_writeMutex);
    if (m_helper)
        m_helper->Stop(0);
    m_helper.reset();
}

bool CJDMapRuntime::EnsureStarted(wxString& failure) {
    std::lock_guard<std::mutex> write(m_writeMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bRunning)
            return true;
    }
    // A helper that ended: its reader has seen the end and finishes.
    if (m_reader.joinable())
        m_reader.join();
    if (m_helper)
        m_helper->Stop(0);
    m_helper = std::make_unique<CPipedProgram>();
    auto fail = [&](const wxString& text) {
        failure = text;
        m_helper->Stop(0);
        return false;
    };
    if (m_argv.empty() || m_argv[0].empty())
        return fail("The map runtime cannot start: no Java runtime (java) was found.");
    if (!m_helper->Start(m_argv))
        return fail(wxString::Format("The map runtime cannot start: %s: %s.", m_argv[0],
                                     m_helper->LastError()));
    std::string line;
    if (!m_helper->ReadLine(line))
        return fail(wxString::Format(
            "The map runtime did not start: %s ended before it was ready.", m_argv[0]));
    if (line != "READY 1")
        return fail("The map runtime did not start: it answered '" +
                    wxString::FromUTF8(line.substr(0, 120)) + "'.");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bRunning = true;
    }
    m_reader = std::thread(&CJDMapRuntime::ReadAnswers, this);
    return true;
}

long CJDMapRuntime::NewRunId() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return ++m_nextId;
}

pid_t CJDMapRuntime::HelperPid() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bRunning && m_helper ? m_helper->Pid() : -1;
}

bool CJDMapRuntime::Send(const std::vector<std::string>& lines) {
    std::lock_guard<std::mutex> write(m_writeMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bRunning)
            return false;
    }
    for (const std::string& line : lines)
        if (!m_helper->WriteLine(line))
            return false;
    return true;
}

void CJDMapRuntime::ReadAnswers() {
    // Only this thread reads; m_helper is not replaced while this thread runs.
    CPipedProgram* helper = m_helper.get();
    std::string line;
    while (helper->ReadLine(line))
        Handle(line);
    HelperEnded();
}

void CJDMapRuntime::HelperEnded() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bRunning = false;
    for (auto& run : m_runs) {
        if (run.second->m_bDone)
            continue;
        run.second->m_bDone = true;
        run.second->m_bStopped = false;
        run.second->m_outcome = CJDRunOutcome();
        run.second->m_outcome.m_bStopped = run.second->m_bStopAsked;
        run.second->m_outcome.m_strFailure =
            run.second->m_bStopAsked
                ? "The test run was stopped."
                : "The map runtime ended during the test run (the helper JVM is gone).";
    }
    m_changed.notify_all();
}

void CJDMapRuntime::SetRelationshipCalls(RelationshipFn calls) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_relCalls = std::move(calls);
}

void CJDMapRuntime::HandleRelationshipCall(const std::string& line) {
    // REL run seq word...
    std::vector<std::string> parts;
    for (size_t start = 0; start <= line.size();) {
        size_t space = line.find(' ', start);
        if (space == std::string::npos)
            space = line.size();
        parts.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    if (parts.size() < 3)
        return;
    std::vector<wxString> request, answer;
    wxString why;
    bool ok = true;
    for (size_t i = 3; i < parts.size() && ok; ++i) {
        request.emplace_back();
        ok = FromWord(parts[i], request.back());
    }
    RelationshipFn calls;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        calls = m_relCalls;
    }
    if (!ok)
        why = "The relationship call cannot be read.";
    else if (!calls)
        why = "This server offers no relationship calls to map code.";
    else
        ok = calls(request, answer, why);
    std::string reply = "RELANSWER " + parts[1] + " " + parts[2] + (ok ? " OK" : " FAIL");
    if (!ok)
        answer = {why};
    for (const wxString& word : answer)
        reply += " " + Word(word);
    Send({reply});
}

void CJDMapRuntime::Handle(const std::string& line) {
    if (line.compare(0, 4, "REL ") == 0) {
        HandleRelationshipCall(line);
        return;
    }
    const std::vector<std::string> words = Words(line, 4);
    if (words.size() < 2)
        return;
    long id = 0;
    if (!wxString::FromUTF8(words[1]).ToLong(&id))
        return;
    StopFn notify;
    CJDRunStop stop;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_runs.find(id);
        if (it == m_runs.end())
            return;
        CRunState& run = *it->second;
        const std::string& kind = words[0];
        if (kind == "STOPPED" && words.size() >= 3) {
            run.m_stop = CJDRunStop();
            run.m_stop.m_strContext = wxString::Format("run %ld stop %d", id, ++run.m_nStops);
            run.m_stop.m_nNumber = std::atoi(words[2].c_str());
        } else if (kind == "VAR" && words.size() == 4) {
            run.m_stop.m_variables[wxString::FromUTF8(words[2])] =
                CJDMapCompiler::Unescape(words[3]);
        } else if (kind == "STOPEND") {
            run.m_bStopped = true;
            notify = run.m_onStop;
            stop = run.m_stop;
        } else if (kind == "RESULT" && words.size() == 4) {
            run.m_outcome.m_results.push_back(wxString::FromUTF8(words[2]) + "\n" +
                                              CJDMapCompiler::Unescape(words[3]));
        } else if (kind == "DONE" && words.size() >= 3) {
            run.m_bDone = true;
            run.m_bStopped = false;
            run.m_outcome.m_bOk = words[2] == "OK";
            run.m_outcome.m_bStopped = words[2] == "STOPPED";
            if (words[2] == "FAILED")
                run.m_outcome.m_strFailure =
                    CJDMapCompiler::Unescape(words.size() == 4 ? words[3] : std::string());
            else if (run.m_outcome.m_bStopped)
                run.m_outcome.m_strFailure = "The test run was stopped.";
            m_changed.notify_all();
        }
    }
    if (notify)
        notify(stop);
}

CJDRunOutcome CJDMapRuntime::Run(long id, const CJDRunPlan& plan,
                                 const std::vector<wxString>& sources, const wxString& generic,
                                 const wxString& initiator, const std::set<int>& breakpoints,
                                 const StopFn& onStop) {
    auto state = std::make_shared<CRunState>();
    state->m_onStop = onStop;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_runs[id] = state;
    }
    const std::string sid = std::to_string(id);
    std::vector<std::string> lines{"RUN " + sid};
    wxStringTokenizer classes(plan.m_strClassText, "\n", wxTOKEN_STRTOK);
    while (classes.HasMoreTokens())
        lines.push_back("CLASS " + sid + " " + Utf8(classes.GetNextToken()));
    lines.push_back("MAP " + sid + " " + Utf8(plan.m_strClassName));
    for (const auto& child : plan.m_childTypes)
        if (child.size() == 3)
            lines.push_back("CHILD " + sid + " " + Utf8(child[0]) + " " + Utf8(child[1]) + " " +
                            Utf8(child[2]));
    for (size_t i = 0; i < plan.m_sources.size() && i < sources.size(); ++i)
        if (!plan.m_sources[i].empty() && !sources[i].empty())
            lines.push_back("SOURCE " + sid + " " + Utf8(plan.m_sources[i]) + " " +
                            CJDMapCompiler::Escape(sources[i]));
    for (const wxString& dest : plan.m_destinations)
        lines.push_back("DEST " + sid + " " + Utf8(dest));
    if (!generic.empty())
        lines.push_back("GENERIC " + sid + " " + CJDMapCompiler::Escape(generic));
    if (!initiator.empty())
        lines.push_back("INITIATOR " + sid + " " + CJDMapCompiler::Escape(initiator));
    // Names go last on their lines: they may hold blanks, never line ends.
    auto name = [](const wxString& text) {
        wxString one = text;
        one.Replace("\n", " ");
        one.Replace("\r", " ");
        return Utf8(one);
    };
    for (size_t i = 0; i < plan.m_rules.size(); ++i)
        lines.push_back("RULE " + sid + " rule" + std::to_string(i + 1) + " " +
                        std::to_string(plan.m_rules[i].second) + " " +
                        name(plan.m_rules[i].first));
    for (size_t i = 0; i < plan.m_verbCodes.size(); ++i)
        lines.push_back("VERB " + sid + " verbCode" + std::to_string(i + 1) + " " +
                        name(plan.m_verbCodes[i]));
    for (const CJDSubmapPlan& sub : plan.m_submaps) {
        const std::string head = sid + " " + Word(sub.m_strName) + " ";
        if (!sub.m_strFailure.empty()) {
            lines.push_back("NOSUBMAP " + head + CJDMapCompiler::Escape(sub.m_strFailure));
            continue;
        }
        lines.push_back("SUBMAP " + head + Utf8(sub.m_strClassName));
        for (size_t i = 0; i < sub.m_sources.size(); ++i)
            if (!sub.m_sources[i].empty())
                lines.push_back("SUBSRC " + head + std::to_string(i) + " " +
                                Utf8(sub.m_sources[i]));
        for (const wxString& dest : sub.m_destinations)
            lines.push_back("SUBDEST " + head + Utf8(dest));
    }
    for (int number : breakpoints)
        lines.push_back("BREAK " + sid + " " + std::to_string(number));
    lines.push_back("START " + sid);

    CJDRunOutcome outcome;
    wxString failure;
    const bool sent = EnsureStarted(failure) && Send(lines);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!sent && !state->m_bDone) {
        state->m_bDone = true;
        state->m_outcome.m_strFailure =
            failure.empty() ? "The map runtime does not run; the test run cannot start." : failure;
    }
    m_changed.wait(lock, [&] { return state->m_bDone; });
    outcome = state->m_outcome;
    m_runs.erase(id);
    lock.unlock();
    if (outcome.m_bOk) {
        // The results in the plan's order; a destination without a result gets an empty text.
        std::vector<wxString> ordered;
        for (const wxString& dest : plan.m_destinations) {
            wxString text;
            for (const wxString& result : outcome.m_results)
                if (result.BeforeFirst('\n') == dest)
                    text = result.AfterFirst('\n');
            ordered.push_back(text);
        }
        outcome.m_results = std::move(ordered);
    }
    return outcome;
}

bool CJDMapRuntime::Continue(long id, const wxString& context, bool step) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_runs.find(id);
        if (it == m_runs.end() || !it->second->m_bStopped ||
            it->second->m_stop.m_strContext != context)
            return false;
        it->second->m_bStopped = false;
    }
    return Send({(step ? "STEP " : "CONTINUE ") + std::to_string(id)});
}

void CJDMapRuntime::SetStopGrace(std::chrono::milliseconds grace) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopGrace = grace;
}

bool CJDMapRuntime::Stop(long id) {
    std::shared_ptr<CRunState> state;
    std::chrono::milliseconds grace;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_runs.find(id);
        if (it == m_runs.end() || it->second->m_bDone)
            return false;
        state = it->second;
        state->m_bStopAsked = true;
        grace = m_stopGrace;
    }
    const bool sent = Send({"STOP " + std::to_string(id)});
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_changed.wait_for(lock, grace, [&] { return state->m_bDone; }))
            return sent;
    }
    // Rule code that never yields: only the helper's end stops its thread. The reader sees the
    // end and ends the helper's runs; the next run starts a new helper.
    std::lock_guard<std::mutex> write(m_writeMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!state->m_bDone && m_bRunning && m_helper)
        m_helper->Kill();
    return true;
}

bool CJDMapRuntime::SetBreakpoint(long id, int number, bool set) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_runs.find(id);
        if (it == m_runs.end() || it->second->m_bDone)
            return false;
    }
    return Send({(set ? "BREAK " : "CLEAR ") + std::to_string(id) + " " + std::to_string(number)});
}

bool CJDMapRuntime::GetVariable(const wxString& context, const wxString& name,
                                wxString& value) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& run : m_runs) {
        const CRunState& state = *run.second;
        if (!state.m_bStopped || state.m_stop.m_strContext != context)
            continue;
        auto it = state.m_stop.m_variables.find(name);
        if (it == state.m_stop.m_variables.end())
            return false;
        value = it->second;
        return true;
    }
    return false;
}
