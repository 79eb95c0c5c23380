/*
 * Moves a map's properties, business objects, rules, messages and server diagram between C++
 * objects and the sections of an XML document, which is the store behind them. A parsed document
 * first passes AcceptDocument, which reads its main sections on trial with the same helpers the
 * getters use later. The getters fill local objects and hand them over only when complete; the
 * setters rebuild one section from their arguments. Rules and verb codes share one series of
 * code-position numbers, so writing either section avoids the numbers the other holds in the
 * document and then stores the next free number on the root.
 */
#include "mapdom.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_set>

#include <xercesc/dom/DOM.hpp>

#include "mapformat.h"
#include "mappacking.h"
#include "xmldom.h"

using namespace xercesc_3_2;
using namespace mapformat;
using namespace xmldom;

namespace {

// Rule kinds as the format names them.
const char* RuleKindName(const COperationBase* rule) {
    // These strings are stored in the file and must match those MakeRule accepts, or a saved map
    // no longer opens. Note that COperationCopy is stored as "Move". An object that matches none
    // of the casts, such as a plain COperationBase, is written as "Incomplete".
    if (dynamic_cast<const COperationCopy*>(rule)) return "Move";
    if (dynamic_cast<const COperationJoin*>(rule)) return "Join";
    if (dynamic_cast<const COperationSplit*>(rule)) return "Split";
    if (dynamic_cast<const COperationSubMap*>(rule)) return "Submap";
    if (dynamic_cast<const COperationSetValue*>(rule)) return "SetValue";
    if (dynamic_cast<const COperationCustom*>(rule)) return "Custom";
    return "Incomplete";
}

// The inverse of RuleKindName: a new rule class needs a line in both. An unknown kind fails
// instead of becoming a plain rule, because saving that plain rule would lose what the original
// kind held.
std::unique_ptr<COperationBase> MakeRule(const wxString& kind) {
    if (kind == "Move") return std::make_unique<COperationCopy>();
    if (kind == "Join") return std::make_unique<COperationJoin>();
    if (kind == "Split") return std::make_unique<COperationSplit>();
    if (kind == "Submap") return std::make_unique<COperationSubMap>();
    if (kind == "SetValue") return std::make_unique<COperationSetValue>();
    if (kind == "Custom") return std::make_unique<COperationCustom>();
    if (kind == "Incomplete") return std::make_unique<COperationBase>();
    Fail(wxString::Format("A rule has the unknown kind '%s'.", kind));
}

// The path is written even when empty, since a destination may have only an attribute type. The
// other attributes appear only when set, which keeps the text of a large map short.
void WritePath(DOMElement* el, const COperationBase::BOAttrPath& path) {
    SetAttr(el, kPath, path.m_strPath);
    if (!path.m_strAttrType.empty())
        SetAttr(el, kAttrType, path.m_strAttrType);
    if (!path.m_strBOType.empty())
        SetAttr(el, kBOType, path.m_strBOType);
    if (path.m_bTmpAttr)
        SetAttrBool(el, kTmpAttr, true);
    if (path.m_bIsBO)
        SetAttrBool(el, kIsBusObj, true);
    if (path.m_bMultiCard)
        SetAttrBool(el, kMultiple, true);
}

// Every field is assigned, so what `path` held before does not survive; attributes that WritePath
// left out count as empty or false.
void ReadPath(const DOMElement* el, COperationBase::BOAttrPath& path) {
    path.m_strPath = GetAttr(el, kPath);
    path.m_strAttrType = GetAttr(el, kAttrType);
    path.m_strBOType = GetAttr(el, kBOType);
    path.m_bTmpAttr = GetAttrBool(el, kTmpAttr);
    path.m_bIsBO = GetAttrBool(el, kIsBusObj);
    path.m_bMultiCard = GetAttrBool(el, kMultiple);
}

// Builds the list aside and moves it into `out` at the end, so a format error halfway leaves the
// caller's list as it was. An unknown element directly in the list is an error, while unknown
// children of a destination or temporary object are skipped.
void ReadBusObjs(const DOMElement* list, CBusObjs& out) {
    CBusObjs objs;
    for (DOMElement* el = FirstChild(list); el; el = Next(el)) {
        std::unique_ptr<CBusObjBase> obj;
        if (Is(el, kSource)) {
            obj = std::make_unique<CBusObjIn>();
        } else if (Is(el, kDestination)) {
            // This local hides the parameter `out` inside the branch; the finished object goes to
            // `obj`, not to the list.
            auto out = std::make_unique<CBusObjOut>();
            for (DOMElement* v = FirstChild(el); v; v = Next(v)) {
                if (!Is(v, kVerbCode))
                    continue;
                CVerbCode code;
                code.m_nCodeNumber = GetAttrInt(v, kNumber);
                code.m_strKeyPath = GetAttr(v, kKeyPath);
                code.m_strSetting = GetAttr(v, kSetting);
                code.m_strCode = ChildText(v, kCode);
                out->m_verbCodes.push_back(std::move(code));
            }
            obj = std::move(out);
        } else if (Is(el, kTemporary)) {
            auto tmp = std::make_unique<CBusObjTmp>();
            for (DOMElement* a = FirstChild(el); a; a = Next(a)) {
                if (!Is(a, kAttribute))
                    continue;
                CTmpAttr attr;
                attr.m_nId = GetAttrInt(a, kId);
                attr.m_strType = GetAttr(a, kType);
                attr.m_strName = GetAttr(a, kName);
                tmp->m_attrs.push_back(std::move(attr));
            }
            obj = std::move(tmp);
        } else if (Is(el, kBusinessObject)) {
            obj = std::make_unique<CBusObjBase>();
        } else {
            Fail(wxString::Format("The business objects hold an unknown element <%s>.",
                                  ElementName(el)));
        }
        // These attributes are common to the four kinds, so they are read once, after the branch
        // has made the right type.
        obj->m_nIndex = GetAttrInt(el, kIndex);
        obj->m_strBOType = GetAttr(el, kType);
        obj->m_strVarName = GetAttr(el, kInstance);
        obj->m_strVersion = GetAttr(el, kVersion);
        // The defaults describe a rectangle without a stored position: left and top are -1, right
        // and bottom 0.
        obj->m_rect.left = GetAttrInt(el, kLeft, -1);
        obj->m_rect.top = GetAttrInt(el, kTop, -1);
        obj->m_rect.right = GetAttrInt(el, kRight, 0);
        obj->m_rect.bottom = GetAttrInt(el, kBottom, 0);
        // Rules refer to business objects by instance name, so an object without one could not be
        // the end of a rule.
        if (obj->m_strVarName.empty())
            Fail("A business object of the map has no instance name.");
        objs.Add(std::move(obj));
    }
    out = std::move(objs);
}

// Reads the rules in document order into a local list and replaces `out` only when every rule
// could be read. An element other than a rule, or an unknown kind, stops the whole read.
void ReadRules(const DOMElement* list, COperations& out) {
    COperations rules;
    for (DOMElement* el = FirstChild(list); el; el = Next(el)) {
        if (!Is(el, kRule))
            Fail(wxString::Format("The rules hold an unknown element <%s>.", ElementName(el)));
        std::unique_ptr<COperationBase> rule = MakeRule(GetAttr(el, kKind));
        rule->m_nCodeNumber = GetAttrInt(el, kNumber);
        rule->m_nExecOrder = GetAttrInt(el, kExecOrder);
        rule->m_nDisplayOrder = GetAttrInt(el, kDisplayOrder);
        rule->m_strType = GetAttr(el, kType);
        rule->m_bGenerated = GetAttrBool(el, kGenerated);
        // At most the pointer for the rule's own kind is set; the others are null. The loop below
        // tests them so that a child belonging to another kind is ignored, for example a condition
        // inside a Join.
        auto* join = dynamic_cast<COperationJoin*>(rule.get());
        auto* split = dynamic_cast<COperationSplit*>(rule.get());
        auto* submap = dynamic_cast<COperationSubMap*>(rule.get());
        auto* setValue = dynamic_cast<COperationSetValue*>(rule.get());
        for (DOMElement* c = FirstChild(el); c; c = Next(c)) {
            if (Is(c, kSource)) {
                COperationBase::BOAttrPath path;
                ReadPath(c, path);
                rule->m_sources.push_back(std::move(path));
            } else if (Is(c, kDestination)) {
                // A rule has one destination but a list of sources: a second destination element
                // overwrites the first, while sources add up in document order.
                ReadPath(c, rule->m_dest);
            } else if (Is(c, kComment)) {
                rule->m_strComment = ElementText(c);
            } else if (Is(c, kCode)) {
                rule->m_strCode = ElementText(c);
            } else if (Is(c, kDelimiter) && join) {
                // The same element name serves two kinds. A Join collects one entry per element,
                // so an empty delimiter keeps its place in the list; a Split has a single
                // delimiter.
                join->m_delimiters.push_back(ElementText(c));
            } else if (Is(c, kDelimiter) && split) {
                split->m_strDelimiter = ElementText(c);
            } else if (Is(c, kCondition) && submap) {
                submap->m_strCondition = ElementText(c);
            } else if (Is(c, kValue) && setValue) {
                setValue->m_strValue = ElementText(c);
            }
        }
        if (split)
            split->m_nSubStrIndex = GetAttrInt(el, kSubStrIndex);
        if (submap) {
            submap->m_strSubMapType = GetAttr(el, kSubmapType);
            submap->m_strSubMapName = GetAttr(el, kSubmapName);
        }
        if (setValue)
            setValue->m_bIsString = GetAttrBool(el, kValueIsText);
        rules.Add(std::move(rule));
    }
    out = std::move(rules);
}

// Every rule end names a business object of the map.
void CheckRuleEnds(const CBusObjs& objs, const COperations& rules) {
    // Names are compared exactly, case included. A repeated instance name is refused because a
    // rule naming it could mean either object.
    std::unordered_set<std::wstring> names;
    for (const auto& obj : objs)
        if (!names.insert(obj->m_strVarName.ToStdWstring()).second)
            Fail(wxString::Format("The map holds the business object '%s' twice.",
                                  obj->m_strVarName));
    auto check = [&](const COperationBase::BOAttrPath& path) {
        // An end without a path is accepted, so a rule whose source or destination is still to be
        // chosen does not stop the map from opening.
        if (path.m_strPath.empty())
            return;
        wxString inst = path.GetBOVarName();
        if (!names.count(inst.ToStdWstring()))
            Fail(wxString::Format("The rule of '%s' names the unknown business object '%s'.",
                                  path.m_strPath, inst));
    };
    for (const auto& rule : rules) {
        check(rule->m_dest);
        for (const auto& source : rule->m_sources)
            check(source);
    }
}

// The code-position numbers in use by the elements under `list` (rules or verb codes).
void CollectNumbers(const DOMElement* parent, const CName& listName, std::set<int>& used) {
    // Rules carry the number on the element itself and verb codes one level further down, so this
    // one walk serves either section. Zero and negative numbers mean that none is assigned yet and
    // are not collected.
    const DOMElement* list = Child(parent, listName);
    for (DOMElement* el = FirstChild(list); el; el = Next(el)) {
        if (Is(el, kRule)) {
            if (int n = GetAttrInt(el, kNumber); n > 0)
                used.insert(n);
        }
        for (DOMElement* v = FirstChild(el); v; v = Next(v))
            if (Is(v, kVerbCode))
                if (int n = GetAttrInt(v, kNumber); n > 0)
                    used.insert(n);
    }
}

// Keeps each positive number seen first (and not reserved) and gives the others fresh ones from
// `next`, which ends above every number in use.
class CNumberer {
public:
    // Every number in `reserved` counts as taken from the start, so Assign replaces it even on its
    // first appearance in the section being written.
    CNumberer(const std::set<int>& reserved, int next) : m_used(reserved), m_next(next) {}
    // Callers pass every number of their section here before the first Assign. Otherwise a fresh
    // number given to an early item could equal the one a later item already has, and the later
    // item would lose it.
    void Note(int n) {
        if (n >= m_next)
            m_next = n + 1;
    }
    // With 3 reserved and 5 noted, the next number is 6. Assigning to 5, 5, 0 and 3 in turn then
    // keeps the first 5 and gives 6 to the second, 7 to the zero and 8 to the reserved 3;
    // NextNumber is 9.
    void Assign(int& number) {
        if (number > 0 && m_used.insert(number).second)
            return;
        while (m_used.count(m_next))
            ++m_next;
        number = m_next++;
        m_used.insert(number);
    }
    int NextNumber() const { return m_next; }
private:
    std::set<int> m_used;
    int m_next;
};

// The numberer for one section of the map: the numbers the other section already holds are
// taken, and fresh numbers start at the document's next number. A damaged document reserves
// nothing.
CNumberer NumbersBesides(DOMElement* root, const CName& otherSection) {
    std::set<int> reserved;
    int next = 1;
    // The collected numbers and the stored counter are used together or not at all: a value that
    // cannot be read empties the set and leaves `next` at 1, so saving can still go on.
    try {
        CollectNumbers(root, otherSection, reserved);
        next = std::max(1, GetAttrInt(root, kNextCodeNumber, 1));
    } catch (const CFormatError&) {
        reserved.clear();
    }
    CNumberer numbers(reserved, next);
    // Lifts the start above the reserved numbers when the stored counter lags behind them: with a
    // counter of 3 and a reserved 7, fresh numbers begin at 8.
    for (int n : reserved)
        numbers.Note(n);
    return numbers;
}

}  // namespace

