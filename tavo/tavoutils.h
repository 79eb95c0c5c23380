#pragma once
// CTavoUtils: the texts that Tavo's tree and dialogs show for the attributes of a participant's
// business object. An attribute is named by a path of components separated by "."; a component
// that leads into a child business object is written with its index in brackets ("Address[0]",
// "Lines[12]": the whole number counts), the last component is a plain attribute name. A middle
// component without brackets ends the walk there ("Address.City" names City of the top object).
// Stateless; any thread that owns the objects; failures answer the empty text, -1 or false.

#include <wx/string.h>

class BusinessObject;

// One step of an attribute path: the child attribute to descend into (empty at the last
// component) with its index, and what is left after the step.
struct CAttrPathStep {
    wxString head;
    long index = 0;
    bool indexValid = true;  // false for an index too large to address an element
    wxString rest;

    static CAttrPathStep Split(const wxString& path);
};

class CTavoUtils {
public:
    // The value of `path` in `object` as text; empty when the attribute or a child object on the
    // way is missing or the object is null.
    static wxString GetAttrValueText(const wxString& path, const BusinessObject* object);
    // Sets `path` in `object` from text, creating missing child objects and container elements on
    // the way. False when nothing could be set (unknown attribute, unusable index, null object).
    static bool SetAttrValueText(const wxString& path, const wxString& value, int type,
                                 BusinessObject* object);
    // The type number of the path's last attribute, found from the specifications alone (a child
    // object need not exist); -1 when the path leads to no attribute.
    static int GetAttrTypeNum(const wxString& path, const BusinessObject* object);
    // "Object", "Boolean", "Integer", "Float", "Double", "String", "Date", "LongText" for 0 to 7;
    // the empty text for any other number.
    static wxString GetTypeName(int type);
    // Whether `value` may be stored in an attribute of `type`: the empty text always; a Boolean
    // "true", "false", "0" or "1" (any case); an Integer a whole number of 64 bits; a Float or
    // Double a decimal number; any text for the other types.
    static bool IsValueOfType(const wxString& value, int type);
    // "[n]"; the label of a tree's instance and participant rows, made for many thousand rows.
    static wxString BracketedNumber(long n);
};
