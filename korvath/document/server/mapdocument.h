#pragma once
// CZMMapDocument: the one place where a map changes form between the model and its XML document,
// and where the XML document meets its stores: map files (.zmm), the server (through the
// session), and the converter of old-format maps.
//
// Every open keeps the current XML document when the new one cannot be read; every failure is a
// false result with the reason in GetLastError, and is also shown: a map file that cannot be
// opened in a message box, the rest as Output-bar lines.

#include <cstdint>

#include <wx/string.h>

#include "busobjs.h"
#include "mapdom.h"
#include "mapproperties.h"
#include "operations.h"

class CZMHBXServer;

class CZMMapDocument {
public:
    // Key and default of the converter's program (a path, or a name looked up on PATH).
    static constexpr const char* ConverterPathKey = "ConverterPath";
    static constexpr const char* DefaultConverterPath = "quillfen";
    // Name of the converter's output folder.
    static constexpr const char* ConversionFolderName = "ConvToXMLMapTmp";

    // With a null session the application's session (CKorvathShell::GetServer) is used.
    explicit CZMMapDocument(CZMHBXServer* session = nullptr);
    virtual ~CZMMapDocument();
    CZMMapDocument(const CZMMapDocument&) = delete;
    CZMMapDocument& operator=(const CZMMapDocument&) = delete;

    // Starts a new XML document holding an empty map of that name, version "2.0.0", no message
    // text and the server diagram.
    void CreateNew(const wxString& mapName);
    // Replaces the four parts with the map of the XML document; false (nothing changed) without
    // a document.
    bool GetModel(CMapProperties& props, CBusObjs& objs, COperations& rules,
                  wxString& message) const;
    // Writes the model into the XML document. Rules and verb-code entries without a
    // code-position number (or with one used twice) get fresh ones, written back into them.
    bool SetModel(const CMapProperties& props, CBusObjs& objs, COperations& rules,
                  const wxString& message, bool generateServerDiagram);

    // Reads a map file. False, the current document unchanged and a message box with the reason,
    // when the file is missing, not XML, not a map, cut short or inconsistent.
    bool OpenFromFile(const wxString& path);
    // Writes what the last SetModel stored: printed, checked by parsing it again, then written
    // to a temporary file beside `path` and renamed over it. A failure leaves the old file as it
    // was; it is reported on the Output bar and returns false.
    bool SaveToFile(const wxString& path);
    // Loads a server map (converting an old-format one, asking first when `ask` is set and
    // `quiet` is not, with a status window when `showStatus` is set and `quiet` is not).
    bool OpenFromServer(const wxString& mapName, bool quiet, bool ask, bool showStatus);
    // Stores the document on the server as a new map or over the existing one. False when not
    // connected (nothing printed), when the map's name is not a valid map name, when the printed
    // text does not parse again (nothing stored; reported) or when the server refuses, also when
    // another session stored the map since this document read it from the server (reported).
    bool SaveToServer(bool newMap);
    // The text SaveToServer would store, with the same checks and failures, storing nothing.
    bool GetServerText(wxString& text);
    // Runs the converter for one old map; `xmlPath` receives the file it writes. The converter
    // gets server, user and map on its argument vector and the password in VOSTREL_PASSWORD.
    bool ConvertOldMap(const wxString& mapName, const wxString& server, const wxString& user,
                       const wxString& password, wxString& xmlPath);

    CZMMapDOM& GetDOM() { return m_dom; }
    const CZMMapDOM& GetDOM() const { return m_dom; }
    const wxString& GetLastError() const { return m_strError; }

    // The converter setting (profile "Korvath", section "Map Storage").
    static wxString GetConverterPath();
    static void SetConverterPath(const wxString& path);
    // The converter's output folder: $VOSTREL/ConvToXMLMapTmp, or
    // $XDG_DATA_HOME/Vostrel/ConvToXMLMapTmp (~/.local/share) when VOSTREL is not set.
    static wxString GetConversionFolder();

private:
    CZMHBXServer* Session() const;
    bool Fail(const wxString& why, bool outputLine);

    CZMMapDOM m_dom;
    CZMHBXServer* m_pSession;
    wxString m_strError;
    // The server revision the document was read at or last stored as; -1 when it came from
    // elsewhere (new, a file, a converted old map): its save then stores over the server's copy.
    std::int64_t m_nServerRevision = -1;
};