// Runs before the new document replaces the current one. Besides returning false with a reason it
// may leave by a CFormatError, which the base class treats as a refusal with that text.
bool CZMMapDOM::AcceptDocument(DOMDocument* doc, wxString& why) {
    if (!CZMMapDOMDocBase::AcceptDocument(doc, why))
        return false;
    DOMElement* root = doc->getDocumentElement();
    // Only these three sections are required. Messages and the server diagram may be absent.
    if (!Child(root, kProperties) || !Child(root, kBusinessObjects) || !Child(root, kRules)) {
        why = "The XML is not a whole map: it lacks its properties, business objects or rules.";
        return false;
    }
    GetAttrInt(root, kNextCodeNumber);
    // The objects read here are thrown away. Reading them brings out a malformed value now, while
    // the previous document is still in place, and not later in a getter.
    CBusObjs objs;
    COperations rules;
    ReadBusObjs(Child(root, kBusinessObjects), objs);
    ReadRules(Child(root, kRules), rules);
    CheckRuleEnds(objs, rules);
    DOMElement* props = Child(root, kProperties);
    // The results are ignored on purpose: each call is here for the error it raises on a value
    // that cannot be read. A new typed property read by GetMapProperties belongs in this list too.
    GetAttrInt(props, kTraceLevel);
    GetAttrInt(props, kValidationLevel);
    GetAttrBool(props, kImplicitTransaction);
    GetAttrBool(props, kFailOnInvalid);
    ChildText(props, kFileDeclaration);
    ChildText(props, kLocalDeclaration);
    ChildText(root, kMessages);
    return true;
}

