#pragma once
// Explanations of message numbers from the server's message file ("MeshportSystem.txt"): an entry
// line starts with the message number; the lines after an "[EXPL]" line below it, up to the next
// numbered line, are its explanation. Lines starting with '#' are comments.

#include <wx/string.h>

// The explanation of `msgId` in the file at `path`, each line as the file holds it (a carriage
// return that ended it included), nothing put between lines. Empty when there is none, when the
// number is 0 or negative, or when the file cannot be opened or read or is no regular file (a
// folder, a named pipe, a device: `problem` then says why).
wxString FindExplanation(const wxString& path, long msgId, wxString* problem = nullptr);
