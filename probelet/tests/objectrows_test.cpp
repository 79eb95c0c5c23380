// The rows in sight of the instance editor and the comparison dialog: what an object shows at
// first, rows opened and closed, values set through a row, and a comparison shown open.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "bodkittest.h"
#include "compare.h"
#include "objectrows.h"

namespace {

using Object = std::unique_ptr<BusinessObject>;

// The helpers here let a test compare everything in sight as one string, so order, depth, cell
// texts and open state are checked together. Opening or closing a row shifts the numbers of the
// rows below it, so the tests mostly find a row again by name and keep a number only while nothing
// above it changes.
class ObjectRowsTest : public testing::Test {
protected:
    // Runs once, before the first test of the suite, so the types are registered before Customer()
    // builds objects by type name.
    static void SetUpTestSuite() { bodkittest::RegisterCustomer(); }

    // A customer with an address, two lines (the first with two notes) and an empty entry
    // between them.
    static Object Customer() {
        auto c = std::make_unique<BusinessObject>("TCustomer");
        c->setAttrValue("CustomerId", "C1");
        c->setAttrValue("Name", "Ann");
        auto address = std::make_unique<BusinessObject>("TAddress");
        address->setAttrValue("City", "Rome");
        c->setAttrValue("Address", std::move(address));
        // Setting "Lines" again adds an entry instead of replacing the last one, so pen becomes
        // entry 0 and ink entry 1. "Notes" works the same way: red is 0 and blue is 1.
        for (const char* item : {"pen", "ink"}) {
            auto line = std::make_unique<BusinessObject>("TLine");
            line->setAttrValue("Item", item);
            if (std::string(item) == "pen")
                for (const char* note : {"red", "blue"}) {
                    auto n = std::make_unique<BusinessObject>("TNote");
                    n->setAttrValue("Text", note);
                    line->setAttrValue("Notes", std::move(n));
                }
            c->setAttrValue("Lines", std::move(line));
        }
        // The clone must be taken before entry 1 is emptied, since it is copied from there. The
        // container grows from two entries to three: pen, empty, ink.
        c->getAttrContainer("Lines")->setObject(2, c->getAttrContainer("Lines")->getObject(1)->clone());
        c->getAttrContainer("Lines")->setObject(1, nullptr);
        return c;
    }

