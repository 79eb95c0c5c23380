#pragma once
// CRelDragPayload: what travels in a drag between Tesselin's trees. It is written as bytes under
// a private data format and read back by the drop target; it holds no address, only the dragged
// node's kind (its node type), attribute path, definition version, business-object name, the
// process that started the drag and a token naming the dragged node in its tree. A payload that
// another program offers (another process id) or that cannot be read is refused.
// A value type; any thread.

#include <cstdint>
#include <optional>
#include <string>

#include <wx/string.h>

class CRelDragPayload {
public:
    // The name of the private data format the payload travels under.
    static const char* FormatName();

    // The bytes of the payload.
    std::string Serialise() const;
    // The payload in `bytes`; none when they are not a whole payload of this form.
    static std::optional<CRelDragPayload> Parse(const std::string& bytes);
    // The payload in `bytes` when it was dragged inside this process; none otherwise.
    static std::optional<CRelDragPayload> ParseOwn(const std::string& bytes);

    int m_nKind = -1;                 // the dragged node's type (nodetypes.h)
    wxString m_strPath = "temp";      // attribute path, or the dragged node's label
    wxString m_strVersion;            // the definition's version (business-object tree only)
    wxString m_strBOName;             // the business object the dragged node belongs to
    unsigned long m_pid = 0;          // the process that started the drag
    std::uint64_t m_token = 0;        // the dragged node in its own tree
};