// Shared frame of the getters: it calls `read` with the root element and turns a CFormatError into
// false, with the text kept for GetLastError. Other exceptions pass through. Without a document
// `read` is not called.
template <class Read>
bool CZMMapDOMDocBase::ReadFromRoot(Read&& read) const {
    DOMElement* root = Root();
    if (!root)
        return false;
    try {
        read(root);
    } catch (const CFormatError& e) {
        SetError(e.m_strText);
        return false;
    }
    return true;
}

// The map name sits on the root element and the rest in the properties section; if that section is
// missing, the other fields keep their defaults. `props` is assigned last, so a failed read does
// not leave it half filled.
bool CZMMapDOM::GetMapProperties(CMapProperties& props) const {
    return ReadFromRoot([&](DOMElement* root) {
        CMapProperties p;
        p.m_strMapName = GetAttr(root, kName);
        if (DOMElement* el = Child(root, kProperties)) {
            p.m_strVersion = GetAttr(el, kVersion);
            p.m_nTraceLevel = GetAttrInt(el, kTraceLevel);
            p.m_bImplicitDBTransaction = GetAttrBool(el, kImplicitTransaction);
            p.m_nDataValidationLevel = GetAttrInt(el, kValidationLevel);
            p.m_bFailOnInvalidData = GetAttrBool(el, kFailOnInvalid);
            p.m_strFileDeclaration = ChildText(el, kFileDeclaration);
            p.m_strLocalDeclaration = ChildText(el, kLocalDeclaration);
        }
        props = p;
    });
}