    // The rows in sight, one a line: the depth as indent, the texts, "+" for an open row and
    // "-" for a closed one that has children.
    static std::string Shown(const CObjectRows& rows) {
        std::string out;
        for (std::size_t r = 0; r < rows.Count(); ++r) {
            out += std::string(2 * rows.Depth(r), ' ');
            for (int c = CObjectRows::NAME; c < CObjectRows::COLUMNS; ++c)
                out += (c ? "|" : "") + rows.Text(r, c).utf8_string();
            // A row without children gets no mark at all, which is how the expected texts tell an
            // empty entry, "[1]|||", from a closed one, "[0]||| -".
            if (rows.CanExpand(r))
                out += rows.IsExpanded(r) ? " +" : " -";
            out += "\n";
        }
        return out;
    }
    // Gives the first match at or after `from`. Names such as "[0]" occur at several depths, so a
    // caller who wants an inner one starts the search below the outer one. A missing name fails
    // the test but does not stop it, and npos is returned.
    static std::size_t RowOf(const CObjectRows& rows, const wxString& name, std::size_t from = 0) {
        for (std::size_t r = from; r < rows.Count(); ++r)
            if (rows.Text(r, CObjectRows::NAME) == name)
                return r;
        ADD_FAILURE() << "no row " << name;
        return CObjectRows::npos;
    }
};

TEST_F(ObjectRowsTest, AnObjectShowsItsTopLevelOpenAndRowsOpenAndCloseInPlace) {
    const Object customer = Customer();
    CObjectRows rows;
    rows.ShowObject(customer.get());
    // Ten rows: the five attributes of the customer, two under Address and three under Lines.
    // Attributes without a value have a row too, such as Street and Comment.
    const std::string first =
        "CustomerId|String|C1|\n"
        "Name|String|Ann|\n"
        "Address|TAddress|| +\n"
        "  Street|String||\n"
        "  City|String|Rome|\n"
        "Lines|TLine|| +\n"
        "  [0]||| -\n"
        "  [1]|||\n"
        "  [2]||| -\n"
        "Comment|LongText||\n";
    EXPECT_EQ(Shown(rows), first);

    // A line opened shows its attributes closed; its notes open below it.
    const std::size_t line = RowOf(rows, "[0]");
    // Expand returns how many rows it added, here Item, Qty and Notes; 0 means that nothing
    // changed.
    EXPECT_EQ(rows.Expand(line), 3u);
    EXPECT_EQ(rows.Expand(line), 0u) << "already open";
    EXPECT_EQ(rows.Expand(RowOf(rows, "Notes")), 2u);
    // The search starts after the line's own row, because the line is also named "[0]" and would
    // be found first.
    EXPECT_EQ(rows.Expand(RowOf(rows, "[0]", line + 1)), 1u);
    EXPECT_EQ(Shown(rows),
              "CustomerId|String|C1|\n"
              "Name|String|Ann|\n"
              "Address|TAddress|| +\n"
              "  Street|String||\n"
              "  City|String|Rome|\n"
              "Lines|TLine|| +\n"
              "  [0]||| +\n"
              "    Item|String|pen|\n"
              "    Qty|Integer||\n"
              "    Notes|TNote|| +\n"
              "      [0]||| +\n"
              "        Text|String|red|\n"
              "      [1]||| -\n"
              "  [1]|||\n"
              "  [2]||| -\n"
              "Comment|LongText||\n");
    // The parent is the nearest enclosing row, not the row directly above: "[2]" follows "[1]" but
    // belongs to Lines. A top-level row has no parent and gives npos.
    EXPECT_EQ(rows.ParentRow(RowOf(rows, "Text")), RowOf(rows, "[0]", RowOf(rows, "Notes")));
    EXPECT_EQ(rows.ParentRow(RowOf(rows, "[2]")), RowOf(rows, "Lines"));
    EXPECT_EQ(rows.ParentRow(RowOf(rows, "Lines")), CObjectRows::npos);

    // Closing drops every row below; opening again shows the children closed.
    EXPECT_EQ(rows.Collapse(line), 6u);
    EXPECT_EQ(rows.Collapse(line), 0u) << "already closed";
    EXPECT_EQ(Shown(rows), first);
    EXPECT_EQ(rows.Collapse(RowOf(rows, "Lines")), 3u);
    EXPECT_EQ(rows.Expand(RowOf(rows, "Lines")), 3u);
    EXPECT_EQ(Shown(rows), first);
    EXPECT_EQ(rows.Expand(RowOf(rows, "Name")), 0u) << "a simple attribute has no children";
    EXPECT_EQ(rows.Expand(RowOf(rows, "[1]")), 0u) << "an empty entry has no children";
}

TEST_F(ObjectRowsTest, ValuesAreSetInTheObjectThroughTheRowsOfSimpleAttributes) {
    const Object customer = Customer();
    CObjectRows rows;
    rows.ShowObject(customer.get());
    // Opening entry 2 brings its Item row into sight. Entry 0 stays closed, so "Item" can only
    // mean the row of entry 2.
    rows.Expand(RowOf(rows, "[2]"));
    struct Case {
        const char* row;
        bool isValue;
    };
    // Only a row that holds a simple value takes a new one. Rows for an object, a container or an
    // entry refuse it, and their value column stays empty.
    for (const Case& c : {Case{"Name", true}, Case{"City", true}, Case{"Item", true},
                          Case{"Address", false}, Case{"Lines", false}, Case{"[2]", false}}) {
        const std::size_t row = RowOf(rows, c.row);
        EXPECT_EQ(rows.IsValueRow(row), c.isValue) << c.row;
        EXPECT_EQ(rows.SetValue(row, "new"), c.isValue) << c.row;
        EXPECT_EQ(rows.Text(row, CObjectRows::FIRST), c.isValue ? "new" : "") << c.row;
    }
    // Reading the object itself, not the rows, proves that the values went into it at the top
    // level, in a nested object and in a container entry.
    EXPECT_EQ(customer->getAttrText("Name"), "new");
    EXPECT_EQ(customer->getAttrObject("Address")->getAttrText("City"), "new");
    EXPECT_EQ(customer->getAttrContainer("Lines")->getObject(2)->getAttrText("Item"), "new");

    // Showing no object is allowed and leaves no rows.
    CObjectRows none;
    none.ShowObject(nullptr);
    EXPECT_EQ(none.Count(), 0u);
}

// Rows are made only for what is in sight: the entries of a large container show closed, and
// their attributes are made when one opens.
TEST_F(ObjectRowsTest, AContainerOfManyEntriesShowsOneClosedRowEach) {
    const int lines = 10000;
    auto customer = std::make_unique<BusinessObject>("TCustomer");
    for (int i = 0; i < lines; ++i) {
        auto line = std::make_unique<BusinessObject>("TLine");
        line->setAttrValue("Item", wxString::Format("item %d", i));
        customer->setAttrValue("Lines", std::move(line));
    }
    CObjectRows rows;
    rows.ShowObject(customer.get());
    // Address was never set, so it adds no child rows: five attributes plus one row for each
    // entry. The check must be fatal because the row number below is worked out from this count.
    ASSERT_EQ(rows.Count(), 5u + lines);
    // Comment is the last row, so the last entry is the one before it: 10005 rows make it row
    // 10003.
    const std::size_t last = rows.Count() - 2;
    EXPECT_EQ(rows.Text(last, CObjectRows::NAME), wxString::Format("[%d]", lines - 1));
    EXPECT_FALSE(rows.IsExpanded(last));
    EXPECT_EQ(rows.Expand(last), 3u);
    EXPECT_EQ(rows.Text(last + 1, CObjectRows::FIRST), wxString::Format("item %d", lines - 1));
}

TEST_F(ObjectRowsTest, AComparisonShowsEveryRowOpen) {
    const Object a = Customer();
    const Object b = Customer();
    // The two customers start out equal, so these two changes, one at the top and one three levels
    // down, are the only differences.
    b->setAttrValue("Name", "Bob");
    b->getAttrContainer("Lines")->getObject(0)->getAttrContainer("Notes")->getObject(1)->setAttrValue(
        "Text", "green");
    CObjectRows rows;
    rows.ShowComparison(CCompareRows::Build(*a, *b));
    // Equal attributes such as CustomerId and Address are left out, but the entries of a differing
    // container are all listed so their indexes stay true. An equal entry has no children to open,
    // and one that is empty on both sides reads "Not Present" twice.
    const std::string open =
        "Name|String|Ann|Bob\n"
        "Lines|TLine|Present|Present +\n"
        "  [0]||Present|Present +\n"
        "    Notes|TNote|Present|Present +\n"
        "      [0]||Present|Present\n"
        "      [1]||Present|Present +\n"
        "        Text|String|blue|green\n"
        "  [1]||Not Present|Not Present\n"
        "  [2]||Present|Present\n";
    EXPECT_EQ(Shown(rows), open);
    // Comparison rows are read-only, even one for a simple attribute such as Name.
    EXPECT_FALSE(rows.IsValueRow(0));
    EXPECT_FALSE(rows.SetValue(0, "x"));

    // Closed and opened again, a row shows its children closed.
    const std::size_t lines = RowOf(rows, "Lines");
    // All seven rows below Lines go, but only its three entries come back. The inner rows have to
    // be opened one level at a time to reach the first view again.
    EXPECT_EQ(rows.Collapse(lines), 7u);
    EXPECT_EQ(rows.Expand(lines), 3u);
    EXPECT_EQ(Shown(rows),
              "Name|String|Ann|Bob\n"
              "Lines|TLine|Present|Present +\n"
              "  [0]||Present|Present -\n"
              "  [1]||Not Present|Not Present\n"
              "  [2]||Present|Present\n");
    EXPECT_EQ(rows.Expand(RowOf(rows, "[0]")), 1u);
    EXPECT_EQ(rows.Expand(RowOf(rows, "Notes")), 2u);
    EXPECT_EQ(rows.Expand(RowOf(rows, "[1]", RowOf(rows, "Notes"))), 1u);
    EXPECT_EQ(Shown(rows), open);
}

}  // namespace
