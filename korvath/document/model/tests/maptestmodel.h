/*
 * Builds one complete map model and compares two models value by value, so that a copy which lost
 * or changed something is caught. MakeRichModel fills the properties, then the objects, then the
 * rules and the message text; TestPath makes its source and destination paths. ExpectSameModel
 * matches objects and rules by their position in the lists and leaves paths to ExpectSamePath. The
 * two sides belong together: a field new to the model classes needs a telling value in the builder
 * and a line in the comparison, or its loss goes unnoticed.
 */
#pragma once
// A map model holding every kind of business object and rule with awkward texts, a field-by-field
// comparison of two models and small path makers, for the tests of the model, the storage and the
// document.

#include <gtest/gtest.h>

#include <typeinfo>

#include "busobjs.h"
#include "mapproperties.h"
#include "operations.h"

// Holds the lists without any CMapIndexes, so a test that looks objects or rules up by key has to
// build the indexes over objs and rules itself.
struct CTestModel {
    CMapProperties props;
    CBusObjs objs;
    COperations rules;
    wxString message;
};

// A path that holds its text and nothing else.
inline COperationBase::BOAttrPath PathOf(const wxString& path) {
    COperationBase::BOAttrPath p;
    p.m_strPath = path;
    return p;
}

// Derives the object type from the text before the first dot: "Cust.Addresses[0].City" gives
// "Cust" and so "Customer", while "Tmp.Scratch" gets an empty type and the temporary flag instead.
// The prefixes must match the variable names that MakeRichModel gives its objects; another prefix
// yields an empty type and no flag.
inline COperationBase::BOAttrPath TestPath(const wxString& path, const wxString& type = "String",
                                           bool multi = false) {
    COperationBase::BOAttrPath p;
    p.m_strPath = path;
    p.m_strAttrType = type;
    p.m_bMultiCard = multi;
    wxString inst = path.BeforeFirst('.');
    p.m_strBOType = inst == "Cust" ? "Customer" : inst == "Inv" ? "Invoice" : "";
    p.m_bTmpAttr = path.StartsWith("Tmp.");
    return p;
}

