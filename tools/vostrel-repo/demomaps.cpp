/*
 * Builds a few maps over the demo business objects in memory and saves them in a repository. Each
 * maker function fills a CDemoMap through AddObj and AddRule and returns it by value.
 * StoreDemoMaps runs the makers in turn, hands the parts to a CZMMapDOM and saves the printed
 * document together with the types and submaps that its server diagram names. One translator
 * serves the makers and looks up business-object definitions in the same repository, so the
 * definitions should be imported before the maps are stored.
 */
#include "demomaps.h"

#include <functional>

#include "jdtranslator.h"
#include "mapdom.h"
#include "repository.h"

namespace {

// What a maker hands to StoreDemoMaps. The message text stays empty for a map that defines no
// messages.
struct CDemoMap {
    CMapProperties props;
    CBusObjs objs;
    COperations rules;
    wxString message;
};

// Hands the new object over to map.objs and returns a plain pointer, so that the maker can still
// add verb codes or attributes. The map's list owns the object: the pointer must not be deleted or
// kept longer than the map.
template <class T>
T* AddObj(CDemoMap& map, const wxString& type, const wxString& instance, int index, int left) {
    auto obj = std::make_unique<T>();
    obj->m_nIndex = index;
    obj->m_strBOType = type;
    obj->m_strVarName = instance;
    obj->m_strVersion = "1.0.0";
    // The third number is a right edge, not a width. With the lefts 20, 270 and 520 of
    // SalesOrderToInvoice the boxes span 20-240, 270-490 and 520-740, so they stand 30 apart; a
    // left chosen closer makes them overlap.
    obj->m_rect = {left, 20, left + 220, 320};
    T* raw = obj.get();
    map.objs.Add(std::move(obj));
    return raw;
}

// Describes one end of a rule. Cardinality n is read off the path: "Order.Lines[0]" sets
// m_bMultiCard, "Order.Total" does not. An end that is a whole business object needs m_bIsBO set
// afterwards by the caller, as the Submap rule does.
COperationBase::BOAttrPath Path(const wxString& path, const wxString& boType,
                                const wxString& attrType, bool tmp = false) {
    COperationBase::BOAttrPath p;
    p.m_strPath = path;
    p.m_strBOType = boType;
    p.m_strAttrType = attrType;
    p.m_bTmpAttr = tmp;
    p.m_bMultiCard = path.Contains("[0]");
    return p;
}

// Appends a rule and returns a plain pointer to it for the fields that only its own class has,
// such as a join's delimiters. The code text is stored as given, so it has to be kept in step with
// the paths and with those extra fields by hand.
template <class T>
T* AddRule(CDemoMap& map, const wxString& type, const COperationBase::BOAttrPath& dest,
           std::vector<COperationBase::BOAttrPath> sources, const wxString& code,
           const wxString& comment = wxString()) {
    auto rule = std::make_unique<T>();
    // The first rule gets 1, the next 2, and so on, so the order of the AddRule calls is the
    // execution order. A rule that reads a temporary value must be added after the one that sets
    // it.
    int n = map.rules.GetCount() + 1;
    rule->m_nExecOrder = n;
    rule->m_nDisplayOrder = n;
    rule->m_strType = type;
    rule->m_dest = dest;
    rule->m_sources = std::move(sources);
    rule->m_strCode = code;
    rule->m_strComment = comment;
    T* raw = rule.get();
    map.rules.Add(std::move(rule));
    return raw;
}

// The translator's code of a Submap rule that runs `submap` on a child business object (on every
// child, between attributes of cardinality n).
wxString SubmapCode(CJDTranslator& translator, const wxString& sourceBO, const wxString& sourceType,
                    const wxString& source, const wxString& destBO, const wxString& destType,
                    const wxString& dest, const wxString& childType, const wxString& submap) {
    // Both ends get the same childType, so this helper fits submaps that map a type onto itself,
    // such as OrderLine to OrderLine.
    CJDBusObjAttr from, to;
    from.SetBOName(sourceBO);
    from.SetBODefName(sourceType);
    from.SetAttrName(source);
    from.SetType(childType);
    to.SetBOName(destBO);
    to.SetBODefName(destType);
    to.SetAttrName(dest);
    to.SetType(childType);
    wxString code;
    translator.CallSubMap({from}, {to}, submap, "ZmMap", "", code);
    return code;
}

CDemoMap MakeMap(const wxString& name) {
    CDemoMap map;
    map.props.m_strMapName = name;
    map.props.m_strVersion = CMapProperties::NewMapVersion;
    return map;
}

// A sales order becomes an invoice: moves, a computed amount through a temporary business object,
// a set value, a submap for the lines and the verb of the invoice.
CDemoMap SalesOrderToInvoice(CJDTranslator& translator) {
    CDemoMap map = MakeMap("SalesOrderToInvoice");
    map.props.m_nTraceLevel = 1;
    // The code of the Inv.Amount rule uses this variable by name, so the two must be changed
    // together. A net amount of 100 gives 100 * (1 + 0.081) = 108.1.
    map.props.m_strLocalDeclaration = "double taxRate = 0.081;";
    AddObj<CBusObjIn>(map, "SalesOrder", "Order", 0, 20);
    auto* inv = AddObj<CBusObjOut>(map, "Invoice", "Inv", 0, 520);
    inv->m_verbCodes.push_back({"Inv.setVerb(Order.getVerb());\n", "Same as Order", "Inv", 0});
    auto* work = AddObj<CBusObjTmp>(map, CBusObjTmp::TypeName, "Work", 0, 270);
    work->m_attrs.push_back({1, "Double", "Net"});
    work->m_attrs.push_back({2, "String", "Reference"});

    AddRule<COperationCopy>(map, "Move", Path("Inv.OrderId", "Invoice", "String"),
                            {Path("Order.OrderId", "SalesOrder", "String")},
                            "Inv.setWithCreate(\"OrderId\", Order.get(\"OrderId\"));\n");
    // Has to stay ahead of the Inv.Amount rule: it runs as number 2 and fills Work.Net, which rule
    // 3 reads. The last argument marks the path as an attribute of a temporary object, which has
    // no business-object type to name.
    AddRule<COperationCopy>(map, "Move", Path("Work.Net", "", "Double", true),
                            {Path("Order.Total", "SalesOrder", "Double")},
                            "Work.setWithCreate(\"Net\", Order.get(\"Total\"));\n");
    // The null check leaves Amount unset when the order brought no total; without it
    // net.toString() would throw.
    AddRule<COperationCustom>(map, "Custom", Path("Inv.Amount", "Invoice", "Double"),
                              {Path("Work.Net", "", "Double", true)},
                              "Object net = Work.get(\"Net\");\n"
                              "if (net != null)\n"
                              "    Inv.setWithCreate(\"Amount\", "
                              "Double.parseDouble(net.toString()) * (1 + taxRate));\n",
                              "Net amount plus tax.");
    AddRule<COperationCustom>(map, "Custom", Path("Inv.InvoiceId", "Invoice", "String"),
                              {Path("Order.OrderId", "SalesOrder", "String")},
                              "Inv.setWithCreate(\"InvoiceId\", \"INV-\" + "
                              "Order.getString(\"OrderId\"));\n");
    auto* due = AddRule<COperationSetValue>(map, "Set Value",
                                            Path("Inv.DueDate", "Invoice", "Date"), {},
                                            "Inv.setWithCreate(\"DueDate\", \"2027-01-31\");\n");
    // The date stands both in the rule's code and in these fields, so a change has to be made in
    // both places.
    due->m_bIsString = true;
    due->m_strValue = "2027-01-31";
    // The paths of the rule carry the object names Inv and Order, while SubmapCode gets name and
    // attribute apart. "OrderLineCopy" here, in m_strSubMapName below and in the maker of that map
    // must stay the same name.
    auto* lines = AddRule<COperationSubMap>(
        map, "Submap", Path("Inv.Items[0]", "Invoice", "OrderLine"),
        {Path("Order.Lines[0]", "SalesOrder", "OrderLine")},
        SubmapCode(translator, "Order", "SalesOrder", "Lines[0]", "Inv", "Invoice", "Items[0]",
                   "OrderLine", "OrderLineCopy"),
        "Copies the lines.");
    // Both ends are whole child objects rather than single values, which Path cannot tell from its
    // arguments.
    lines->m_sources[0].m_bIsBO = true;
    lines->m_dest.m_bIsBO = true;
    lines->m_strSubMapType = COperationSubMap::SubMapTypeMap;
    lines->m_strSubMapName = "OrderLineCopy";
    // Number, kind and text are separated by tabs, and the line ends with a newline.
    map.message = "5000\tError\tSales order %1 has no total.\n";
    return map;
}

// A customer's address label: a join, a split and a set value.
CDemoMap CustomerAddressLabel(CJDTranslator&) {
    CDemoMap map = MakeMap("CustomerAddressLabel");
    AddObj<CBusObjIn>(map, "Customer", "Cust", 0, 20);
    auto* label = AddObj<CBusObjOut>(map, "Address", "Label", 0, 400);
    label->m_verbCodes.push_back({"Label.setVerb(\"Create\");\n", "Create", "Label", 0});
    AddRule<COperationCopy>(map, "Move", Path("Label.AddressId", "Address", "String"),
                            {Path("Cust.CustomerId", "Customer", "String")},
                            "Label.setWithCreate(\"AddressId\", Cust.get(\"CustomerId\"));\n");
    auto* join = AddRule<COperationJoin>(
        map, "Join", Path("Label.Street", "Address", "String"),
        {Path("Cust.Name", "Customer", "String"), Path("Cust.Status", "Customer", "String")},
        "Label.setWithCreate(\"Street\", Cust.getString(\"Name\") + \" / \" + "
        "Cust.getString(\"Status\"));\n");
    // One entry more than there are sources. The middle one is the text that the code puts between
    // the two values: "Aster Foods" and "Active" become "Aster Foods / Active".
    join->m_delimiters = {"", " / ", ""};
    // Takes the second piece of the notes: "a;b;c" gives "b". String.valueOf turns a missing value
    // into the text "null", which has no semicolon, so the length check then leaves City unset
    // instead of failing.
    auto* split = AddRule<COperationSplit>(
        map, "Split", Path("Label.City", "Address", "String"),
        {Path("Cust.Notes", "Customer", "LongText")},
        "String[] parts = String.valueOf(Cust.get(\"Notes\")).split(\";\");\n"
        "if (parts.length > 1)\n    Label.setWithCreate(\"City\", parts[1]);\n");
    split->m_strDelimiter = ";";
    // Counts from 1, while the Java array in the code counts from 0, so 2 here is parts[1] there.
    split->m_nSubStrIndex = 2;
    auto* country = AddRule<COperationSetValue>(map, "Set Value",
                                                Path("Label.Country", "Address", "String"), {},
                                                "Label.setWithCreate(\"Country\", \"CH\");\n");
    country->m_bIsString = true;
    country->m_strValue = "CH";
    return map;
}

// One order line copied field by field: the submap of SalesOrderToInvoice.
CDemoMap OrderLineCopy(CJDTranslator&) {
    CDemoMap map = MakeMap("OrderLineCopy");
    AddObj<CBusObjIn>(map, "OrderLine", "Src", 0, 20);
    AddObj<CBusObjOut>(map, "OrderLine", "Dst", 0, 400);
    // The attribute has the same name and type on both sides. ProductId is a String and UnitPrice
    // a Float; the other two, LineNumber and Quantity, fall through to Integer, so a new attribute
    // of another type needs a case of its own.
    for (const char* attr : {"LineNumber", "ProductId", "Quantity", "UnitPrice"}) {
        wxString type = wxString(attr) == "ProductId" ? "String"
                        : wxString(attr) == "UnitPrice" ? "Float" : "Integer";
        AddRule<COperationCopy>(map, "Move", Path(wxString("Dst.") + attr, "OrderLine", type),
                                {Path(wxString("Src.") + attr, "OrderLine", type)},
                                wxString::Format("Dst.setWithCreate(\"%s\", Src.get(\"%s\"));\n",
                                                 attr, attr));
    }
    return map;
}

// The one list behind both DemoMapCount and StoreDemoMaps: a map added here is stored and counted.
// It is built on the first call, and its order is the order of saving.
const std::vector<std::function<CDemoMap(CJDTranslator&)>>& Makers() {
    static const std::vector<std::function<CDemoMap(CJDTranslator&)>> makers = {
        SalesOrderToInvoice, CustomerAddressLabel, OrderLineCopy};
    return makers;
}

}  // namespace

