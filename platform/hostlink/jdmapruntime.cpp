#include "jdmapruntime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wx/tokenzr.h>

#include "jdmapcompiler.h"
#include "pipedprogram.h"

namespace {

const char* const kRuntimeClass = "vostrel.runtime.MapRunHelper";

// The word of `line` that starts at `at` (up to the next blank or the end); `at` moves past it
// and its blank.
std::string NextWord(const std::string& line, size_t& at) {
    if (at >= line.size()) {
        at = line.size();
        return std::string();
    }
    const size_t space = line.find(' ', at);
    const size_t end = space == std::string::npos ? line.size() : space;
    std::string word = line.substr(at, end - at);
    at = end == line.size() ? end : end + 1;
    return word;
}

// Appends the UTF-8 text [p, p + n) to `wide`, decoded in pieces. False when it is not UTF-8
// (a broken or overlong sequence, a surrogate, a code point beyond U+10FFFF).
bool AppendUtf8(const unsigned char* p, size_t n, wxString& wide) {
    static_assert(sizeof(wchar_t) == 4, "wxString holds UTF-32 here");
    wchar_t piece[4096];
    size_t used = 0;
    for (size_t i = 0; i < n;) {
        if (used == sizeof piece / sizeof piece[0]) {
            wide.append(piece, used);
            used = 0;
        }
        const unsigned lead = p[i];
        if (lead < 0x80) {
            piece[used++] = static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        size_t extra = 0;
        unsigned code = 0, least = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (n - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (p[i + k] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        piece[used++] = static_cast<wchar_t>(code);
        i += extra + 1;
    }
    wide.append(piece, used);
    return true;
}

// Appends the text of `line` from `at` on, escaped as the helper escapes texts (a backslash
// before a backslash, "n" for a line feed and "r" for a carriage return), to `wide`; the line
// is unescaped in place. False when the text is not UTF-8.
bool AppendUnescaped(std::string& line, size_t at, wxString& wide) {
    if (at >= line.size())
        return true;
    char* const text = line.data() + at;
    const size_t length = line.size() - at;
    size_t out = 0;
    for (size_t i = 0; i < length;) {
        // The run up to the next backslash moves at once.
        const void* slash = std::memchr(text + i, '\\', length - i);
        const size_t end = slash ? static_cast<const char*>(slash) - text : length;
        if (out != i)
            std::memmove(text + out, text + i, end - i);
        out += end - i;
        i = end;
        if (i == length)
            break;
        const char escaped = i + 1 < length ? text[i + 1] : '\\';
        text[out++] = escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
        i += 2;
    }
    return AppendUtf8(reinterpret_cast<const unsigned char*>(text), out, wide);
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

// The lines that tell run `sid` the maps of `plan` it may call: their class files, the types of
// their child attributes and their entries (or why they cannot be called).
void AppendCallableLines(const std::string& sid, const CJDRunPlan& plan,
                         std::vector<std::string>& lines) {
    wxStringTokenizer classes(plan.m_strClassText, "\n", wxTOKEN_STRTOK);
    while (classes.HasMoreTokens())
        lines.push_back("CLASS " + sid + " " + Utf8(classes.GetNextToken()));
    for (const auto& child : plan.m_childTypes)
        if (child.size() == 3)
            lines.push_back("CHILD " + sid + " " + Utf8(child[0]) + " " + Utf8(child[1]) + " " +
                            Utf8(child[2]));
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
    // The compiler's helper keeps to the quick first compiler of the JVM; map code and the
    // results it makes may be large, so the runtime uses the optimising one too.
    compilerCommand.erase(std::remove(compilerCommand.begin(), compilerCommand.end(),
                                      wxString("-XX:TieredStopAtLevel=1")),
                          compilerCommand.end());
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
    const long id = ++m_nextId;
    m_runs[id] = std::make_shared<CRunState>();
    return id;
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
    m_textsIn.clear();
    std::string line;
    while (helper->ReadLine(line)) {
        Handle(line);
        if (line.capacity() > (1u << 20))
            std::string().swap(line);  // a long line's memory is not kept for the next ones
    }
    HelperEnded();
}

void CJDMapRuntime::HelperEnded() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bRunning = false;
    ++m_nHelperEnds;
    for (auto& run : m_runs) {
        if (!run.second->m_bSent)
            continue;  // not yet sent: the next helper gets it
        run.second->m_bHelperDone = true;
        if (run.second->m_bDone)
            continue;  // it ended before, also when it was stopped
        run.second->m_bDone = true;
        run.second->m_bStopped = false;
        run.second->m_outcome = CJDRunOutcome();
        run.second->m_outcome.m_strFailure =
            "The map runtime ended during the test run (the helper JVM is gone).";
        run.second->m_results.clear();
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

bool CJDMapRuntime::StopUnsettled() const {
    for (const auto& run : m_runs)
        if (run.second->m_bStopAsked && run.second->m_bSent && !run.second->m_bHelperDone)
            return true;
    return false;
}

void CJDMapRuntime::HandleFindMap(long id, CRunState& run, const std::string& rest) {
    size_t at = 0;
    const std::string seq = NextWord(rest, at);
    wxString name;
    const bool named = FromWord(NextWord(rest, at), name);
    CJDRunPlan::FindMapFn find;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        find = run.m_findMap;
    }
    const std::weak_ptr<CJDMapRuntime> self = weak_from_this();
    if (!named || !find || self.expired()) {
        // Nothing found: map code then reports the map as one that does not exist.
        Send({"FOUND " + std::to_string(id) + " " + seq});
        return;
    }
    find(name, [self, id, seq](CJDRunPlan found) {
        if (const std::shared_ptr<CJDMapRuntime> runtime = self.lock())
            runtime->Found(id, seq, std::move(found));
    });
}

void CJDMapRuntime::Found(long id, const std::string& seq, CJDRunPlan found) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_runs.find(id);
    if (it == m_runs.end() || it->second->m_bDone)
        return;
    it->second->m_found.emplace_back(seq, std::move(found));
    m_changed.notify_all();
}

void CJDMapRuntime::Handle(std::string& line) {
    if (line.compare(0, 4, "REL ") == 0) {
        HandleRelationshipCall(line);
        return;
    }
    size_t at = 0;
    const std::string kind = NextWord(line, at);
    long id = 0;
    if (!wxString::FromUTF8(NextWord(line, at)).ToLong(&id))
        return;
    std::shared_ptr<CRunState> state;
    bool ended = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_runs.find(id);
        if (it != m_runs.end()) {
            state = it->second;
            ended = state->m_bDone;
            if (kind == "RESULTS" || kind == "DONE") {
                // The run's map code has ended in the helper: a stop needs nothing more of it.
                state->m_bHelperDone = true;
                m_changed.notify_all();
            }
        }
    }
    // What comes for a run that has ended (it was stopped) is dropped unread.
    if (ended) {
        m_textsIn.erase(id);
        return;
    }
    CRunState& run = *state;
    if (kind == "FINDMAP") {
        HandleFindMap(id, run, line.substr(at));
        return;
    }
    if (kind == "PIECE") {
        // A business object's text is taken in piece by piece, without the lock.
        auto in = m_textsIn.find(id);
        if (in != m_textsIn.end() && !in->second.m_bBroken &&
            !AppendUnescaped(line, at, in->second.m_strText)) {
            in->second.m_bBroken = true;
            wxString().swap(in->second.m_strText);
        }
        return;
    }
    if (kind == "VAR" || kind == "RESULT") {
        CTextIn& in = m_textsIn[id];
        in = CTextIn();
        in.m_bResult = kind == "RESULT";
        in.m_strField = wxString::FromUTF8(NextWord(line, at));
        unsigned long long length = 0;
        if (wxString::FromUTF8(NextWord(line, at)).ToULongLong(&length)) {
            try {
                in.m_strText.reserve(length);  // a hint: the text's characters are at most this
            } catch (const std::exception&) {
            }
        }
        return;
    }
    if (kind == "TEXTEND") {
        auto in = m_textsIn.find(id);
        if (in == m_textsIn.end())
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!run.m_bDone) {
            if (in->second.m_bResult)
                run.m_results.emplace_back(in->second.m_strField, wxString())
                    .second.swap(in->second.m_strText);
            else
                run.m_stop.m_variables[in->second.m_strField].swap(in->second.m_strText);
        }
        m_textsIn.erase(in);
        return;
    }
    StopFn notify;
    CJDRunStop stop;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (run.m_bDone)
            return;
        if (kind == "STOPPED") {
            const std::string number = NextWord(line, at);
            if (number.empty())
                return;
            run.m_stop = CJDRunStop();
            run.m_stop.m_strContext = wxString::Format("run %ld stop %d", id, ++run.m_nStops);
            run.m_stop.m_nNumber = std::atoi(number.c_str());
        } else if (kind == "STOPEND") {
            run.m_bStopped = true;
            notify = run.m_onStop;
            stop = run.m_stop;
        } else if (kind == "DONE") {
            const std::string how = NextWord(line, at);
            if (how.empty())
                return;
            run.m_bDone = true;
            run.m_bStopped = false;
            run.m_outcome.m_bOk = how == "OK";
            run.m_outcome.m_bStopped = how == "STOPPED";
            if (how == "FAILED")
                run.m_outcome.m_strFailure = CJDMapCompiler::Unescape(line.substr(at));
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
    std::shared_ptr<CRunState> state;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::shared_ptr<CRunState>& known = m_runs[id];
        if (!known)
            known = std::make_shared<CRunState>();
        state = known;
        state->m_onStop = onStop;
        state->m_findMap = plan.m_findMap;
    }
    const std::string sid = std::to_string(id);
    std::vector<std::string> lines{"RUN " + sid};
    lines.push_back("MAP " + sid + " " + Utf8(plan.m_strClassName));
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
    AppendCallableLines(sid, plan, lines);
    for (int number : breakpoints)
        lines.push_back("BREAK " + sid + " " + std::to_string(number));
    lines.push_back("START " + sid);

    // A run stopped before its plan goes out (from its id on) never reaches the helper, nor
    // starts one. Nor does a run go out while a run stopped before it still runs in the helper:
    // the helper may yet be killed for that one, and this run then goes to the next helper.
    wxString failure;
    bool sent = false;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return state->m_bDone || !StopUnsettled(); });
        if (state->m_bDone)
            break;
        lock.unlock();
        const bool started = EnsureStarted(failure);
        lock.lock();
        if (!started || state->m_bDone)
            break;
        if (StopUnsettled())
            continue;  // a stop came meanwhile
        state->m_bSent = true;
        lock.unlock();
        sent = Send(lines);
        lock.lock();
        // A helper that took none of it, or is gone, runs nothing of it.
        state->m_bHelperDone = state->m_bHelperDone || !sent;
        break;
    }
    if (!sent && !state->m_bDone) {
        state->m_bDone = true;
        state->m_outcome.m_strFailure =
            failure.empty() ? "The map runtime does not run; the test run cannot start." : failure;
    }
    // The maps found for the run's questions go out from here until it ends.
    for (;;) {
        m_changed.wait(lock, [&] { return state->m_bDone || !state->m_found.empty(); });
        if (state->m_bDone)
            break;
        std::vector<std::pair<std::string, CJDRunPlan>> found;
        found.swap(state->m_found);
        lock.unlock();
        for (const auto& [seq, part] : found) {
            std::vector<std::string> answer;
            AppendCallableLines(sid, part, answer);
            answer.push_back("FOUND " + sid + " " + seq);
            Send(answer);
        }
        lock.lock();
    }
    if (sent && state->m_bStopAsked && !state->m_bHelperDone) {
        lock.unlock();
        EndInHelper(sid, *state);
        lock.lock();
    }
    CJDRunOutcome outcome = std::move(state->m_outcome);
    std::vector<std::pair<wxString, wxString>> results;
    results.swap(state->m_results);
    m_runs.erase(id);
    lock.unlock();
    if (outcome.m_bOk) {
        // The results in the plan's order; a destination without a result gets an empty text.
        outcome.m_results.assign(plan.m_destinations.size(), wxString());
        for (auto& result : results)
            for (size_t i = 0; i < plan.m_destinations.size(); ++i)
                if (plan.m_destinations[i] == result.first)
                    outcome.m_results[i].swap(result.second);
    }
    return outcome;
}

