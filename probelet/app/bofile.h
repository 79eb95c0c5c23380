#pragma once
// Business-object files (.bo) as the workbench tree, the editor dialog and the response view load
// and save them: the user picks a file through the message service, the agent converts between
// the file's text and the object's text. Stateless; user-interface thread only. Every failure is
// told to the user (the agent's refusal, a file that is not a regular file or cannot be read, a
// text that gives no object, a file that cannot be written) and gives no object or leaves the
// chosen file as it was.

#include <memory>

#include <wx/string.h>

class BusinessObject;
class CProbeletDoc;
class wxWindow;

class CBOFile {
public:
    // Asks for a .bo file and reads it into an object through the agent. nullptr when the user
    // cancelled (`cancelled` set) or when the file gave no object (the user was told).
    static std::unique_ptr<BusinessObject> Load(CProbeletDoc& doc, wxWindow* parent,
                                                bool* cancelled = nullptr);
    // Asks for a file name and writes the agent's file text of `object` (the empty text when
    // there is no object) to it, through a temporary file renamed over it. False when cancelled
    // or failed (the user was told; an existing file is untouched).
    static bool Save(CProbeletDoc& doc, wxWindow* parent, const BusinessObject* object);
    // Asks for a file name and leaves an empty file there, the agent not asked: the response
    // view's Save BO while its row is not selected. False when cancelled or failed (told).
    static bool SaveEmpty(CProbeletDoc& doc, wxWindow* parent);

    // The file chooser's filter of both commands.
    static const wxString& Wildcard();

private:
    // The file the user chose to save to, ".bo" added when it has no extension; "" when
    // cancelled, or when the user would not replace a file under the name with ".bo" added.
    static wxString AskSavePath(wxWindow* parent);
};
