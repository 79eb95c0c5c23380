#pragma once
// The hostile files that every reader of a user's file is tried with: things that are named like
// the reader's files but are no regular files. Two are kept in git under a reader's test data
// (a link that leads nowhere, a link to a folder); the others cannot be kept there and are made in
// a temporary folder (a folder, a named pipe, a link to the endless device /dev/zero).
// Windowless; the made files go with the temporary folder.

#include <vector>

#include <wx/string.h>

#include "testsupport.h"

namespace vostrel::test {

// One hostile file and the words that a refusal of it holds.
struct SHostileFile {
    const char* kind;  // what it is, for the test's messages
    wxString path;
    const char* says;  // in the reader's message: "it is a folder", "does not exist", ...
    bool exists;       // false for the link that leads nowhere: there is nothing to read
};

// Every hostile file named `name`, each in a folder of its own (so that a reader that looks for a
// fixed name in a folder finds it there): `stored`/dangling/`name` and `stored`/folder-link/`name`
// as git keeps them (a failure is added when they are not links), and the folder, the named pipe
// and the link to /dev/zero made in `dir`.
std::vector<SHostileFile> HostileFiles(const TempDir& dir, const wxString& stored,
                                       const wxString& name);

}  // namespace vostrel::test