bool CZMMapDOM::GetGUIBusObjs(CBusObjs& objs) const {
    return ReadFromRoot(
        [&](DOMElement* root) { ReadBusObjs(Child(root, kBusinessObjects), objs); });
}

bool CZMMapDOM::GetGUIOperations(COperations& rules) const {
    return ReadFromRoot([&](DOMElement* root) { ReadRules(Child(root, kRules), rules); });
}

bool CZMMapDOM::GetMessages(wxString& text) const {
    return ReadFromRoot([&](DOMElement* root) { text = ChildText(root, kMessages); });
}

// Replaces `diagram` with the lists stored in the document, in their stored order, and skips
// elements of other names. It returns what GenerateServerDiagram last wrote, which may be older
// than the current rules and objects.
bool CZMMapDOM::GetServerDiagram(CZMServerDiagram& diagram) const {
    DOMElement* root = Root();
    if (!root)
        return false;
    CZMServerDiagram d;
    for (DOMElement* el = FirstChild(Child(root, kServerDiagram)); el; el = Next(el)) {
        if (Is(el, kSource))
            d.m_sourceTypes.Add(GetAttr(el, kType));
        else if (Is(el, kDestination))
            d.m_destinationTypes.Add(GetAttr(el, kType));
        else if (Is(el, kSubmap))
            d.m_submaps.Add(GetAttr(el, kName));
    }
    diagram = d;
    return true;
}