void CJDMapRuntime::EndInHelper(const std::string& sid, CRunState& state) {
    const unsigned long ends = [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nHelperEnds;
    }();
    Send({"STOP " + sid});
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_changed.wait_for(lock, m_stopGrace, [&] { return state.m_bHelperDone; }))
        return;
    lock.unlock();
    // Rule code that never yields: only the helper's end stops its thread. The reader sees the
    // end and ends the helper's runs; the next run starts a new helper.
    {
        std::lock_guard<std::mutex> write(m_writeMutex);
        std::lock_guard<std::mutex> locked(m_mutex);
        if (!state.m_bHelperDone && m_bRunning && m_helper && m_nHelperEnds == ends)
            m_helper->Kill();
    }
    lock.lock();
    m_changed.wait(lock, [&] { return state.m_bHelperDone; });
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
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_runs.find(id);
    if (it == m_runs.end() || it->second->m_bDone)
        return false;
    CRunState& run = *it->second;
    run.m_bStopAsked = true;
    run.m_bDone = true;
    run.m_bStopped = false;
    run.m_outcome = CJDRunOutcome();
    run.m_outcome.m_bStopped = true;
    run.m_outcome.m_strFailure = "The test run was stopped.";
    run.m_results.clear();
    m_changed.notify_all();
    return true;
}

bool CJDMapRuntime::SetBreakpoint(long id, int number, bool set) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_runs.find(id);
        if (it == m_runs.end() || it->second->m_bDone || !it->second->m_bSent)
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
