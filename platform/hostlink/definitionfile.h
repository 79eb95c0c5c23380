#pragma once
// Reads business-object definitions from their text form (the format is described in
// docs/bo-definitions.md). Checks each definition on its own; whether the child types exist is
// checked when the definitions are stored (CRepository::ImportDefinitions).

#include <vector>

#include <wx/string.h>

#include "repository.h"

class CBODefinitionFile {
public:
    // Parses `text`; `source` names it in messages. False with "<source>:<line>: <problem>" in
    // `error` and `defs` untouched on the first problem.
    static bool Parse(const wxString& text, const wxString& source, std::vector<CRepoDef>& defs,
                      wxString& error);
    // Reads and parses a UTF-8 file; only a regular file is read (a folder, a named pipe or a
    // device is refused, and `error` says what it is).
    static bool Load(const wxString& path, std::vector<CRepoDef>& defs, wxString& error);
};
