#include "descendants.h"

bool SendToDescendants(wxWindow* root, wxEvent& event) {
    if (!root)
        return false;
    bool handled = false;
    event.SetEventObject(root);
    // A command event would climb to the parents from every child: deliver it to each window once.
    event.StopPropagation();
    if (root->GetEventHandler()->ProcessEventLocally(event))
        handled = true;
    for (wxWindow* child : root->GetChildren())
        if (SendToDescendants(child, event))
            handled = true;
    return handled;
}
