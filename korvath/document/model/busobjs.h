#pragma once
// The business objects of a map: sources, destinations and temporary objects, each kind its own
// class, and the list that owns them.

#include <memory>
#include <vector>

#include <wx/string.h>

// Place of a business object's window in the diagram; left and top -1 mean "place automatically".
struct CBusObjRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const CBusObjRect&) const = default;
};

class CBusObjBase {
public:
    // Version given to a business object added in the editor.
    static constexpr const char* NewBusObjVersion = "1.0.0";

    CBusObjBase() = default;
    virtual ~CBusObjBase() = default;
    CBusObjBase(const CBusObjBase&) = default;
    // Copies the fields of the base part only; a derived kind keeps its own fields.
    CBusObjBase& operator=(const CBusObjBase&) = default;

    // A new object of the same kind with every field copied.
    virtual std::unique_ptr<CBusObjBase> Clone() const;

    int m_nIndex = 0;           // position within its kind, 0..n-1
    wxString m_strBOType;       // business-object type name
    wxString m_strVarName;      // instance name, unique in the map
    wxString m_strVersion;
    CBusObjRect m_rect;
};

// A source business object.
class CBusObjIn : public CBusObjBase {
public:
    std::unique_ptr<CBusObjBase> Clone() const override;
};

// One entry of a destination business object's verb code; the key path names it.
struct CVerbCode {
    wxString m_strCode;
    wxString m_strSetting;   // the text shown in the verb view's cell
    wxString m_strKeyPath;
    int m_nCodeNumber = 0;   // code-position number matched with compiler reports
    bool operator==(const CVerbCode&) const = default;
};

// A destination business object with its verb-code entries.
class CBusObjOut : public CBusObjBase {
public:
    std::unique_ptr<CBusObjBase> Clone() const override;
    std::vector<CVerbCode> m_verbCodes;
};

// One attribute of a temporary business object.
struct CTmpAttr {
    int m_nId = 0;
    wxString m_strType;
    wxString m_strName;
    bool operator==(const CTmpAttr&) const = default;
};

// A temporary business object: its attributes are defined in the map, not on the server.
class CBusObjTmp : public CBusObjBase {
public:
    static constexpr const char* TypeName = "Temporary";
    std::unique_ptr<CBusObjBase> Clone() const override;
    std::vector<CTmpAttr> m_attrs;
};

// The map's business objects in their order; the list owns them. Copying copies every object.
class CBusObjs {
public:
    CBusObjs() = default;
    virtual ~CBusObjs() = default;
    CBusObjs(const CBusObjs& other);
    CBusObjs& operator=(const CBusObjs& other);
    CBusObjs(CBusObjs&&) noexcept = default;
    CBusObjs& operator=(CBusObjs&&) noexcept = default;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // The object at `i`; null outside 0..GetCount()-1.
    CBusObjBase* GetAt(int i) const;
    // Appends `obj` (taking it over); returns its position, -1 for a null object.
    int Add(std::unique_ptr<CBusObjBase> obj);
    // Deletes the object at `i`; nothing outside the range.
    void RemoveAt(int i);
    // Takes the object at `i` out of the list and hands it to the caller.
    std::unique_ptr<CBusObjBase> Detach(int i);
    void RemoveAll() { m_items.clear(); }
    // Orders the objects by their index within their kind, ascending (stable).
    void SortByIndex();

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<CBusObjBase>> m_items;
};
