#pragma once
// A map on the server: its text (stored as given, with a flag telling whether the text is the
// packed form), its format, its run state and whether it is compiled.

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "jdobj.h"

struct CRepoMapInfo;
struct CJDClassFile;

class CJDMap : public CJDObj {
public:
    CJDMap(CDataManager* manager, const wxString& name, const wxString& version);

    const wxString& GetVersion() const { return m_strVersion; }

    // Reads the stored text into `text`. `packed` says which form the caller wants: false when the
    // map is stored in the other form (the caller then tries the other one), when it does not
    // exist yet, or when the server cannot be read.
    bool LoadMap(wxString& text, bool packed);
    // Stores `text` with its packed flag in one step, creating the map on the server when it is
    // new. The map counts as not compiled afterwards and its format becomes the current one.
    // False (nothing stored) when the server cannot be written.
    bool SaveMap(const wxString& text, bool packed);

    // Compiles the stored map into its class and keeps the class with the map, setting the
    // compiled flag. `report` is replaced by the compiler's report lines; true only when the map
    // compiled.
    bool CompileMap(wxArrayString& report);
    // Compiles `text` (a map in the stored form, plain) as this map without storing anything:
    // nobody else sees it and no notice goes out. The report names this map.
    bool CompileMapText(const wxString& text, wxArrayString& report);

    bool IsMapCompiled() const { return m_bCompiled; }
    // Whether the map is stored in the old, pre-XML format.
    bool IsPreXMLMap() const { return IsPreXMLMap(m_strFormat); }
    // The same test on a map identity's format text: anything but the current format is old.
    static bool IsPreXMLMap(const wxString& format);
    // The format text of maps stored by this system.
    static wxString CurrentFormat() { return "XML"; }

    // Rereads the state from the server. 1 on success.
    int RefreshObjectState();
    // Rereads state, format and compiled flag. 1 on success, 0 when the map is gone.
    int Refresh(int flag = 0) override;
    // Stops a running map: the state becomes stopped and JDSTATE notices go out. 1 on success
    // (also when it was not running), 0 when the map is not on the server.
    int Stop() override;
    // Marks the map running (an operator starting it). 1 on success.
    int Start();

    // True until the map was first stored (made by NewJDMap).
    bool IsNew() const { return m_bNew; }

    // Copies what the server holds (used by CDataManager).
    void Assign(const CRepoMapInfo& info);

private:
    int SetState(int state);
    // Compiles `text` (packed or plain) as this map: the business objects' types and the called
    // maps are checked on the server, then the class is compiled. True with the class files when
    // there is nothing to report.
    bool CompileText(const wxString& text, bool packed, wxArrayString& report,
                     std::vector<CJDClassFile>& classes);

    wxString m_strVersion;
    wxString m_strFormat;
    bool m_bCompiled = false;
    bool m_bNew = true;
};
