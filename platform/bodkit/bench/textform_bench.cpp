// Business objects of 1, 16 and 256 MB of text form, generated here: an order holding lines, each
// line with simple values (some with escapes and non-ASCII text), an address child and a
// container of notes. Reading the UTF-8 text (what files and the connector link carry) into an
// object, and writing an object back to UTF-8 text, each in MB of text per second beside the
// goal of 50 MB/s; and beside each the memory it took at its peak and what the object keeps,
// as multiples of the text's size, beside the goal of about twice the text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <wx/init.h>

#include "benchmemory.h"
#include "bodkit.h"

namespace {

constexpr double kMB = 1024.0 * 1024.0;
constexpr double kGoalMBps = 50;
constexpr double kGoalMemory = 2;

// Only the name, the type and the cardinality vary between these attributes. A cardinality of "n"
// makes the attribute hold a container of children instead of a single one.
BOAttrType Attr(const wxString& name, const wxString& type, const wxString& cardinality = "1") {
    BOAttrType a;
    a.setAttrib(name, BOAttrType::typeNumFromName(type), type, false, false, false, wxString(), 0,
                wxString(), wxString(), cardinality, wxString());
    return a;
}

// The BusinessObject constructor looks its type up by name in this directory, so a type has to be
// registered before the first object of it is made.
void Register(const wxString& name, std::vector<BOAttrType> attrs) {
    auto spec = std::make_unique<BusObjSpec>();
    spec->setName(name);
    spec->setMyVer(QvVersion(1, 0, 0));
    spec->addVerbsList(charStr("Create"));
    spec->setAttrList(std::move(attrs));
    BusObjSpecDirectory::getTheBusObjSpecDirectory().insert(std::move(spec));
}

void RegisterSpecs() {
    Register("BenchNote", {Attr("Text", "String")});
    Register("BenchAddress", {Attr("Street", "String"), Attr("City", "String"), Attr("Zip", "String")});
    // MakeLine sets no value for Missing, so each line also carries a null attribute, which the
    // text form writes as QvIgnore.
    Register("BenchLine", {Attr("Item", "String"), Attr("Qty", "Integer"), Attr("Price", "Double"),
                           Attr("Description", "LongText"), Attr("Missing", "String"),
                           Attr("Address", "BenchAddress"), Attr("Notes", "BenchNote", "n")});
    Register("BenchOrder", {Attr("OrderId", "String"), Attr("Customer", "String"),
                            Attr("Lines", "BenchLine", "n")});
}

std::unique_ptr<BusinessObject> MakeLine(int i) {
    auto line = std::make_unique<BusinessObject>("BenchLine");
    line->setVerb("Create");
    line->setAttrValue("Item", wxString::Format("ITEM-%08d", i));
    line->setAttrValue("Qty", wxString::Format("%d", i % 97));
    line->setAttrValue("Price", wxString::Format("%d.%02d", i % 1000, i % 100));
    // Mixes what the writer must treat differently: the angle brackets and the tab are escaped as
    // \x3C, \x3E and \t, while the quote and the two-byte letter go out as they are.
    line->setAttrValue("Description",
                       wxString::FromUTF8("Stainless steel fitting, 3/4\" thread <grade A> for "
                                          "Z\xC3\xBCrich depot\tbay ") +
                           wxString::Format("%d", i));
    auto address = std::make_unique<BusinessObject>("BenchAddress");
    address->setVerb("Create");
    address->setAttrValue("Street", wxString::Format("%d Harbour Road", i % 500));
    address->setAttrValue("City", "Rotterdam");
    // The blanks at both ends would be lost in reading, so they are written as \x20. That escape
    // takes exactly two digits, so \x203011 reads back as a blank and 3011.
    address->setAttrValue("Zip", " 3011 ");
    line->setAttrValue("Address", std::move(address));
    for (int k = 0; k < 2; ++k) {
        auto note = std::make_unique<BusinessObject>("BenchNote");
        note->setAttrValue("Text", wxString::Format("note %d of line %d\\checked", k, i));
        // Setting an attribute of cardinality "n" appends, so the two passes leave two notes in
        // the container. The backslash in their text is written doubled.
        line->setAttrValue("Notes", std::move(note));
    }
    return line;
}

std::unique_ptr<BusinessObject> MakeOrder(int lines) {
    auto order = std::make_unique<BusinessObject>("BenchOrder");
    order->setVerb("Create");
    order->setAttrValue("OrderId", "ORD-1");
    order->setAttrValue("Customer", "Harbour Supplies");
    for (int i = 0; i < lines; ++i)
        order->setAttrValue("Lines", MakeLine(i));
    return order;
}

// The object's text form in UTF-8.
std::string Write(const BusinessObject& object) {
    std::string text;
    object.toUtf8(text);
    return text;
}

std::unique_ptr<BusinessObject> Read(const std::string& text) {
    wxString error;
    auto object = BusinessObject::fromUtf8(text, &error);
    if (!object)
        std::fprintf(stderr, "reading failed: %s\n", static_cast<const char*>(error.utf8_str()));
    return object;
}

// An order whose text form holds about `mb` MB, and that text.
struct SSample {
    std::unique_ptr<BusinessObject> object;
    std::string text;
};

// Builds the order of a size on first use and keeps it for the later benchmarks of that size.
// References into a std::map stay valid when other sizes are added.
SSample& Sample(int mb) {
    static std::map<int, SSample> samples;
    SSample& s = samples[mb];
    if (s.object)
        return s;
    // The size of a line is estimated from an order of 100. If that took 50,000 bytes, a line
    // would count as 500 and 1 MB would need 2097 lines. The result is approximate, so rates and
    // ratios use the real length of the text.
    const double perLine = static_cast<double>(Write(*MakeOrder(100)).size()) / 100;
    s.object = MakeOrder(static_cast<int>(mb * kMB / perLine));
    s.text = Write(*s.object);
    return s;
}

// The figures printed at the end, by operation and size.
struct SFigure {
    double mbps = 0, peak = 0, kept = 0;
};
// Filled from two sides: Measured stores the memory figures and CReporter the speed. Both must
// build the same key, such as "read 16 MB", or a size would show up as two half-empty entries.
std::map<std::string, SFigure> g_figures;

void Measured(benchmark::State& state, const char* what, int mb, double textBytes, double peak,
              double kept) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * textBytes));
    state.counters["peak_x_text"] = peak / textBytes;
    // BM_Write passes 0 because it keeps no object; the counter and the closing line then leave
    // the figure out.
    if (kept > 0)
        state.counters["kept_x_text"] = kept / textBytes;
    SFigure& f = g_figures[std::string(what) + " " + std::to_string(mb) + " MB"];
    f.peak = peak / textBytes;
    f.kept = kept / textBytes;
}