// A map over Customer (source) and Invoice (destination) with a temporary object, one rule of
// each kind and texts with tabs, line ends, carriage returns, quotes, markup, non-ASCII letters
// and a control character that XML cannot carry.
inline CTestModel MakeRichModel(const wxString& name = "OrderToInvoice") {
    CTestModel m;
    m.props.m_strMapName = name;
    m.props.m_strVersion = "2.0.0";
    m.props.m_nTraceLevel = 3;
    m.props.m_bImplicitDBTransaction = true;
    m.props.m_nDataValidationLevel = 2;
    m.props.m_bFailOnInvalidData = true;
    // An XML parser turns a literal CR LF into a plain LF, so the carriage return survives XML
    // only if it is written escaped.
    m.props.m_strFileDeclaration = "import java.util.*;\r\n// <file> & \"decl\"";
    m.props.m_strLocalDeclaration = "int count = 0;\n\tString s = \"a\\tb\";";

    auto in = std::make_unique<CBusObjIn>();
    in->m_nIndex = 0;
    in->m_strBOType = "Customer";
    in->m_strVarName = "Cust";
    in->m_strVersion = "1.0.0";
    in->m_rect = {-1, -1, 0, 0};
    m.objs.Add(std::move(in));

    auto out = std::make_unique<CBusObjOut>();
    out->m_nIndex = 0;
    out->m_strBOType = "Invoice";
    out->m_strVarName = "Inv";
    out->m_strVersion = "1.2.0";
    out->m_rect = {10, 20, 210, 320};
    out->m_verbCodes.push_back({"Inv.setVerb(\"Create\");\n", "Create", "Inv", 0});
    out->m_verbCodes.push_back({"if (a < b && c) {}\r\n", "Update", "Inv.Lines[0]", 7});
    m.objs.Add(std::move(out));

    auto tmp = std::make_unique<CBusObjTmp>();
    tmp->m_nIndex = 0;
    tmp->m_strBOType = CBusObjTmp::TypeName;
    tmp->m_strVarName = "Tmp";
    tmp->m_strVersion = "1.0.0";
    tmp->m_rect = {5, 6, 7, 8};
    tmp->m_attrs.push_back({1, "String", "Scratch"});
    tmp->m_attrs.push_back({2, "Integer", wxString(L"Z\u00e4hler")});
    m.objs.Add(std::move(tmp));

    auto move = std::make_unique<COperationCopy>();
    // Execution and display order are crossed between this rule (1, 2) and the join (2, 1), so
    // code that mixes up the two fields or sorts the list by the wrong one shows up in the
    // comparison.
    move->m_nExecOrder = 1;
    move->m_nDisplayOrder = 2;
    move->m_strType = "Move";
    move->m_strComment = "copies the id";
    move->m_strCode = "Inv.set(\"Id\", Cust.get(\"CustomerId\"));";
    move->m_bGenerated = true;
    move->m_sources.push_back(TestPath("Cust.CustomerId"));
    move->m_dest = TestPath("Inv.Id");
    move->m_nCodeNumber = 5;
    m.rules.Add(std::move(move));

    auto join = std::make_unique<COperationJoin>();
    join->m_nExecOrder = 2;
    join->m_nDisplayOrder = 1;
    join->m_strType = "Join";
    join->m_sources.push_back(TestPath("Cust.Name"));
    join->m_sources.push_back(TestPath("Cust.Addresses[0].City", "String", true));
    join->m_dest = TestPath("Inv.Label");
    // Four delimiters for two sources, empty at both ends: a writer that skips empty strings would
    // leave two entries, and the comparison of the whole list would fail.
    join->m_delimiters = {"", "\t", " - ", ""};
    m.rules.Add(std::move(join));

    auto split = std::make_unique<COperationSplit>();
    split->m_nExecOrder = 3;
    split->m_strType = "Split";
    split->m_sources.push_back(TestPath("Cust.Notes"));
    split->m_dest = TestPath("Tmp.Scratch");
    split->m_nSubStrIndex = 2;
    // XML 1.0 excludes U+0001 even as a character reference, so ordinary escaping is not enough
    // for this delimiter.
    split->m_strDelimiter = wxString(",;") + wxUniChar(0x01);
    m.rules.Add(std::move(split));

    auto submap = std::make_unique<COperationSubMap>();
    submap->m_nExecOrder = 4;
    submap->m_strType = "Submap";
    submap->m_sources.push_back(TestPath("Cust.Contact", "ContactInfo"));
    submap->m_sources.back().m_bIsBO = true;
    submap->m_dest = TestPath("Inv.Contact", "ContactInfo");
    submap->m_strSubMapType = COperationSubMap::SubMapTypeMap;
    submap->m_strSubMapName = "ContactToContact";
    submap->m_strCondition = "Cust.get(\"Status\") != null";
    m.rules.Add(std::move(submap));

    auto setValue = std::make_unique<COperationSetValue>();
    setValue->m_nExecOrder = 5;
    setValue->m_strType = "Set Value";
    setValue->m_dest = TestPath("Inv.Currency");
    setValue->m_bIsString = true;
    // The second character lies outside the 16-bit range and takes a surrogate pair where wchar_t
    // has two bytes, as on Windows.
    setValue->m_strValue = wxString(L"CHF \U0001F600 \u20ac");
    m.rules.Add(std::move(setValue));

    auto custom = std::make_unique<COperationCustom>();
    custom->m_nExecOrder = 6;
    custom->m_strType = "Custom";
    custom->m_dest = TestPath("Inv.Total", "Double");
    // The closing "]]>" would end a CDATA section early if the code were written into one unsplit.
    custom->m_strCode = "double t = 0;\n\tfor (int i = 0; i < n; i++) t += x[i];\n]]>";
    m.rules.Add(std::move(custom));

    auto incomplete = std::make_unique<COperationBase>();
    incomplete->m_strType = COperationBase::NewRuleType;
    incomplete->m_nExecOrder = 7;
    m.rules.Add(std::move(incomplete));

    // Two lines with no line end after the last: adding one, or trimming the tabs, makes the texts
    // differ.
    m.message = "1000\tError\t\"%1\" failed\n1001\tInfo\tdone";
    return m;
}

// The message shows just the two path texts. When they read the same, the difference lies in
// another part that the path's operator== compares, such as the type.
inline void ExpectSamePath(const COperationBase::BOAttrPath& a, const COperationBase::BOAttrPath& b,
                           const wxString& where) {
    EXPECT_TRUE(a == b) << where << ": " << a.m_strPath << " / " << b.m_strPath;
}

