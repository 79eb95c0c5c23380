#pragma once
// The grid functions Scrollmere offers to the test agent under the class name "ObjGrid". The
// agent addresses the grid window published as "ObjGrid"/"LogGrid"; cells are lists of two
// integers, row first (row 0 is the header row, column 0 the row numbers).

#include <vector>

#include <wx/string.h>

// The functions in the order they are registered.
const std::vector<const char*>& ObjGridFunctionNames();
// Registers the eight functions; returns the names whose registration failed.
std::vector<wxString> RegisterObjGridFunctions();
