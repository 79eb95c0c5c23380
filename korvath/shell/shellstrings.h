#pragma once
// The shell's own string table (message and caption texts by id). Ids the shell does not hold are
// looked up in the document's table.

#include <wx/string.h>

class wxWindow;

wxString ShellString(int id);
// The text with %1 (and %2) replaced.
wxString ShellFormat(int id, const wxString& arg1, const wxString& arg2 = wxString());
// A message box with the application's name as caption; answers the button pressed.
int ShellMessageBox(int id, long flags, wxWindow* owner = nullptr);
int ShellMessageBoxFormat(int id, const wxString& arg, long flags, wxWindow* owner = nullptr);

enum {
    IDS_COMMAND = 201,
    IDS_NO_BROWSER = 202,
    IDS_NEW_MAP_WIZARD = 600,
    IDS_SOURCE_TITLE = 601,
    IDS_SOURCE_SUBTITLE = 602,
    IDS_DEST_TITLE = 603,
    IDS_DEST_SUBTITLE = 604,
    IDS_NAME_TITLE = 605,
    IDS_NAME_SUBTITLE = 606,
    IDS_SELECT_BO_TYPE = 627,
    IDS_DELETE_MAPS_QUESTION = 753,
    IDS_DELETE_MAP_FAILED = 754,
    IDS_REPLACE_MAP = 755,
    IDS_USE_EXISTING_MAP = 757,
    IDS_CHANGE_BO_PROPERTIES = 766,
    IDS_CLOSE_OPEN_MAP = 777,
    IDS_TAB_SIZE_RANGE = 778,
    IDS_CHANGE_BO_TYPE = 855,
    IDS_BO_TYPE_CHANGED = 856,
    IDS_STOP_RUNNING_MAP = 868,
    IDS_CANNOT_STOP_MAP = 869,
    IDS_READY = 57345,
};
