/*
 * Checks how log text becomes records and how records give their contents back. Most tests run a
 * table of cases through a static CRecord function or through Fixture::Build, which parses one
 * text under the format version of its context, and compare the outcome with literal values. The
 * context also carries its earliest and latest times from one record to the next. The later tests
 * cover very long values, moving records between stores, writing a record as a tagged line,
 * case-blind text functions and the reuse of large buffers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "logtext.h"
#include "record.h"
#include "recordstore.h"

namespace {

// A parse context with a chosen format version, and a store to build records in.
struct Fixture {
    CParseContext ctx;
    CRecordStore store;
    explicit Fixture(double version) { ctx.version = version; }
    // The result points into the store. One test keeps such pointers while it builds further
    // records, so a record must stay at its address as the store grows.
    const CRecord& Build(std::string_view text) { return store.AddText(text, ctx); }
};

std::string F(const CRecord& r, int i) { return std::string(r.Field(i)); }

}  // namespace

// Tags match by case and may be shortened. Where names share a beginning one of them wins, so "T"
// gives 0 while "Ty" gives 2 and "Th" gives 6. Letters beyond a full name ("Timer"), a wrong case
// ("time") and an empty tag give -1.
TEST(RecordTable, TagsHeadersAndWidths) {
    struct Case { const char* tag; int index; };
    for (const Case& c : {Case{"Time", 0}, Case{"T", 0}, Case{"Ty", 2}, Case{"Th", 6}, Case{"S", 1},
                          Case{"SS", 4}, Case{"B", 7}, Case{"BO", 7}, Case{"BOD", 9}, Case{"M", 3},
                          Case{"Me", 8}, Case{"V", 10}, Case{"FID", 5}, Case{"", -1}, Case{"Tx", -1},
                          Case{"Timer", -1}, Case{"time", -1}, Case{"X", -1}})
        EXPECT_EQ(CRecord::FieldFromTag(c.tag), c.index) << c.tag;
    EXPECT_EQ(CRecord::TagFromField(9), "BOD");
    EXPECT_EQ(CRecord::TagFromField(11), "");
    EXPECT_EQ(CRecord::FieldFromHeader("Message").index, 8);
    EXPECT_EQ(CRecord::FieldFromHeader("Thread  Name & ID").width, 150);
    // A header may go on after the known name. One that matches nothing gives entry 0, not -1 as a
    // tag does, so index 0 alone does not prove a match.
    EXPECT_EQ(CRecord::FieldFromHeader("MsgID and more").index, 3);
    EXPECT_EQ(CRecord::FieldFromHeader("").index, 0);
    EXPECT_EQ(CRecord::FieldFromHeader("Nothing").index, 0);
}

// Blanks around the type and a colon after it do not count, but a colon before it does. Error
// matches in either case, whereas "flow trace" in small letters falls to kind 0, like unknown
// words and the empty text.
TEST(RecordKinds, FromTypeText) {
    struct Case { const char* type; int kind; };
    for (const Case& c : {Case{"Error", 1}, Case{"error", 1}, Case{"ERROR:", 1}, Case{" Warning ", 2},
                          Case{"Trace", 3}, Case{"Info", 5}, Case{"Flow Trace", 4}, Case{"TraceFlow", 4},
                          Case{"flow trace", 0}, Case{"Warn", 0}, Case{":Error", 0}, Case{"", 0}})
        EXPECT_EQ(CRecord::KindFromType(c.type), c.kind) << c.type;
}

// The milliseconds come back through a separate argument and are read even where the date is
// refused: "23.04.2002 11:22:33.5" is invalid yet gives 5. The digits after the dot are a plain
// count, so ".5" means 5 and not 500.
TEST(RecordDates, ParseDateTime) {
    struct Case { const char* text; bool valid; int y, mo, d, h, mi, s, ms; };
    for (const Case& c : {
             Case{"2002/04/23 11:22:33.123", true, 2002, 4, 23, 11, 22, 33, 123},
             // Without milliseconds the seconds are kept.
             Case{"2002/04/23 11:22:33", true, 2002, 4, 23, 11, 22, 33, 0},
             Case{"2002/04/23 11:22", true, 2002, 4, 23, 11, 22, 0, 0},
             Case{"23.04.2002 11:22:33.5", false, 0, 0, 0, 0, 0, 0, 5},
             Case{"2002/02/30 10:00:00.000", false, 0, 0, 0, 0, 0, 0, 0},
             Case{"2002/04/23 24:00:00.000", false, 0, 0, 0, 0, 0, 0, 0},
             Case{"0/04/23 11:22:33.1", false, 0, 0, 0, 0, 0, 0, 1},
             Case{"", false, 0, 0, 0, 0, 0, 0, 0},
             Case{"Time:2002/04/23", false, 0, 0, 0, 0, 0, 0, 0},
         }) {
        // No case expects -1, so a call that leaves the argument unset fails below.
        int ms = -1;
        CLogTime t = CRecord::ParseDateTime(c.text, ms);
        EXPECT_EQ(t.IsValid(), c.valid) << c.text;
        EXPECT_EQ(ms, c.ms) << c.text;
        if (c.valid)
            EXPECT_EQ(t.secs, CLogTime::FromParts(c.y, c.mo, c.d, c.h, c.mi, c.s).secs) << c.text;
        else
            EXPECT_EQ(t.secs, 0) << c.text;
    }
    // Seconds count from 30 December 1899. One day and one second later is 86400 + 1 = 86401.
    EXPECT_EQ(CLogTime::FromParts(1899, 12, 30, 0, 0, 0).secs, 0);
    EXPECT_EQ(CLogTime::FromParts(1899, 12, 31, 0, 0, 1).secs, 86401);
    wxDateTime back = CLogTime::FromParts(2002, 4, 23, 11, 22, 33).ToWx();
    EXPECT_EQ(back.Format("%Y-%m-%d %H:%M:%S"), "2002-04-23 11:22:33");
}

// The return value is the record format, or -1 for a line that settles nothing. The version stored
// in the context goes with the format and is not copied from the text: a header of 3.0.0 sets 2.1,
// a bracketed time 2.0, and a bare time with a colon 1.3.
TEST(RecordDetect, FirstLines) {
    struct Case { const char* line; int format; double version; };
    for (const Case& c : {
             Case{"[Version:3.0.0]\r", 3, 2.1},
             Case{"[Version:2.1] ", 3, 2.1},
             Case{"[V:2.1]", 3, 2.1},
             Case{"[Version:2.0]", -1, 7},
             Case{"[Version:1.9]", -1, 7},
             Case{"[Version:10.0]", -1, 7},
             Case{"[2002/04/23 11:22:33.123] [srv1] Error 1234: Lost", 2, 2.0},
             Case{"2002/04/23 11:22:33.123: Warning: Disk low", 1, 1.3},
             Case{"[Time:2002/04/23 11:22:33.123] [Type:Error]", -1, 7},
             Case{"", -1, 7},
             Case{"\x7f" "ELF\x02\x01", -1, 7},
         }) {
        CParseContext ctx;
        // Detection sets 2.1, 2.0 or 1.3, so 7 shows that a failed one left the version alone.
        ctx.version = 7;
        EXPECT_EQ(CRecord::DetectVersion(c.line, ctx), c.format) << c.line;
        EXPECT_DOUBLE_EQ(ctx.version, c.version) << c.line;
    }
}

// In the tagged format the first token must be Time, or its short form, with a colon. Its value is
// not checked, so "[Time:not a date]" still starts a record. The older formats have no tag to go
// by and look for a time, which version 2.0 finds even after other text.
TEST(RecordStart, ByFormat) {
    struct Case { const char* line; double version; bool start; };
    for (const Case& c : {
             // A tab before the first bracket is passed over but a blank is not, the same rule the
             // token parser follows further down.
             Case{"[Time:2002/04/23 11:22:33.123] [Type:Error]", 2.1, true},
             Case{"[Time:not a date]", 2.1, true},
             Case{"[T:x]", 2.1, true},
             Case{"\t[Time:x]", 2.1, true},
             Case{" [Time:x]", 2.1, false},
             Case{"[Type:Error] [Time:x]", 2.1, false},
             Case{"[Time]", 2.1, false},
             Case{"continued text", 2.1, false},
             Case{"", 2.1, false},
             Case{"[2002/04/23 11:22:33.123] [srv1] Info", 2.0, true},
             Case{"xx [2002/04/23 11:22:33.123] [srv1] Info", 2.0, true},
             Case{"[srv1] Info", 2.0, false},
             Case{"   ", 2.0, false},
             Case{"2002/04/23 11:22:33.123: Info: x", 1.3, true},
             Case{"more: of: the: message", 1.3, false},
         })
        EXPECT_EQ(CRecord::IsRecordStart(c.line, c.version), c.start) << c.line;
}

TEST(RecordFormat2, Fields) {
    Fixture fx(2.0);
    const CRecord& r = fx.Build("[2002/04/23 11:22:33.123] [srv1] Error 1234: Lost\r");
    EXPECT_EQ(F(r, FIELD_TIME), "2002/04/23 11:22:33.123");
    EXPECT_EQ(F(r, FIELD_SYSTEM), "srv1");
    EXPECT_EQ(F(r, FIELD_TYPE), "Error");
    EXPECT_EQ(F(r, FIELD_MSGID), "1234");
    EXPECT_EQ(r.GetMsgNumber(), 1234);
    EXPECT_EQ(F(r, FIELD_MESG), "Lost");
    EXPECT_EQ(r.GetKind(), KIND_ERROR);
    EXPECT_EQ(r.GetMilliseconds(), 123);

    struct Case { const char* text; const char* type; const char* msgid; const char* mesg; };
    // A first word that is no known type is part of the message and loses its colon, which is how
    // "Starting: the server" becomes "Starting the server". With nothing after the system, or its
    // bracket left open, the message is a single blank.
    for (const Case& c : {
             // Each character of a line break inside the message becomes one blank, so the two
             // breaks between a and b give four; the carriage return at the end is dropped.
             Case{"[2002/04/23 11:22:33.123] [srv1] Starting: the server", "", "", "Starting the server"},
             Case{"[2002/04/23 11:22:33.123] [srv1]", "", "", " "},
             Case{"[2002/04/23 11:22:33.123] [srv1] Info Server started", "Info", "", "Server started"},
             Case{"[2002/04/23 11:22:33.123] [srv1] Warning 12 a\r\n\r\nb\r", "Warning", "12", "a    b"},
             Case{"[2002/04/23 11:22:33.123] [srv1 Error 5: x", "", "", " "},
         }) {
        const CRecord& rec = fx.Build(c.text);
        EXPECT_EQ(F(rec, FIELD_TYPE), c.type) << c.text;
        EXPECT_EQ(F(rec, FIELD_MSGID), c.msgid) << c.text;
        EXPECT_EQ(F(rec, FIELD_MESG), c.mesg) << c.text;
    }
    // A time that is no date leaves the Time text empty.
    const CRecord& bad = fx.Build("[99/99/99 99:99:99.0] [s] Info x");
    EXPECT_EQ(F(bad, FIELD_TIME), "");
    EXPECT_FALSE(bad.GetTime().IsValid());
    EXPECT_EQ(F(bad, FIELD_SYSTEM), "s");
}

// Colons set the parts apart, but those inside the time do not end it. A part counts as the type
// only if it is a known one, so "Disk low" after the time is the message, while "Error" in the
// same place is the type and leaves the message empty.
TEST(RecordFormat1, Fields) {
    Fixture fx(1.3);
    struct Case { const char* text; const char* time; const char* type; const char* mesg; };
    for (const Case& c : {
             Case{"2002/04/23 11:22:33.123: Warning: Disk low", "2002/04/23 11:22:33.123", "Warning", "Disk low"},
             Case{"2002/04/23 11:22:33.123: Disk low", "2002/04/23 11:22:33.123", "", "Disk low"},
             Case{"2002/04/23 11:22:33.123: Error", "2002/04/23 11:22:33.123", "Error", ""},
             Case{"2002/04/23 11:22", "2002/04/23 11:22", "", ""},
             Case{"not a time: at: all: here", "", "", "here"},
         }) {
        const CRecord& r = fx.Build(c.text);
        EXPECT_EQ(F(r, FIELD_TIME), c.time) << c.text;
        EXPECT_EQ(F(r, FIELD_TYPE), c.type) << c.text;
        EXPECT_EQ(F(r, FIELD_MESG), c.mesg) << c.text;
    }
}

TEST(RecordTagged, Tokens) {
    Fixture fx(2.1);
    struct Case { const char* text; int field; const char* value; const char* mesg; };
    // A token ends at ']' or, if none comes, at the end of the line. Only its first colon divides
    // tag from value, so "[Type:a:b:c]" gives "a:b:c". A new '[' starts over inside a token that
    // has no tag yet, an unknown tag or a closed token without a colon sets nothing, and a
    // repeated tag keeps the last value.
    for (const Case& c : {
             Case{"[Time:2002/04/23 11:22:33.123] [Type:Error] [MsgID:42] [Mesg:Lost]", FIELD_TYPE, "Error", "Lost"},
             // Two blanks: the second token is untagged text, the message.
             Case{"[Time:x]  [Type:Error]", FIELD_TYPE, "", "[Type:Error]"},
             // A blank before the first '[': the whole line is one message.
             Case{" [Type:Error] [Mesg:m]", FIELD_TYPE, "", "[Type:Error] [Mesg:m]"},
             // A tab there is passed over.
             Case{"\t[Type:Error]", FIELD_TYPE, "Error", ""},
             Case{"[T:x] [Ty:Warning]", FIELD_TYPE, "Warning", ""},
             Case{"[Zz:1] [Type]", FIELD_TYPE, "", ""},
             Case{"[Type:Error] [abc", FIELD_TYPE, "Error", "abc"},
             Case{"[Type:Err]x[Mesg:y]", FIELD_TYPE, "Err", "y"},
             Case{"[Mesg:a\tb] ", FIELD_MESG, "a b", "a b"},
             Case{"[Type:Error] tail\ttext", FIELD_MESG, "tail\ttext", "tail\ttext"},
             Case{"[Mesg:runs to the end", FIELD_MESG, "runs to the end", "runs to the end"},
             Case{"[Type:A] [Type:B]", FIELD_TYPE, "B", ""},
             Case{"[Type:a:b:c]", FIELD_TYPE, "a:b:c", ""},
             Case{"[x[Type:Warning]", FIELD_TYPE, "Warning", ""},
             Case{"[Type:Error]\r\n", FIELD_TYPE, "Error", ""},
         }) {
        const CRecord& r = fx.Build(c.text);
        EXPECT_EQ(F(r, c.field), c.value) << c.text;
        EXPECT_EQ(F(r, FIELD_MESG), c.mesg) << c.text;
    }
    const CRecord& r = fx.Build("[Time:2002/04/23 11:22:33.5] [MsgID:1200 extra] [Version:2.2]");
    EXPECT_EQ(r.GetMsgNumber(), 1200);
    EXPECT_EQ(r.GetMilliseconds(), 5);
    EXPECT_EQ(F(r, FIELD_VERSION), "2.2");
}

TEST(RecordTagged, InvalidTimeMovesEarliestToZero) {
    Fixture fx(2.1);
    fx.Build("[Time:2002/04/23 11:22:33.123]");
    EXPECT_EQ(fx.ctx.latest.secs, CLogTime::FromParts(2002, 4, 23, 11, 22, 33).secs);
    EXPECT_TRUE(fx.ctx.earliest.IsValid());
    fx.Build("[Time:garbage]");
    // An unreadable time counts as 0 seconds, which lies before any time in 2002, so it becomes
    // the earliest and makes that end invalid.
    EXPECT_EQ(fx.ctx.earliest.secs, 0);
    EXPECT_FALSE(fx.ctx.earliest.IsValid());
}

// The dump runs from StartBO, or from a "<StartHeader" standing before it, to the last EndBO and
// up to the next '>', which goes neither to the dump nor to the message. The name stands between
// "StartBO:" and '>'; without the colon it is BusObj, and without a '>' it is empty.
TEST(RecordDump, CutOutOfMessage) {
    Fixture fx(2.1);
    struct Case { const char* text; const char* bo; const char* bod; const char* mesg; };
    for (const Case& c : {
             // The text before the dump ends in a blank and the rest begins with one, so joining
             // them leaves two blanks.
             Case{"[Mesg:abc StartBO:Customer> x EndBO:Customer> def]", "Customer",
                  "StartBO:Customer> x EndBO:Customer", "abc  def"},
             Case{"[Mesg:a <StartHeader h> StartBO:Cu> x EndBO:Cu> z]", "Cu",
                  "<StartHeader h> StartBO:Cu> x EndBO:Cu", "a  z"},
             Case{"[Mesg:a StartBO:Cu> x EndBO:Cu> y EndBO:Cu> z]", "Cu",
                  "StartBO:Cu> x EndBO:Cu> y EndBO:Cu", "a  z"},
             // No '>' after the last EndBO: the dump runs to the end of the message.
             Case{"[Mesg:a StartBO:Cu> x EndBO:Cu]", "Cu", "StartBO:Cu> x EndBO:Cu", "a "},
             // A "<StartHeader" after the dump's end: the dump starts at StartBO.
             Case{"[Mesg:a StartBO:Cu> EndBO:Cu> b <StartHeader]", "Cu", "StartBO:Cu> EndBO:Cu",
                  "a  b <StartHeader"},
             Case{"[Mesg:StartBO Cu> x]", "BusObj", "StartBO Cu", " x"},
             Case{"[Mesg:StartBO:Cu x]", "", "StartBO:Cu x", ""},
             // A BO token holding the dump while BOD is set: they are exchanged.
             Case{"[BO:StartBO:Order> q EndBO:Order] [BOD:other]", "Order", "StartBO:Order> q EndBO:Order", ""},
             Case{"[BOD:StartBO:Item> EndBO:Item>]", "Item", "StartBO:Item> EndBO:Item>", ""},
             Case{"[BO:Named] [BOD:StartBO:Item>]", "Named", "StartBO:Item>", ""},
             Case{"[Mesg:line1\r\nline2]", "", "", "line1  line2"},
         }) {
        const CRecord& r = fx.Build(c.text);
        EXPECT_EQ(F(r, FIELD_BO), c.bo) << c.text;
        EXPECT_EQ(F(r, FIELD_BOD), c.bod) << c.text;
        EXPECT_EQ(F(r, FIELD_MESG), c.mesg) << c.text;
    }
    // The dump keeps its line breaks while the message is flattened.
    Fixture f2(2.0);
    const CRecord& r = f2.Build("[2002/04/23 11:22:33.123] [s] Info pre StartBO:X>\r\n a\r\nEndBO:X> post");
    EXPECT_EQ(F(r, FIELD_BOD), "StartBO:X>\r\n a\r\nEndBO:X");
    EXPECT_EQ(F(r, FIELD_MESG), "pre  post");
}

// Records keep short offsets and lengths and packed values where they fit and full ones
// otherwise; both forms must give back exactly what was read.
TEST(RecordStore, LongFieldsLargeMillisecondsAndFarTimesKeepTheirValues) {
    Fixture fx(2.1);
    // 65,535 is the largest number 16 bits hold and 65,536 the first that does not fit, so the two
    // lie on either side of that limit. 70,000 also pushes the start of the next field past it.
    const std::string m65535(65535, 'a'), m65536(65536, 'b'), m70000(70000, 'c');
    struct Case { std::string text; std::string mesg; std::string system; int ms; int kind; };
    // The milliseconds 1023 and 1024 straddle the largest value of 10 bits in the same way.
    const Case cases[] = {
        {"[Time:2002/04/23 11:22:33.1023] [Type:Error] [Mesg:" + m65535 + "]", m65535, "", 1023, KIND_ERROR},
        {"[Time:2002/04/23 11:22:33.1024] [Type:Warning] [Mesg:" + m65536 + "]", m65536, "", 1024, KIND_WARNING},
        // A short field that starts more than 64 KB into the record text.
        {"[Type:Info] [Mesg:" + m70000 + "] [System:late]", m70000, "late", 0, KIND_INFO},
        {"[Time:2002/04/23 11:22:33.987654321] [Type:Trace] [Mesg:x]", "x", "", 987654321, KIND_TRACE},
        // A cut-out dump: the joined message is a text the record makes up.
        {"[Type:Error] [System:s] [Mesg:a StartBO:Cu> x EndBO:Cu> z]", "a  z", "s", 0, KIND_ERROR},
    };
    // All the cases are built before the first is checked, so a later record that moved or
    // overwrote an earlier one would show.
    std::vector<const CRecord*> built;
    for (const Case& c : cases)
        built.push_back(&fx.Build(c.text));
    for (std::size_t i = 0; i < built.size(); ++i) {
        const Case& c = cases[i];
        const CRecord& r = *built[i];
        EXPECT_EQ(F(r, FIELD_MESG), c.mesg) << i;
        EXPECT_EQ(F(r, FIELD_SYSTEM), c.system) << i;
        EXPECT_EQ(r.GetMilliseconds(), c.ms) << i;
        EXPECT_EQ(r.GetKind(), c.kind) << i;
    }
    EXPECT_EQ(built[0]->GetTime().secs, CLogTime::FromParts(2002, 4, 23, 11, 22, 33).secs);
    // Both times have the same second, so the comparisons that follow rest on the milliseconds:
    // 1023 comes before 1024, and 987654321 after both.
    EXPECT_EQ(built[1]->GetTime().secs, built[0]->GetTime().secs);
    const int byTime[] = {FIELD_TIME};
    const bool up[] = {true};
    EXPECT_LT(CRecord::Compare(*built[0], *built[1], byTime, up, 1), 0);
    EXPECT_GT(CRecord::Compare(*built[3], *built[1], byTime, up, 1), 0);

    // Far and invalid times keep their value and status.
    const CRecord& far = fx.Build("[Time:9999/12/31 23:59:59.999] [MsgID:7]");
    EXPECT_EQ(far.GetTime().secs, CLogTime::FromParts(9999, 12, 31, 23, 59, 59).secs);
    EXPECT_TRUE(far.GetTime().IsValid());
    EXPECT_EQ(far.GetMilliseconds(), 999);
    EXPECT_EQ(far.GetMsgNumber(), 7);
    const CRecord& bad = fx.Build("[Time:garbage] [Mesg:" + m70000 + "]");
    EXPECT_FALSE(bad.GetTime().IsValid());
    EXPECT_EQ(bad.GetTime().secs, 0);

    // Records moved into another store keep their texts.
    CRecordStore target;
    target.AddText("[Time:2002/04/23 11:22:33.5] [Mesg:first]", fx.ctx);
    target.Append(std::move(fx.store));
    // The target's own record, five cases, the far one and the bad one make 8. The appended
    // records follow from index 1, which puts the far one at 6.
    ASSERT_EQ(target.Size(), 8u);
    EXPECT_EQ(F(target[0], FIELD_MESG), "first");
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(F(target[static_cast<std::uint32_t>(i + 1)], FIELD_MESG), cases[i].mesg) << i;
    EXPECT_EQ(target[6].GetTime().secs, CLogTime::FromParts(9999, 12, 31, 23, 59, 59).secs);
}

// The name is trimmed, so "StartBO: Cust  >" gives Cust. A text without "StartBO:" gives BusObj,
// whereas one that never reaches '>' gives an empty name.
TEST(RecordBOName, Cases) {
    struct Case { const char* dump; const char* name; };
    for (const Case& c : {Case{"StartBO:Customer>", "Customer"}, Case{"x StartBO: Cust  > y", "Cust"},
                          Case{"StartBO Customer>", "BusObj"}, Case{"StartBO:Customer", ""},
                          Case{"no dump", "BusObj"}})
        EXPECT_EQ(std::string(CRecord::GetBOName(c.dump)), c.name) << c.dump;
}

TEST(RecordTaggedLine, WritesAndReadsBack) {
    Fixture fx(2.0);
    const CRecord& r = fx.Build("[2002/04/23 11:22:33.123] [srv1] Error 1234: Lost it");
    EXPECT_EQ(r.ToTaggedLine(),
              "[Time:2002/04/23 11:22:33.123] [System:srv1] [Type:Error] [MsgID:1234] [Mesg:Lost it] \r\n");
    // The line is in the tagged format whatever format the record came from, so it is read back
    // under 2.1.
    Fixture back(2.1);
    std::string line = r.ToTaggedLine();
    line.resize(line.size() - 2);
    const CRecord& again = back.Build(line);
    for (int i = 0; i < FIELD_COUNT; ++i)
        EXPECT_EQ(F(again, i), F(r, i)) << i;
    // A record without a time still starts with a Time token, so it stays a record of its own.
    const CRecord& timeless = fx.Build("[not a date] [s] Info x");
    EXPECT_EQ(timeless.ToTaggedLine(), "[Time:] [System:s] [Type:Info] [Mesg:x] \r\n");
    EXPECT_TRUE(CRecord::IsRecordStart(timeless.ToTaggedLine(), 2.1));
}

TEST(RecordText, CaseBlindHelpers) {
    EXPECT_EQ(logtext::CompareNoCase("Error", "ERROR"), 0);
    EXPECT_LT(logtext::CompareNoCase("abc", "abd"), 0);
    EXPECT_LT(logtext::CompareNoCase("ab", "abc"), 0);
    EXPECT_EQ(logtext::CompareNoCase("\xc3\x89t\xc3\xa9", "\xc3\xa9T\xc3\x89"), 0);
    // Long shared beginnings (passed over eight bytes at a time) before the difference.
    EXPECT_EQ(logtext::CompareNoCase("connection to the Database lost", "CONNECTION TO THE DATABASE LOST"), 0);
    // Raw bytes would put 'B' (0x42) before 'a' (0x61); folded, a comes before b.
    EXPECT_LT(logtext::CompareNoCase("connection to the database 12a", "connection to the database 12B"), 0);
    EXPECT_GT(logtext::CompareNoCase("connection to the database 123", "connection to the database 12"), 0);
    EXPECT_EQ(logtext::CompareNoCase("Order \xc3\x89t\xc3\xa9 and more text", "Order \xc3\xa9T\xc3\x89 AND more text"), 0);
    // The literals are split before a and B because both are hex digits and would join the escape.
    EXPECT_LT(logtext::CompareNoCase("Order of 16 bytes\xc3\xa9" "a", "Order of 16 bytes\xc3\x89" "B"), 0);
    EXPECT_TRUE(logtext::ContainsNoCase("a TIME-OUT here", "Time-out"));
    EXPECT_TRUE(logtext::ContainsNoCase("x", ""));
    EXPECT_FALSE(logtext::ContainsNoCase("time", "timeout"));
    EXPECT_TRUE(logtext::ContainsNoCase("gro\xc3\x9f \xc3\x84RGER", "\xc3\xa4rger"));
    // A lone E9 byte is not valid UTF-8, so the text is read another way and gives é.
    EXPECT_EQ(logtext::ToWx("caf\xe9"), wxString::FromUTF8("caf\xc3\xa9"));  // Latin-1 bytes
}

// Large blocks given back are used again, cut down or grown to the size asked for; every byte of
// the new block can be written and read back.
TEST(Buffer, KeptBlocksServeLargerAndSmallerBlocks) {
    // Blocks left over from earlier tests would change what is reused, so the run starts with
    // none.
    CBuffer::ReleaseKept();
    for (std::size_t size : {std::size_t(3) << 20, std::size_t(5) << 20, (std::size_t(3) << 19) + 7, std::size_t(4) << 20}) {
        CBuffer a(size), b(size / 2 + (1 << 20));
        ASSERT_GE(a.size(), size);
        std::memset(a.data(), 0x5A, size);
        std::memset(b.data(), 0x33, b.size());
        // Read after b is filled: memory shared by the two blocks would show 0x33 here.
        EXPECT_EQ(a.data()[0], 0x5A);
        EXPECT_EQ(a.data()[size - 1], 0x5A);
        EXPECT_EQ(b.data()[b.size() - 1], 0x33);
    }
    CBuffer::ReleaseKept();
    CBuffer c(std::size_t(2) << 20);
    c.data()[(std::size_t(2) << 20) - 1] = 1;
    EXPECT_EQ(c.data()[(std::size_t(2) << 20) - 1], 1);
}
