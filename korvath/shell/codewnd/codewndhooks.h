#pragma once
// CCodeWndHooks: what the code windows ask of windows built elsewhere in the shell, as functions
// the shell fills in at start-up: the Expression Builder, and storing a tab size chosen in a code
// window as the application's. Each is empty until filled, and an empty one does nothing visible.
// One set for the process; UI thread only.

#include <functional>

#include <wx/string.h>

class wxWindow;

class CCodeWndHooks {
public:
    // The process's hooks.
    static CCodeWndHooks& Get();

    // Runs the Expression Builder modal over `parent`; the code text to insert, "" when the user
    // cancelled.
    std::function<wxString(wxWindow* parent)> m_expressionBuilder;
    // Makes `size` the application's tab size (the frames open later use it).
    std::function<void(int size)> m_storeTabSize;

    // The Expression Builder's text; "" without a hook.
    wxString RunExpressionBuilder(wxWindow* parent) const {
        return m_expressionBuilder ? m_expressionBuilder(parent) : wxString();
    }
    void StoreTabSize(int size) const {
        if (m_storeTabSize)
            m_storeTabSize(size);
    }
};