// Rebuilds the whole properties section, so `props` must hold every value, not just the changed
// ones; start from GetMapProperties to change a single field.
bool CZMMapDOM::SetMapProperties(const CMapProperties& props) {
    DOMElement* root = Root();
    if (!root)
        return false;
    SetAttr(root, kName, props.m_strMapName);
    DOMElement* el = ReplaceChild(root, kProperties);
    SetAttr(el, kVersion, props.m_strVersion);
    SetAttrInt(el, kTraceLevel, props.m_nTraceLevel);
    SetAttrBool(el, kImplicitTransaction, props.m_bImplicitDBTransaction);
    SetAttrInt(el, kValidationLevel, props.m_nDataValidationLevel);
    SetAttrBool(el, kFailOnInvalid, props.m_bFailOnInvalidData);
    AddText(el, kFileDeclaration, props.m_strFileDeclaration);
    AddText(el, kLocalDeclaration, props.m_strLocalDeclaration);
    // The base class keeps its own copy of the name for GetDocumentName, so it has to change
    // together with the root attribute.
    SetDocumentName(props.m_strMapName);
    return true;
}

// Builds the diagram from the arguments, not from the document, and no other setter here refreshes
// it: call it again after changing objects or rules, or the stored diagram falls behind.
bool CZMMapDOM::GenerateServerDiagram(const CMapProperties&, const CBusObjs& objs,
                                      const COperations& rules) {
    DOMElement* root = Root();
    if (!root)
        return false;
    DOMElement* el = ReplaceChild(root, kServerDiagram);
    std::set<wxString> sources, destinations, submaps;
    for (const auto& obj : objs) {
        bool isIn = dynamic_cast<const CBusObjIn*>(obj.get()) != nullptr;
        bool isOut = dynamic_cast<const CBusObjOut*>(obj.get()) != nullptr;
        if (!isIn && !isOut)
            continue;
        // Types are compared without case and the first spelling is kept: sources "Order" and
        // "ORDER" give one element, "Order". Sources and destinations have separate sets, so a
        // type used on both sides is listed on each.
        std::set<wxString>& seen = isIn ? sources : destinations;
        if (!seen.insert(obj->m_strBOType.Lower()).second)
            continue;
        SetAttr(AddElement(el, isIn ? kSource : kDestination), kType, obj->m_strBOType);
    }
    for (const auto& rule : rules) {
        auto* submap = dynamic_cast<const COperationSubMap*>(rule.get());
        // The order of the tests matters: the name is read only from a submap rule, and only a
        // non-empty name enters the set. Unlike the types above, submap names differ by case.
        if (!submap || submap->m_strSubMapName.empty() ||
            !submaps.insert(submap->m_strSubMapName).second)
            continue;
        SetAttr(AddElement(el, kSubmap), kName, submap->m_strSubMapName);
    }
    return true;
}

