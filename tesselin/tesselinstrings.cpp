/*
 * Looks texts up by id in a single table, built on the first call and shared by later ones.
 */
#include "tesselinstrings.h"

#include "stringtable.h"

wxString TesselinString(int id) {
    // In wxWidgets menu labels an "&" marks the next letter as the mnemonic.
    static const CStringTable table{
        {IDS_PARTICIPANT_TYPES, "Participant Types"},
        {IDS_RELATIONSHIP_DEFINITIONS, "Relationship Definitions"},
        {IDS_DATA, "Data"},
        {IDS_ORACLE, "Oracle"},
        {IDS_SQL_SERVER, "SQL Server"},
        {IDS_DEFAULT, "Default"},
        {IDS_NEW_RELATIONSHIP, "NewRlt"},
        {IDS_NEW_PARTICIPANT, "NewPrt"},
        {IDS_COPY, "Copy"},
        {IDS_EXPAND, "&Expand"},
        {IDS_COLLAPSE, "&Collapse"},
    };
    return table.Get(id);
}
