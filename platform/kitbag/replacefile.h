#pragma once
// Writing a whole file so that a failure never damages what was there: the bytes go to a
// temporary file beside the target, which is flushed to the disk and renamed over the target.
// The new file keeps the permissions of the file it replaces (a new one gets the usual ones).
// Any thread may call it; failures come back as false with the system's reason.

#include <string>

#include <wx/string.h>

// Replaces the file at `path` with `bytes`. False, with the system's reason in `reason` ("Permission
// denied"), when the temporary file cannot be made, written or renamed; the target is then as it
// was and no temporary file is left.
bool ReplaceFileContents(const wxString& path, const std::string& bytes, wxString& reason);
