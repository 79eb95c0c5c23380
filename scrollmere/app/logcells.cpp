/*
 * Derives a grid cell's text and value from a record, with IsButton alone deciding when CellValue
 * gives the fixed button value instead of the field's text.
 */
#include "logcells.h"

namespace logcells {

bool IsButton(const CRecord& record, int field) {
    if (field == FIELD_MSGID)
        return !record.Field(FIELD_MSGID).empty();
    if (field == FIELD_BO)
        return !record.Field(FIELD_BO).empty() && !record.Field(FIELD_BOD).empty();
    return false;
}

wxString CellText(const CRecord& record, int field) { return record.GetField(field); }

wxString CellValue(const CRecord& record, int field) {
    return IsButton(record, field) ? wxString(kButtonValue) : record.GetField(field);
}

}  // namespace logcells