// Every field of the two models agrees, kinds included.
inline void ExpectSameModel(const CTestModel& a, const CTestModel& b) {
    EXPECT_EQ(a.props.m_nTraceLevel, b.props.m_nTraceLevel);
    EXPECT_EQ(a.props.m_bImplicitDBTransaction, b.props.m_bImplicitDBTransaction);
    EXPECT_EQ(a.props.m_strMapName, b.props.m_strMapName);
    EXPECT_EQ(a.props.m_strVersion, b.props.m_strVersion);
    EXPECT_EQ(a.props.m_nDataValidationLevel, b.props.m_nDataValidationLevel);
    EXPECT_EQ(a.props.m_bFailOnInvalidData, b.props.m_bFailOnInvalidData);
    EXPECT_EQ(a.props.m_strFileDeclaration, b.props.m_strFileDeclaration);
    EXPECT_EQ(a.props.m_strLocalDeclaration, b.props.m_strLocalDeclaration);
    EXPECT_EQ(a.message, b.message);

    // The loop below indexes both lists with the count of the first, so unequal counts must stop
    // here. ASSERT leaves this function alone; the calling test runs on.
    ASSERT_EQ(a.objs.GetCount(), b.objs.GetCount());
    for (int i = 0; i < a.objs.GetCount(); ++i) {
        const CBusObjBase* x = a.objs.GetAt(i);
        const CBusObjBase* y = b.objs.GetAt(i);
        const wxString where = x->m_strVarName;
        // Through the dereferenced base pointers typeid gives the class of the object itself, so a
        // temporary object that came back as a source is noticed even if the shared fields agree.
        EXPECT_EQ(typeid(*x), typeid(*y)) << where;
        EXPECT_EQ(x->m_nIndex, y->m_nIndex) << where;
        EXPECT_EQ(x->m_strBOType, y->m_strBOType) << where;
        EXPECT_EQ(x->m_strVarName, y->m_strVarName) << where;
        EXPECT_EQ(x->m_strVersion, y->m_strVersion) << where;
        EXPECT_TRUE(x->m_rect == y->m_rect) << where;
        if (auto* xo = dynamic_cast<const CBusObjOut*>(x)) {
            auto* yo = dynamic_cast<const CBusObjOut*>(y);
            ASSERT_TRUE(yo);
            EXPECT_TRUE(xo->m_verbCodes == yo->m_verbCodes) << where;
        }
        if (auto* xt = dynamic_cast<const CBusObjTmp*>(x)) {
            auto* yt = dynamic_cast<const CBusObjTmp*>(y);
            ASSERT_TRUE(yt);
            EXPECT_TRUE(xt->m_attrs == yt->m_attrs) << where;
        }
    }

    ASSERT_EQ(a.rules.GetCount(), b.rules.GetCount());
    for (int i = 0; i < a.rules.GetCount(); ++i) {
        const COperationBase* x = a.rules.GetAt(i);
        const COperationBase* y = b.rules.GetAt(i);
        // The position is part of the label because the destination can be empty, as it is for the
        // incomplete rule.
        const wxString where = wxString::Format("rule %d (%s)", i, x->m_dest.m_strPath);
        EXPECT_EQ(typeid(*x), typeid(*y)) << where;
        EXPECT_EQ(x->m_bGenerated, y->m_bGenerated) << where;
        EXPECT_EQ(x->m_nExecOrder, y->m_nExecOrder) << where;
        EXPECT_EQ(x->m_nDisplayOrder, y->m_nDisplayOrder) << where;
        EXPECT_EQ(x->m_strType, y->m_strType) << where;
        EXPECT_EQ(x->m_strComment, y->m_strComment) << where;
        EXPECT_EQ(x->m_strCode, y->m_strCode) << where;
        EXPECT_EQ(x->m_nCodeNumber, y->m_nCodeNumber) << where;
        ExpectSamePath(x->m_dest, y->m_dest, where);
        ASSERT_EQ(x->m_sources.size(), y->m_sources.size()) << where;
        for (size_t k = 0; k < x->m_sources.size(); ++k)
            ExpectSamePath(x->m_sources[k], y->m_sources[k], where);
        if (auto* xj = dynamic_cast<const COperationJoin*>(x)) {
            EXPECT_TRUE(xj->m_delimiters == dynamic_cast<const COperationJoin*>(y)->m_delimiters)
                << where;
        }
        if (auto* xs = dynamic_cast<const COperationSplit*>(x)) {
            auto* ys = dynamic_cast<const COperationSplit*>(y);
            EXPECT_EQ(xs->m_nSubStrIndex, ys->m_nSubStrIndex);
            EXPECT_EQ(xs->m_strDelimiter, ys->m_strDelimiter);
        }
        if (auto* xm = dynamic_cast<const COperationSubMap*>(x)) {
            auto* ym = dynamic_cast<const COperationSubMap*>(y);
            EXPECT_EQ(xm->m_strSubMapType, ym->m_strSubMapType);
            EXPECT_EQ(xm->m_strSubMapName, ym->m_strSubMapName);
            EXPECT_EQ(xm->m_strCondition, ym->m_strCondition);
        }
        if (auto* xv = dynamic_cast<const COperationSetValue*>(x)) {
            auto* yv = dynamic_cast<const COperationSetValue*>(y);
            EXPECT_EQ(xv->m_bIsString, yv->m_bIsString);
            EXPECT_EQ(xv->m_strValue, yv->m_strValue);
        }
    }
}