// Takes the objects as non-const because verb codes without a usable number receive one here, so
// that the caller's objects and the document agree afterwards.
bool CZMMapDOM::SetGUIBusObjs(CBusObjs& objs) {
    DOMElement* root = Root();
    if (!root)
        return false;
    // Verb codes give way to rules here: if a rule in the document has number 2, a verb code with
    // 2 gets a fresh one. SetGUIOperations does the reverse, so the section written later is the
    // one that changes.
    CNumberer numbers = NumbersBesides(root, kRules);
    for (const auto& obj : objs)
        if (auto* out = dynamic_cast<CBusObjOut*>(obj.get()))
            for (const CVerbCode& code : out->m_verbCodes)
                numbers.Note(code.m_nCodeNumber);

    DOMElement* list = ReplaceChild(root, kBusinessObjects);
    for (const auto& obj : objs) {
        // The element name is the only record of an object's class, and ReadBusObjs picks the
        // class from it. An object of none of the three derived types is stored as a plain
        // business object.
        const CName* kind = &kBusinessObject;
        if (dynamic_cast<CBusObjIn*>(obj.get()))
            kind = &kSource;
        else if (dynamic_cast<CBusObjOut*>(obj.get()))
            kind = &kDestination;
        else if (dynamic_cast<CBusObjTmp*>(obj.get()))
            kind = &kTemporary;
        DOMElement* el = AddElement(list, *kind);
        SetAttrInt(el, kIndex, obj->m_nIndex);
        SetAttr(el, kType, obj->m_strBOType);
        SetAttr(el, kInstance, obj->m_strVarName);
        SetAttr(el, kVersion, obj->m_strVersion);
        SetAttrInt(el, kLeft, obj->m_rect.left);
        SetAttrInt(el, kTop, obj->m_rect.top);
        SetAttrInt(el, kRight, obj->m_rect.right);
        SetAttrInt(el, kBottom, obj->m_rect.bottom);
        if (auto* out = dynamic_cast<CBusObjOut*>(obj.get())) {
            for (CVerbCode& code : out->m_verbCodes) {
                numbers.Assign(code.m_nCodeNumber);
                DOMElement* v = AddElement(el, kVerbCode);
                SetAttrInt(v, kNumber, code.m_nCodeNumber);
                SetAttr(v, kKeyPath, code.m_strKeyPath);
                SetAttr(v, kSetting, code.m_strSetting);
                AddText(v, kCode, code.m_strCode);
            }
        } else if (auto* tmp = dynamic_cast<CBusObjTmp*>(obj.get())) {
            for (const CTmpAttr& attr : tmp->m_attrs) {
                DOMElement* a = AddElement(el, kAttribute);
                SetAttrInt(a, kId, attr.m_nId);
                SetAttr(a, kType, attr.m_strType);
                SetAttr(a, kName, attr.m_strName);
            }
        }
    }
    // The stored counter only moves up from a readable value, so the number of a deleted item at
    // the top of the range is not handed out again.
    SetAttrInt(root, kNextCodeNumber, numbers.NextNumber());
    return true;
}

