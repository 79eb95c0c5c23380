#pragma once
// Attribute-path and rule-kind helpers of the map model: windowless, for the model, the storage
// and everything above them.

#include <wx/string.h>

class COperationBase;

// How often `ch` occurs in `text` (the depth of a dotted path).
int CountChar(const wxString& text, wxChar ch);
// The path with its index parts ("[0]") cut out. A "]" with no "[" before it ends the cutting.
wxString StripIndexes(const wxString& path);
// False for an empty path and for one whose last segment (index parts ignored) is ObjectEventId in
// any letter case; true otherwise.
bool IsMappableAttr(const wxString& path);
// "Move", "Join", "Split", "Submap", "Custom" or "Set Value" by the rule's kind; "" for an
// incomplete rule or null.
wxString GetOperationTypeName(const COperationBase* rule);
