#pragma once
// Tesselin's string table: the texts of its trees, menus and messages by their numeric id.
// Constant; any thread.

#include <wx/string.h>

enum {
    IDS_PARTICIPANT_TYPES = 3002,
    IDS_RELATIONSHIP_DEFINITIONS = 3003,
    IDS_DATA = 3004,
    IDS_ORACLE = 61204,
    IDS_SQL_SERVER = 61205,
    IDS_DEFAULT = 61209,
    IDS_NEW_RELATIONSHIP = 61210,
    IDS_NEW_PARTICIPANT = 61211,
    IDS_COPY = 61212,
    IDS_EXPAND = 61213,
    IDS_COLLAPSE = 61214,
};

// The text of `id`; "" for an id the table does not hold.
wxString TesselinString(int id);
