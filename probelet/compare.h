#pragma once
// How two business objects differ, attribute by attribute by attribute index: the identity test of
// two objects or two containers, and the Tcl "bo setattr" lines that turn one object into another
// for the command history. Objects are walked with a stack of their own, never by recursion, so an
// object nested to any depth is compared in constant stack space. Owned by its caller; any thread,
// one object per thread; nothing in it fails.

#include <functional>

#include <wx/string.h>

class BusinessObject;
class BusObjContainer;

class CCompare {
public:
    // Receives each history line, without its line end.
    using LineSink = std::function<void(const wxString&)>;

    explicit CCompare(LineSink writeLine) : m_writeLine(std::move(writeLine)) {}

    // True when both objects are present and every attribute of `a` (by a's attribute count)
    // matches `b`'s: simple values equal as text (case-sensitive) or both absent; child objects
    // both absent or identical; containers both empty (or absent) or identical.
    static bool IsIdentical(const BusinessObject* a, const BusinessObject* b);
    // True when `b` is present, both hold as many entries and entry by entry both are empty or
    // both are identical objects. An absent `a` counts as a container without entries.
    static bool AreContainersIdentical(const BusObjContainer* a, const BusObjContainer* b);

    // Writes the lines that turn `a` into `b` for the Tcl variable `variable`, the attribute
    // names of `b` itself carrying `prefix`. `a` may be absent (a new object: every simple
    // attribute of `b` gets a line). Nothing is written when both are present and identical, or
    // when `b` is absent.
    void Compare(const BusinessObject* a, const BusinessObject* b, const wxString& variable,
                 const wxString& prefix);

private:
    LineSink m_writeLine;
};
