/*
 * Keeps the program's texts in one table and fills arguments into them. LoadResString looks a text
 * up in the table that KorvathStrings builds on first use and shares from then on. FormatResString
 * passes the text it finds to FormatText, which copies it from left to right and puts the
 * arguments in place of the markers. The functions share no state but the constant table, so they
 * can be called in any order.
 */
#include "korvathstrings.h"

#include <stringtable.h>

// Callers hold on to the reference rather than a copy. The ids are the contract with the rest of
// the program: a text may be reworded freely, but changing its number breaks every place that asks
// for it by that number, such as the constant 626 in korvathdocmapdoc.cpp. The numbers have gaps,
// so an id cannot be used as a position in the table.
const CStringTable& KorvathStrings() {
    // A function-local static is built on the first call, so code that runs during the start-up of
    // other source files can already ask for a text. The language makes this first construction
    // happen once, even when several threads call at the same time. In the texts, "%1" and "%2"
    // are the only markers FormatText replaces; a "%3" would reach the user as it stands. A text
    // that uses both markers, such as 791, 796 or 810, needs both arguments from its caller.
    static const CStringTable table{
        {203, "Obj%1"},
        {204, "Untitled"},
        {414, "...%1"},
        {415, "Delete %1"},
        {416, "Edit %1"},
        {500, "Join..."},
        {501, "Move"},
        {502, "Split..."},
        {504, "Submap..."},
        {506, "Custom..."},
        {507, "Multiple attributes..."},
        {508, "Set value..."},
        {512, "Submap ( %1 )"},
        {513, "Set value ( %1 )"},
        {607, "Add business object"},
        {608, "Edit Business Object"},
        {609, "Map Properties"},
        {610, "Business Object"},
        {611, "Map"},
        {612, "Native Map"},
        {613, "Relationship"},
        {614, "String"},
        {615, "Execution Context"},
        {616, "Dtp"},
        {617, "Dtp APIs"},
        {618, "Business Object APIs"},
        {619, "Map APIs"},
        {620, "Relationship APIs"},
        {621, "String APIs"},
        {622, "Attributes"},
        {623, "Participants"},
        {624, "Built-in class variables"},
        {625, "APIs file api.txt not found."},
        {626, "Unable to open the HTML file. Check that the file is not corrupted.  "},
        {701, "Line : 000000"},
        {750, "This was automatically generated code. If you modify the code, you cannot perform "
              "an automatic upgrade in the future. Do you still want to continue?"},
        {751, "Map has been changed.  Do you want to save it?"},
        {756, "Business object type \"%1\" already exists in map. Continue adding it in map?"},
        {758, "Deleting business object \"%1\" from map will also remove all the "
              "transformations that are related to this business object.  Continue?"},
        {759, "Deleting business objects from map will also remove all the transformations "
              "that are related to these business objects.  Continue?"},
        {760, "Attribute \"%1\" is already in use.  Choose another destination attribute."},
        {761, "Row %1: Attribute's name cannot be empty. Remove attribute?"},
        {762, "Row %1: Attribute's type cannot be empty. Remove attribute?"},
        {763, "Temporary business object is not added to map."},
        {764, "Temporary business object \"%1\" has been added to map."},
        {765, "Temporary business object \"%1\" contains no attributes.  Continue adding it to "
              "map?"},
        {767, "Code has been changed. Do you want to save it?"},
        {768, "Comment has been changed. Do you want to save it?"},
        {769, "Regenerating the code modifies all transformation code to its default value. Any "
              "customized code is lost. Continue?"},
        {770, "No submap available.\n(Hint: For a map to be available as submap, make sure "
              "it is activated in the server.)"},
        {771, "The set of execution order is not valid. Fix?"},
        {772, "Map has been successfully saved."},
        {773, "Map cannot be saved."},
        {774, "Saving map ...."},
        {776, "Cannot open map '%1'"},
        {780, "Changing the attributes of temporary business object may invalidate related "
              "transformation rules. To continue with the change, fix any invalid transformation "
              "rules. Continue change?"},
        {781, "Deleting the transformation deletes the destination attribute's code and comment. "
              "Continue delete?"},
        {785, "Business object %1 does not exist in the server. Cannot add it to map."},
        {786, "Destination attribute \"%1\" already has code.  Continuing with this operation "
              "overwrite existing code. Continue?"},
        {787, "Source attribute and destination attribute are the same. This is not allowed in a "
              "map.  "},
        {788, "This clears all breakpoints from the map. Continue?"},
        {789, "Do you want to delete the selected %1 map flows from this map?"},
        {790, "Do you want to delete the selected %1 business objects from this map?\n(Deleting "
              "these business objects will also delete any related transformation rules?.)"},
        {791, "Do you want to delete the selected %1 map flows and %2 business objects from this "
              "map?\n(Deleting these business objects also deletes any related transformation "
              "rules from the map.)"},
        {793, "Do you want to delete this destination attribute's <%1> code when deleting its map "
              "flows? \n(If Yes, any custom code will be lost.)"},
        {794, "This file does not contain data for business object of type \"%1\".  Unable to "
              "load test data."},
        {795, "Changing a temporary business object's attribute name invalidates any "
              "transformation rules associated with it. Do you want to delete all associated "
              "transformation rules?"},
        {796, "Map \"%1\" contains business object(s) not found in server:\n\n%2\n Do you wish "
              "to continue opening the map? (Some data in the map may not be available.)"},
        {797, "Map \"%1\" uses attribute(s) that does not exists in server:\n\n%2\nDo you wish to "
              "delete all transformation rules that use these attributes?\n (If you select No "
              "now, you can still open the map and delete these transformations manually in the "
              "Table tab.)"},
        {799, "The business object \"%1\" currently used in this map has been deleted from the "
              "server. Do you want to delete this business object and all related "
              "transformation rules from map now? (If not, some data in the map may not be "
              "available.) "},
        {800, "Cannot modify map during test run. This will stop the debugger."},
        {801, "Validating map..."},
        {802, "Map validation failed."},
        {803, "Map validation OK."},
        {804, "Compiling map..."},
        {805, "Map compilation failed."},
        {806, "Map compilation successful."},
        {807, "Unable to start test run."},
        {808, "Test run finished."},
        {809, "Test run failed."},
        {810, "Test run stopped at attribute %1 (next transformation --> \"%2\")."},
        {811, "Starting test run..."},
        {812, "Checking syntax for attribute \"%1\" ..."},
        {813, "There is no unmatched delimiters in code segment in attribute \"%1\"."},
        {814, "Unmatched delimiters found in code segment in attribute \"%1\"."},
        {815, "Compiling map <%1> ..."},
        {854, "Map is not active until it is compiled.  Compile the map now?"},
        {857, "<None>"},
        {858, "Business Object \"%1\" is not found in the server.\nPlease make sure this "
              "business object is saved properly in the server."},
        {859, "Map contains incomplete transformation rules.\nThis will delete all incomplete "
              "transformation rules from the map. Continue?"},
        {860, "Comment and code has been changed. Do you want to save it?"},
        {861, "Changing a temporary business object's attribute type makes any transformation "
              "rules associated with it invalid. Do you want to regenerate the code for all "
              "associated transformation rules?"},
        {862, "Attribute name \"%1\" already exists in this business object. Change is not "
              "allowed. "},
        {863, "Using an empty temporary business object attribute type invalidates any "
              "transformation rules associated with it. Do you want to delete all associated "
              "transformation rules?"},
        {864, "The set of business object indexes is not valid.  Fix?"},
        {865, "This will regenerate code for this transformation rule. Any custom code will be "
              "lost.  Continue?"},
        {866, "This will regenerate code for this transformation rule.  Continue?"},
        {867, "Cannot regenerate transformation rule's code."},
        {870, "Transformation contains custom code. Cannot regenerate code for this "
              "transfomation."},
        {871, "Transformation contains custom code.  Any custom code will be lost if you "
              "continue with the current operation.  Continue?  "},
    };
    // The table lives until the program ends, so the returned reference stays valid for callers
    // during normal running.
    return table;
}

