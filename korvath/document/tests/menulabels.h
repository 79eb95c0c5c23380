#pragma once
// A context menu as a view's window test compares it: its labels in order.

#include <vector>

#include <wx/string.h>

#include <userinput.h>

// The labels of a shown menu in order, "-" for a separator and "(off)" after a greyed item.
inline std::vector<wxString> MenuLabels(const vostrel::test::ShownMenu& menu) {
    std::vector<wxString> out;
    for (const vostrel::test::SShownItem& item : menu)
        out.push_back(item.separator ? wxString("-") : item.label + (item.enabled ? "" : "(off)"));
    return out;
}
