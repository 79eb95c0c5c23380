#pragma once
// Writing a whole file so that a failure never damages what was there: the bytes go to a
// temporary file beside the target, which is flushed to the disk and renamed over the target.
// The new file keeps the mode of the file it replaces; a new one gets the mode that the user's
// umask gives a new file (0666 less the umask). Any thread may call it; failures come back as
// false with the system's reason.

#include <functional>
#include <string>
#include <string_view>

#include <wx/string.h>

// Replaces the file at `path` with `bytes`. False, with the system's reason in `reason` ("Permission
// denied"), when the temporary file cannot be made, written or renamed; the target is then as it
// was and no temporary file is left.
bool ReplaceFileContents(const wxString& path, const std::string& bytes, wxString& reason);

// Writes one piece of a file's new contents; false when it could not be written.
using FileWriter = std::function<bool(std::string_view piece)>;
// The same, with the contents written a piece at a time by `fill` through the writer it is
// handed, so that a large file is never whole in memory. `fill` answers false when a write
// failed (or it could not go on): the replacement then fails as above.
bool ReplaceFileContents(const wxString& path, const std::function<bool(const FileWriter& write)>& fill,
                         wxString& reason);