int DemoMapCount() {
    return static_cast<int>(Makers().size());
}

bool StoreDemoMaps(CRepository& repo, std::vector<CRepoChange>& changes, wxString& why) {
    wxString modelVersion;
    // The documents are stamped with the model version that the repository itself records, so it
    // is read once before the first map is built.
    if (!repo.GetMeta("diagram_model_version", modelVersion)) {
        why = repo.Error();
        return false;
    }
    // The translator reads the definitions stored already, as the server's does.
    CJDTranslator translator;
    // A failed read and an unknown type both come back as false. The lambda holds repo by
    // reference, which is sound because the translator does not outlive this call.
    translator.SetDefinitionReader([&repo](const wxString& type, CRepoDef& def) {
        bool found = false;
        return repo.ReadDefinition(type, def, found) && found;
    });
    for (const auto& make : Makers()) {
        CDemoMap map = make(translator);
        CZMMapDOM dom;
        dom.CreateNewDocument(map.props.m_strMapName);
        dom.SetModelVersion(modelVersion);
        dom.SetMapProperties(map.props);
        // The server diagram is generated from the same parts that the GUI sections get below, and
        // it is read back before saving, so this call cannot be dropped.
        dom.GenerateServerDiagram(map.props, map.objs, map.rules);
        dom.SetGUIBusObjs(map.objs);
        dom.SetGUIOperations(map.rules);
        dom.SetMessages(map.message);
        wxString text;
        CZMServerDiagram diagram;
        if (!dom.PrintDocumentToString(text, true) || !dom.GetServerDiagram(diagram)) {
            why = dom.GetLastError();
            return false;
        }
        // Maps saved before a failure are not taken back here; InitDemo deals with that by
        // deleting the whole repository.
        if (!repo.SaveMap(map.props.m_strMapName, "2.0.0", text, false, &diagram.m_sourceTypes,
                          &diagram.m_destinationTypes, &diagram.m_submaps, changes)) {
            why = repo.Error();
            return false;
        }
    }
    return true;
}
