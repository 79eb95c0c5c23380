#pragma once
// The transformation rules of a map: the rule base, its kinds, and the list that owns them.

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

// A rule. A plain COperationBase is an incomplete rule: no kind chosen yet.
class COperationBase {
public:
    // Type text of a rule that has just been created.
    static constexpr const char* NewRuleType = "NotKnown";

    // One end of a rule: an attribute path with what is known of the attribute.
    class BOAttrPath {
    public:
        bool m_bTmpAttr = false;    // attribute of a temporary business object
        bool m_bIsBO = false;       // the attribute is itself a business object
        bool m_bMultiCard = false;  // multiple cardinality
        wxString m_strAttrType;     // attribute type name
        wxString m_strPath;         // "Inst.Attr[0].Child"
        wxString m_strBOType;       // type of the business object named by the first segment

        // The instance name: the path up to its first "." (the whole path without one).
        wxString GetBOVarName() const;
        wxString GetBOTypeName() const { return m_strBOType; }
        // The last segment of the path without index parts; "" for a path without ".".
        wxString GetAttrName() const;
        void Empty();
        bool IsEmpty() const { return m_strPath.empty(); }
        bool operator==(const BOAttrPath&) const = default;
    };

    COperationBase() = default;
    virtual ~COperationBase() = default;
    COperationBase(const COperationBase&) = default;
    // Copies the fields of the base part only; a derived kind keeps its own fields.
    COperationBase& operator=(const COperationBase&) = default;

    // A new rule of the same kind with every field copied.
    virtual std::unique_ptr<COperationBase> Clone() const;

    bool m_bGenerated = false;  // the code is the one the translator generated
    int m_nExecOrder = 0;
    int m_nDisplayOrder = 0;
    wxString m_strType;
    wxString m_strComment;
    wxString m_strCode;
    std::vector<BOAttrPath> m_sources;
    BOAttrPath m_dest;
    int m_nCodeNumber = 0;      // code-position number; read, never set, by the editor
};

// "Move": copies the source attribute to the destination.
class COperationCopy : public COperationBase {
public:
    std::unique_ptr<COperationBase> Clone() const override;
};

// Rule whose code the user writes.
class COperationCustom : public COperationBase {
public:
    std::unique_ptr<COperationBase> Clone() const override;
};

// Joins its sources; the delimiter after source i is entry i + 1.
class COperationJoin : public COperationBase {
public:
    std::unique_ptr<COperationBase> Clone() const override;
    std::vector<wxString> m_delimiters;
};

// Takes one part of its source split at a delimiter.
class COperationSplit : public COperationBase {
public:
    std::unique_ptr<COperationBase> Clone() const override;
    int m_nSubStrIndex = 0;
    wxString m_strDelimiter;
};

// Runs another map.
class COperationSubMap : public COperationBase {
public:
    static constexpr const char* SubMapTypeMap = "ZmMap";
    std::unique_ptr<COperationBase> Clone() const override;
    wxString m_strSubMapType;
    wxString m_strSubMapName;
    wxString m_strCondition;
};

// Sets a constant value.
class COperationSetValue : public COperationBase {
public:
    std::unique_ptr<COperationBase> Clone() const override;
    bool m_bIsString = false;
    wxString m_strValue;
};

// The highest execution order a rule is given or may be typed: one past it is still an int, so a
// rule after it never takes a wrapped order.
constexpr int kMaxExecOrder = INT_MAX - 1;

// The execution order a new rule takes beside rules of `orders`: one past the highest (1 when there
// are none); when that would pass kMaxExecOrder (a map file may hold any order), the lowest
// positive order that none of them has.
int NextExecOrder(std::vector<int> orders);

// The map's rules in their order; the list owns them. Copying copies every rule.
class COperations {
public:
    COperations() = default;
    virtual ~COperations() = default;
    COperations(const COperations& other);
    COperations& operator=(const COperations& other);
    COperations(COperations&&) noexcept = default;
    COperations& operator=(COperations&&) noexcept = default;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // The rule at `i`; null outside 0..GetCount()-1.
    COperationBase* GetAt(int i) const;
    // Appends `op` (taking it over); returns its position, -1 for a null rule.
    int Add(std::unique_ptr<COperationBase> op);
    // Deletes the rule at `i`; nothing outside the range.
    void RemoveAt(int i);
    // Takes the rule at `i` out of the list and hands it to the caller.
    std::unique_ptr<COperationBase> Detach(int i);
    // The owning slot of the rule at `i` (0..GetCount()-1), for replacing the rule in place; the
    // caller leaves a rule in it.
    std::unique_ptr<COperationBase>& Slot(int i);
    void RemoveAll() { m_items.clear(); }

    // Order the rules by execution order / display order, ascending; equal ones keep their order.
    void SortByExecOrder();
    void SortByDisplayOrder();
    // Orders the rules by `less`; equal ones keep their order.
    void StableSort(const std::function<bool(const COperationBase&, const COperationBase&)>& less);
    // The rules' execution orders, in list order.
    std::vector<int> ExecOrders() const;

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<COperationBase>> m_items;
};