// The sample is fetched before the loop, so building it is not timed. Peak and kept are
// overwritten in each pass, so the last pass is the one reported.
void BM_Parse(benchmark::State& state) {
    const int mb = static_cast<int>(state.range(0));
    const SSample& sample = Sample(mb);
    double peak = 0, kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vostrel::bench::TrimAndResetPeak();
        // Taken after the trim and the reset, so that the differences below count what this read
        // adds and not the sample, which is already in memory.
        const long long base = vostrel::bench::ResidentBytes("VmRSS:");
        state.ResumeTiming();
        auto object = Read(sample.text);
        state.PauseTiming();
        if (!object) {
            state.SkipWithError("reading failed");
            return;
        }
        peak = static_cast<double>(vostrel::bench::ResidentBytes("VmHWM:") - base);
        // Has to be read while the object is still alive. The object is then freed with the timer
        // stopped, so the speed covers reading only.
        kept = static_cast<double>(vostrel::bench::ResidentBytes("VmRSS:") - base);
        object.reset();
        state.ResumeTiming();
    }
    Measured(state, "read", mb, static_cast<double>(sample.text.size()), peak, kept);
}

void BM_Write(benchmark::State& state) {
    const int mb = static_cast<int>(state.range(0));
    const SSample& sample = Sample(mb);
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vostrel::bench::TrimAndResetPeak();
        const long long base = vostrel::bench::ResidentBytes("VmRSS:");
        state.ResumeTiming();
        std::string text = Write(*sample.object);
        // Keeps the compiler from dropping a write whose text is otherwise hardly used.
        benchmark::DoNotOptimize(text.data());
        state.PauseTiming();
        peak = static_cast<double>(vostrel::bench::ResidentBytes("VmHWM:") - base);
        state.ResumeTiming();
        // A cheap check that each pass wrote the whole object: the length must equal that of the
        // sample's text.
        if (text.size() != sample.text.size()) {
            state.SkipWithError("the text written differs in size");
            return;
        }
    }
    Measured(state, "write", mb, static_cast<double>(sample.text.size()), peak, 0);
}

// The iteration counts are fixed, so the library does not repeat the large sizes to fill its
// minimum time. UseRealTime bases the rates on elapsed time instead of processor time.
BENCHMARK(BM_Parse)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Parse)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Parse)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Write)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Write)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Write)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Adds each run's MB/s to the figures printed at the end.
class CReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto bytes = run.counters.find("bytes_per_second");
            // A run that ended in SkipWithError never reached Measured and has no rate.
            if (bytes == run.counters.end())
                continue;
            const std::string name = run.benchmark_name();
            const std::string what = name.rfind("BM_Parse", 0) == 0 ? "read" : "write";
            // Takes what stands between the first two slashes:
            // "BM_Parse/16/iterations:2/real_time" gives "16".
            const std::string mb = name.substr(name.find('/') + 1, name.find('/', name.find('/') + 1) - name.find('/') - 1);
            g_figures[what + " " + mb + " MB"].mbps = bytes->second.value / kMB;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // wxWidgets and the specifications must be ready before a benchmark builds its first sample.
    wxInitializer init;
    RegisterSpecs();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nBusiness-object text form (goals: %.0f MB/s, memory at most about %.0fx the text)\n",
                kGoalMBps, kGoalMemory);
    for (const auto& [key, f] : g_figures) {
        std::printf("  %-14s %8.1f MB/s %-8s peak %5.2fx text", key.c_str(), f.mbps,
                    f.mbps >= kGoalMBps ? "(met)" : "(MISSED)", f.peak);
        // The object's size may exceed the goal by a tenth, so up to 2.2 times the text counts as
        // met. A missed goal is only printed and does not change the exit code.
        if (f.kept > 0)
            std::printf(", object %5.2fx text %s", f.kept,
                        f.kept <= kGoalMemory * 1.1 ? "(met)" : "(MISSED)");
        std::printf("\n");
    }
    return 0;
}
