/*
 * Turns ids into texts in two steps: the table held here first, then LoadResString for an id the
 * table lacks. The formatting and message-box functions build on that one lookup, so they take ids
 * of either kind.
 */
#include "shellstrings.h"

#include <stringtable.h>

#include "maputils.h"

namespace {

const CStringTable& ShellStrings() {
    // Built at the first lookup and kept until the program ends, so the order in which static
    // objects are set up does not matter. A new id needs its entry here besides its enum value, or
    // the lookup goes on to LoadResString.
    static const CStringTable table{
        {IDS_COMMAND, "Command"},
        {IDS_NO_BROWSER, "No HTML browser application available."},
        {IDS_NEW_MAP_WIZARD, "New map wizard"},
        {IDS_SOURCE_TITLE, "Choose source business objects"},
        {IDS_SOURCE_SUBTITLE, "Choose the business objects that you will  use as sources for the map."},
        {IDS_DEST_TITLE, "Choose destination business objects"},
        {IDS_DEST_SUBTITLE, "Choose the business objects that you will use as destinations for the map."},
        {IDS_NAME_TITLE, "Save map"},
        {IDS_NAME_SUBTITLE, "Specify a name for the map."},
        {IDS_DELETE_MAPS_QUESTION, "Are you sure you want to delete the selected maps from the server?"},
        {IDS_DELETE_MAP_FAILED, "Unable to delete map \"%1\""},
        {IDS_REPLACE_MAP, "Map \"%1\" already exists in the server. Do you want to replace existing map?"},
        {IDS_USE_EXISTING_MAP, "Map \"%1\" already exists in the server. Use it anyway?"},
        {IDS_CLOSE_OPEN_MAP, "Map '%1' is currently open. To delete it from the server, you must close it first. Close map?"},
        {IDS_TAB_SIZE_RANGE, "Specify a tab size between 0 and %1"},
        {IDS_STOP_RUNNING_MAP, "Map \"%1\" is running.  To delete the map, it will have to be stopped first.  Stop the map now?"},
        {IDS_CANNOT_STOP_MAP, "Unable to stop map \"%1\".  Cannot delete map."},
        {IDS_SELECT_BO_TYPE, "Select new business object type"},
        {IDS_CHANGE_BO_PROPERTIES, "Changing the properties of business object may invalidate related transformations. Continue changing properties?"},
        {IDS_CHANGE_BO_TYPE, "Changing the business object type in the map may invalidate some of the transformation rule. These invalid transformation rules will be deleted. Continue with the change?  "},
        {IDS_BO_TYPE_CHANGED, "Business object type has been changed in the map. Korvath will now reload the map."},
        {IDS_READY, "Ready"},
    };
    return table;
}

}  // namespace

wxString ShellString(int id) {
    // An id held by both tables gives the shell's text.
    if (ShellStrings().Has(id))
        return ShellStrings().Get(id);
    return LoadResString(id);
}

wxString ShellFormat(int id, const wxString& arg1, const wxString& arg2) {
    // ShellString leaves %1 as it stands, so texts that contain it belong here:
    // IDS_DELETE_MAP_FAILED with "Orders" gives: Unable to delete map "Orders".
    return FormatText(ShellString(id), arg1, arg2);
}

int ShellMessageBox(int id, long flags, wxWindow* owner) {
    return AppMessageBoxText(owner, ShellString(id), flags);
}

int ShellMessageBoxFormat(int id, const wxString& arg, long flags, wxWindow* owner) {
    // Passes one argument only, so a text shown this way may use %1 but has nothing to put in for
    // %2.
    return AppMessageBoxText(owner, ShellFormat(id, arg), flags);
}