// The text comes back with its markers still in it: 415 gives "Delete %1". Use FormatResString for
// texts that take an argument, and this function for those that take none.
wxString LoadResString(int id) {
    return KorvathStrings().Get(id);
}

// Neither the text nor the arguments are changed; the result is built in a new string. A marker
// may occur more than once and in any order, so "%2, %1, %2" with "a" and "b" gives "b, a, b". An
// argument whose marker does not occur in the text is dropped without notice.
wxString FormatText(const wxString& text, const wxString& arg1, const wxString& arg2) {
    wxString out;
    // Enough room when each marker occurs at most once, which saves repeated growth. A repeated
    // marker can exceed it, and the string then grows as usual.
    out.reserve(text.length() + arg1.length() + arg2.length());
    for (size_t i = 0; i < text.length(); ++i) {
        // The length test comes before the look at the next character, so a "%" at the very end is
        // copied and nothing is read past the text. Only one digit is examined: "%10" becomes the
        // first argument followed by "0". There is no way to write a literal "%1" in a text, since
        // no escape is recognised.
        if (text[i] == '%' && i + 1 < text.length() && (text[i + 1] == '1' || text[i + 1] == '2')) {
            // An empty argument removes its marker, which is what happens to "%2" when the caller
            // leaves out the second argument.
            out += text[i + 1] == '1' ? arg1 : arg2;
            // Steps over the digit; the loop's own increment steps over the "%". Without this the
            // digit would appear after the argument, as in "Edit Name1" for "Edit %1".
            ++i;
        } else {
            // Everything else is copied unchanged, including a "%" before another character, so
            // "50% done" stays as it is.
            out += text[i];
        }
    }
    return out;
}

wxString FormatResString(int id, const wxString& arg1, const wxString& arg2) {
    // For an id the table lacks, the text is empty and holds no markers, so the result is empty
    // too and the arguments do not show.
    return FormatText(LoadResString(id), arg1, arg2);
}
