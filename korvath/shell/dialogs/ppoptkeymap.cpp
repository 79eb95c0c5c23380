/*
 * Edits the drop key map through one list per entry of kKeySlots. A choice's index in a list is
 * also its index in kKeyEntries: OnInitDialog fills the lists in table order, and ChooseKeys and
 * GetChosenKeys convert between keys and index on that basis. OnUseDefault changes only the lists;
 * the preferences change in OnApply.
 */
#include "ppoptkeymap.h"

#include <iterator>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "korvathapp.h"

namespace {

// The key combinations each list offers, in order; there is none for Shift alone.
struct SKeyEntry {
    const char* text;
    // MK_ flags joined by OR; 0 is a plain drag, so it cannot stand for "no choice".
    unsigned keys;
};

const SKeyEntry kKeyEntries[] = {
    {"Drag", 0},
    {"Alt-Drag", MK_ALT},
    {"Ctrl-Drag", MK_CONTROL},
    {"Ctrl-Alt-Drag", MK_CONTROL | MK_ALT},
    {"Shift-Alt-Drag", MK_SHIFT | MK_ALT},
    {"Shift-Ctrl-Drag", MK_SHIFT | MK_CONTROL},
    {"Shift-Ctrl-Alt-Drag", MK_SHIFT | MK_CONTROL | MK_ALT},
};

// The page's lists: the slot each edits, its control and its label.
struct SKeySlot {
    // Also the index into the preferences' m_keys and into kDefaultDropKeys.
    int slot;
    int id;
    const char* label;
};

const SKeySlot kKeySlots[] = {
    {COPY_KEY, CPPOptKeyMap::IDC_COPY_KEY, "Move / Join / Submap"},
    {SPLIT_KEY, CPPOptKeyMap::IDC_SPLIT_KEY, "Split"},
    {CUSTOM_KEY, CPPOptKeyMap::IDC_CUSTOM_KEY, "Custom"},
};

}  // namespace

CPPOptKeyMap::CPPOptKeyMap(wxWindow* book) : CPropertyPageEx(book, "Key Mapping") {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Transformation Key Configuration");
    wxWindow* box = group->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 8, 8);
    for (const SKeySlot& slot : kKeySlots) {
        grid->Add(new wxStaticText(box, wxID_ANY, slot.label), 0, wxALIGN_CENTER_VERTICAL);
        auto* list = new wxChoice(box, slot.id, wxDefaultPosition, wxSize(180, -1));
        list->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { SetModified(); });
        grid->Add(list, 0, wxEXPAND);
    }
    group->Add(grid, 0, wxALL, 6);
    group->Add(new wxButton(box, IDC_USE_DEFAULT, "Use &Default"), 0, wxALL | wxALIGN_RIGHT, 6);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(group, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUseDefault(); }, IDC_USE_DEFAULT);
}

// Null for a slot that kKeySlots lacks. GetChosenKeys and ChooseKeys use the result untested, so
// they must be given a slot from that table.
wxChoice* CPPOptKeyMap::KeyList(int slot) const {
    for (const SKeySlot& s : kKeySlots)
        if (s.slot == slot)
            return dynamic_cast<wxChoice*>(FindWindow(s.id));
    return nullptr;
}

int CPPOptKeyMap::GetChosenKeys(int slot) const {
    const int chosen = KeyList(slot)->GetSelection();
    return chosen == wxNOT_FOUND ? -1 : static_cast<int>(kKeyEntries[chosen].keys);
}

void CPPOptKeyMap::ChooseKeys(int slot, unsigned keys) {
    wxChoice* list = KeyList(slot);
    // Cleared first, so that keys without an entry, such as MK_SHIFT alone, do not leave the
    // former choice standing.
    list->SetSelection(wxNOT_FOUND);
    for (unsigned i = 0; i < std::size(kKeyEntries); ++i)
        if (kKeyEntries[i].keys == keys)
            list->SetSelection(static_cast<int>(i));
}

void CPPOptKeyMap::OnInitDialog() {
    const CKorvathApp* app = CKorvathApp::Get();
    for (const SKeySlot& slot : kKeySlots) {
        wxChoice* list = KeyList(slot.slot);
        // A second call would otherwise append the entries again, and a choice past the seventh
        // would index outside kKeyEntries.
        list->Clear();
        for (const SKeyEntry& entry : kKeyEntries)
            list->Append(entry.text);
        if (app)
            ChooseKeys(slot.slot, app->m_prefs.m_keys[slot.slot]);
    }
}

void CPPOptKeyMap::OnUseDefault() {
    // SetSelection sends no choice event, which is why the page stays unmarked here.
    for (const SKeySlot& slot : kKeySlots)
        ChooseKeys(slot.slot, kDefaultDropKeys[slot.slot]);
}

bool CPPOptKeyMap::OnApply() {
    if (CKorvathApp* app = CKorvathApp::Get())
        app->ChangePreferences([this](CKorvathAppPreferences& prefs) {
            // Without a choice, -1 becomes the largest unsigned value. No entry has it, so the
            // list comes up empty again when that value is loaded.
            for (const SKeySlot& slot : kKeySlots)
                prefs.m_keys[slot.slot] = static_cast<unsigned>(GetChosenKeys(slot.slot));
        });
    return true;
}
