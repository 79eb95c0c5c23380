/*
 * Checks the settings CConfig gives when none are stored, what a second object loads after a first
 * one saves, what replaces damaged or extreme values, and where the frame goes in a work area.
 * Each test makes an IsolatedHome before it touches the settings, and the CConfig objects built
 * after it pass values to each other through what is stored. Where raw values must be in place
 * before Load, a test writes them through CZMUtilWinRegistry.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "config.h"
#include "kitbag.h"
#include "testsupport.h"

using namespace vostrel::test;

namespace {
// A COLORREF value: red in the low byte.
std::uint32_t Ref(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }
}  // namespace

TEST(Config, DefaultsOnAFreshProfile) {
    IsolatedHome home;
    ScopedEnv env("VOSTREL", "/opt/product");
    CConfig c;
    c.Load();
    EXPECT_EQ(c.GetOpenAction(), CConfig::OPEN_ASK);
    EXPECT_TRUE(c.GetWrapMessage());
    EXPECT_FALSE(c.GetAutoHide());
    EXPECT_EQ(c.GetColumnCount(), 9);
    EXPECT_EQ(c.GetColumnNames(), (std::vector<wxString>{"Date  Time", "System", "Type", "MsgID", "SubSystem",
                                                         "Flow  Initiator  ID", "Thread  Name & ID", "BusObj",
                                                         "Message"}));
    // MakeColumns keeps the order of the names, so these widths line up with the list above: 130
    // for the time, 250 for the message.
    std::vector<int> widths;
    for (const SFieldInfo& col : c.MakeColumns())
        widths.push_back(col.width);
    EXPECT_EQ(widths, (std::vector<int>{130, 70, 80, 60, 150, 350, 150, 150, 250}));
    // Written out without Ref, which pins the byte order: red 251 is the low byte, green 119 the
    // next, blue 104 the third, giving 0x6877FB.
    EXPECT_EQ(c.GetBkColorRef(KIND_ERROR), 251u | (119u << 8) | (104u << 16));
    EXPECT_EQ(c.GetBkColorRef(KIND_INFO), Ref(105, 204, 91));
    EXPECT_EQ(c.GetTextColorRef(KIND_WARNING), 0u);
    EXPECT_STREQ(c.GetFont(KIND_TRACE).faceName, "Arial");
    EXPECT_EQ(c.GetFont(KIND_TRACE).height, -12);
    EXPECT_EQ(c.GetFont(KIND_TRACE).weight, 400);
    EXPECT_EQ(c.GetFont(KIND_TRACE).charSet, 1);
    EXPECT_EQ(c.GetHome(), "/opt/product");
}

TEST(Config, RoundTripAndStoredValuesWin) {
    IsolatedHome home;
    ScopedEnv env("VOSTREL", "/opt/product");
    CConfig c;
    c.SetOpenAction(CConfig::OPEN_REPLACE);
    c.SetWrapMessage(false);
    c.SetAutoHide(true);
    // A name that belongs to no field is kept in the list as given; it gets a field when the
    // columns are made.
    c.SetColumnNames({"Message", "Date  Time", "Unknown"});
    c.SetBkColorRef(KIND_WARNING, Ref(1, 2, 3));
    c.SetTextColorRef(KIND_ERROR, Ref(200, 100, 50));
    SLogFont bold;
    bold.weight = 700;
    bold.italic = 1;
    std::strcpy(bold.faceName, "Courier New");
    c.SetFont(KIND_INFO, bold);
    c.SetHome("/stored/home");
    c.Save();
    // Set after Save and still loaded below as 420: the setter stores a width itself, without
    // waiting for Save.
    c.SetColumnWidth("Message", 420);

    CConfig d;
    d.Load();
    EXPECT_EQ(d.GetOpenAction(), CConfig::OPEN_REPLACE);
    EXPECT_FALSE(d.GetWrapMessage());
    EXPECT_TRUE(d.GetAutoHide());
    EXPECT_EQ(d.GetColumnNames(), (std::vector<wxString>{"Message", "Date  Time", "Unknown"}));
    EXPECT_EQ(d.GetBkColorRef(KIND_WARNING), Ref(1, 2, 3));
    EXPECT_EQ(d.GetTextColorRef(KIND_ERROR), Ref(200, 100, 50));
    EXPECT_TRUE(d.GetFont(KIND_INFO) == bold);
    EXPECT_EQ(d.GetHome(), "/stored/home");  // the stored folder wins over VOSTREL
    EXPECT_EQ(d.GetColumnWidth("Message"), 420);
    EXPECT_EQ(d.GetColumnWidth("Thread  Name & ID"), 150);
    // An unknown column name shows as the time column.
    auto cols = d.MakeColumns();
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_EQ(cols[0].index, FIELD_MESG);
    EXPECT_EQ(cols[0].width, 420);
    EXPECT_EQ(cols[2].index, FIELD_TIME);

    // No columns at all is kept as a count of 0.
    d.SetColumnNames({});
    // A stored count of 0 must stay distinct from no count at all, which gives the nine default
    // columns.
    d.Save();
    CConfig e;
    e.Load();
    EXPECT_EQ(e.GetColumnCount(), 0);
    EXPECT_TRUE(e.GetColumnNames().empty());
}

TEST(Config, DamagedValuesFallBack) {
    IsolatedHome home;
    CZMUtilWinRegistry reg("Scrollmere", "Config");
    reg.SetBinary("fntErr", std::vector<std::uint8_t>(12, 0x41));  // not 60 bytes
    // The count says two but one name is stored; the second column keeps its place with an empty
    // name.
    reg.SetInt("ColCount", 2);
    reg.SetString("Col_0", "Type");
    CConfig c;
    c.Load();
    EXPECT_STREQ(c.GetFont(KIND_ERROR).faceName, "Arial");
    EXPECT_EQ(c.GetColumnNames(), (std::vector<wxString>{"Type", ""}));
}

TEST(Config, FramePlacement) {
    IsolatedHome home;
    CConfig c;
    const wxRect work(0, 30, 1600, 1170);
    // With no placement stored, the frame is the work area less 10 at each side and 25 at top and
    // bottom: y is 30 + 25 = 55, the width 1600 - 20 = 1580, the height 1170 - 50 = 1120.
    EXPECT_EQ(c.LoadFramePlacement(work), wxRect(10, 55, 1580, 1120));
    c.SaveFramePlacement(wxRect(100, 130, 800, 600), work);
    // Stored relative to the work area: the window comes back where it was.
    EXPECT_EQ(c.LoadFramePlacement(work), wxRect(100, 130, 800, 600));
    // The left edge of -50 and the height of -5 both come back as 0, while the width of 800 is
    // kept.
    c.SaveFramePlacement(wxRect(-50, 0, 800, -5), wxRect(0, 0, 1600, 1200));
    EXPECT_EQ(c.LoadFramePlacement(wxRect(0, 0, 1600, 1200)), wxRect(0, 0, 800, 0));
}

// Load reads every stored width in its one pass over the file: what is written to the file later
// is not seen until the next Load. A width no screen could show is held to the widest one.
TEST(Config, ColumnWidthsAreReadByLoadAndStayOnAScreen) {
    IsolatedHome home;
    struct Case { const char* header; int stored; int shown; };
    const Case cases[] = {
        {"Message", 420, 420},
        {"Type", 2147483647, CConfig::kMaxColumnWidth},
        {"System", -40, 70},  // a negative width leaves the field's own
        {"MsgID", 0, 60},
    };
    {
        CZMUtilWinRegistry reg("Scrollmere", "Config");
        // The columns are the cases in the same order, so columns[i] below belongs to cases[i].
        reg.SetInt("ColCount", static_cast<int>(std::size(cases)));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            reg.SetString(wxString::Format("Col_%zu", i), cases[i].header);
            reg.SetInt(cases[i].header, cases[i].stored);
        }
    }
    CConfig c;
    c.Load();
    CZMUtilWinRegistry("Scrollmere", "Config").SetInt("Message", 90);  // after the Load
    const std::vector<SFieldInfo> columns = c.MakeColumns();
    ASSERT_EQ(columns.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].header);
        EXPECT_EQ(columns[i].width, cases[i].shown);
    }
    // The setter applies the limit at once, with no Load in between.
    c.SetColumnWidth("Type", 2147483647);
    EXPECT_EQ(c.GetColumnWidth("Type"), CConfig::kMaxColumnWidth);
    CConfig d;
    d.Load();
    EXPECT_EQ(d.GetColumnWidth("Message"), 90);
    EXPECT_EQ(d.GetColumnWidth("Type"), CConfig::kMaxColumnWidth);
}