// Writes the rules in list order and puts newly assigned code numbers back into `rules`.
// Kind-specific values are written under the names that ReadRules looks for in that kind.
bool CZMMapDOM::SetGUIOperations(COperations& rules) {
    DOMElement* root = Root();
    if (!root)
        return false;
    CNumberer numbers = NumbersBesides(root, kBusinessObjects);
    for (const auto& rule : rules)
        numbers.Note(rule->m_nCodeNumber);

    DOMElement* list = ReplaceChild(root, kRules);
    for (const auto& rule : rules) {
        numbers.Assign(rule->m_nCodeNumber);
        DOMElement* el = AddElement(list, kRule);
        el->setAttribute(kKind, X(ToX(RuleKindName(rule.get()))));
        SetAttrInt(el, kNumber, rule->m_nCodeNumber);
        SetAttrInt(el, kExecOrder, rule->m_nExecOrder);
        SetAttrInt(el, kDisplayOrder, rule->m_nDisplayOrder);
        SetAttr(el, kType, rule->m_strType);
        SetAttrBool(el, kGenerated, rule->m_bGenerated);
        if (auto* split = dynamic_cast<const COperationSplit*>(rule.get()))
            SetAttrInt(el, kSubStrIndex, split->m_nSubStrIndex);
        if (auto* submap = dynamic_cast<const COperationSubMap*>(rule.get())) {
            SetAttr(el, kSubmapType, submap->m_strSubMapType);
            SetAttr(el, kSubmapName, submap->m_strSubMapName);
        }
        if (auto* setValue = dynamic_cast<const COperationSetValue*>(rule.get()))
            SetAttrBool(el, kValueIsText, setValue->m_bIsString);
        for (const auto& source : rule->m_sources)
            WritePath(AddElement(el, kSource), source);
        // A destination with neither a path nor an attribute type is left out, and ReadRules then
        // leaves the rule's destination at its defaults.
        if (!rule->m_dest.m_strPath.empty() || !rule->m_dest.m_strAttrType.empty())
            WritePath(AddElement(el, kDestination), rule->m_dest);
        AddText(el, kComment, rule->m_strComment);
        AddText(el, kCode, rule->m_strCode);
        if (auto* join = dynamic_cast<const COperationJoin*>(rule.get())) {
            // Every delimiter is written, empty ones too: their positions matter.
            for (const wxString& d : join->m_delimiters) {
                DOMElement* de = AddElement(el, kDelimiter);
                if (!d.empty()) {
                    // XML 1.0 cannot hold most control characters, and a delimiter may be one.
                    // Text that is not clean is stored as Base64 of its UTF-8 bytes, and the
                    // encoding attribute tells the reader to decode it.
                    if (IsXmlClean(d)) {
                        de->appendChild(root->getOwnerDocument()->createTextNode(X(ToX(d))));
                    } else {
                        de->setAttribute(kEncoding, X(ToX(kBase64)));
                        de->appendChild(root->getOwnerDocument()->createTextNode(
                            X(ToX(wxString(Base64Encode(d.utf8_string()))))));
                    }
                }
            }
        }
        if (auto* split = dynamic_cast<const COperationSplit*>(rule.get()))
            AddText(el, kDelimiter, split->m_strDelimiter);
        if (auto* submap = dynamic_cast<const COperationSubMap*>(rule.get()))
            AddText(el, kCondition, submap->m_strCondition);
        if (auto* setValue = dynamic_cast<const COperationSetValue*>(rule.get()))
            AddText(el, kValue, setValue->m_strValue);
    }
    SetAttrInt(root, kNextCodeNumber, numbers.NextNumber());
    return true;
}

bool CZMMapDOM::SetMessages(const wxString& text) {
    DOMElement* root = Root();
    if (!root)
        return false;
    DOMElement* el = ReplaceChild(root, kMessages);
    if (!text.empty()) {
        // The element stays (empty) so that the document keeps its order of parts.
        if (IsXmlClean(text)) {
            el->appendChild(root->getOwnerDocument()->createTextNode(X(ToX(text))));
        } else {
            // The attribute must go with the Base64 text, because without it a reader would take
            // the encoded characters for the messages themselves.
            el->setAttribute(kEncoding, X(ToX(kBase64)));
            el->appendChild(root->getOwnerDocument()->createTextNode(
                X(ToX(wxString(Base64Encode(text.utf8_string()))))));
        }
    }
    return true;
}

// Raises the stored counter above every number in the arguments without renumbering anything. With
// a counter of 4, a rule numbered 9 and a verb code numbered 6, it becomes 10; numbers below the
// counter leave it alone.
bool CZMMapDOM::ReserveCodeNumbers(const CBusObjs& objs, const COperations& rules) {
    if (!Root())
        return false;
    int next = GetNextCodeNumber();
    for (const auto& rule : rules)
        next = std::max(next, rule->m_nCodeNumber + 1);
    for (const auto& obj : objs)
        if (auto* out = dynamic_cast<const CBusObjOut*>(obj.get()))
            for (const CVerbCode& code : out->m_verbCodes)
                next = std::max(next, code.m_nCodeNumber + 1);
    SetNextCodeNumber(next);
    return true;
}

// The result is at least 1, also without a document or with an unreadable attribute, because
// CNumberer treats zero and below as unassigned.
int CZMMapDOM::GetNextCodeNumber() const {
    DOMElement* root = Root();
    if (!root)
        return 1;
    try {
        return std::max(1, GetAttrInt(root, kNextCodeNumber, 1));
    } catch (const CFormatError&) {
        return 1;
    }
}

void CZMMapDOM::SetNextCodeNumber(int next) {
    if (DOMElement* root = Root())
        SetAttrInt(root, kNextCodeNumber, std::max(1, next));
}

// Parses into a temporary map document, so `text` must be a whole map that AcceptDocument takes,
// not just a diagram. On failure `diagram` is untouched and the reason is lost with the temporary
// object.
bool CZMMapDOM::ReadServerDiagram(const wxString& text, CZMServerDiagram& diagram) {
    CZMMapDOM dom;
    if (!dom.SetDOMDocumentFromString(text, false))
        return false;
    return dom.GetServerDiagram(diagram);
}

// Accepts 1 to 128 characters, the first not a dot, hyphen or space. "Order_to-PO.v2" passes, "-a"
// fails on its first character and "a/b" on the slash.
bool IsValidMapName(const wxString& name) {
    if (name.empty() || name.length() > 128)
        return false;
    wxUniChar first = name[0];
    if (first == '.' || first == '-' || first == ' ')
        return false;
    for (wxUniChar ch : name) {
        char32_t c = ch.GetValue();
        // The range test comes before isalnum, which is defined only for unsigned char values and
        // EOF. Beyond ASCII, the control characters 0x80 to 0x9F, the line and paragraph
        // separators, the byte order mark and everything from 0xFFFE up are refused.
        bool ok = (c < 0x80 && (std::isalnum(static_cast<int>(c)) || c == '_' || c == '-' ||
                                c == '.' || c == ' ')) ||
                  (c >= 0xA0 && c != 0x2028 && c != 0x2029 && c != 0xFEFF && c < 0xFFFE);
        if (!ok)
            return false;
    }
    return true;
}
