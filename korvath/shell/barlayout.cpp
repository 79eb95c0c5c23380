#include "barlayout.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <unordered_set>

namespace {

// The state bits of a bar that a user changes by moving it (wxAuiPaneInfo's optionFloating and
// optionHidden), and the one that lets it float (optionFloatable).
constexpr unsigned long kBarFloating = 1ul << 0;
constexpr unsigned long kBarHidden = 1ul << 1;
constexpr unsigned long kBarFloatable = 1ul << 6;
// Dock sides: top 1, right 2, bottom 3, left 4; the centre 5 holds the frame's client alone.
constexpr long kDockCentre = 5;

// Cuts `text` at each `separator` that no backslash escapes ("\|", "\;" stay inside a value).
std::vector<wxString> CutLayoutText(const wxString& text, wxUniChar separator) {
    std::vector<wxString> parts;
    wxString part;
    bool escaped = false;
    for (wxUniChar c : text) {
        if (!escaped && c == separator) {
            parts.push_back(part);
            part.clear();
            continue;
        }
        escaped = !escaped && c == '\\';
        part += c;
    }
    parts.push_back(part);
    return parts;
}

// A whole number of at most ten digits with an optional minus sign, within [low, high].
bool LayoutNumber(const wxString& text, long low, long high, long& value) {
    if (text.empty() || text.length() > 11)
        return false;
    for (size_t i = 0; i < text.length(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (!digit && !(i == 0 && text[i] == '-' && text.length() > 1))
            return false;
    }
    return text.ToLong(&value) && value >= low && value <= high;
}

// One bar's entry: its fields in order, by lower-case key.
struct SBarEntry {
    std::vector<std::pair<wxString, wxString>> fields;
    const wxString* Find(const wxString& key) const {
        for (const auto& [k, v] : fields)
            if (k == key)
                return &v;
        return nullptr;
    }
};

// Reads "key=value;key=value..." as the toolkit does; false when a field has no key (but the
// last), or a key comes twice.
bool ReadBarEntry(const wxString& text, SBarEntry& entry) {
    const std::vector<wxString> fields = CutLayoutText(text, ';');
    for (size_t i = 0; i < fields.size(); ++i) {
        wxString key = fields[i].BeforeFirst('=');
        wxString value = fields[i].AfterFirst('=');
        key.MakeLower().Trim(true).Trim(false);
        value.Trim(true).Trim(false);
        if (key.empty()) {
            if (i + 1 == fields.size() && fields[i].Strip(wxString::both).empty())
                break;
            return false;
        }
        if (entry.Find(key))
            return false;
        entry.fields.emplace_back(key, value);
    }
    return true;
}

// The bounds of a number field, by its key.
std::pair<long, long> BarFieldBounds(const wxString& key) {
    if (key == "layer" || key == "row")
        return {0, kMaxBarDockLevel};
    if (key == "prop")
        return {0, kMaxBarProportion};
    if (key == "bestw" || key == "besth" || key == "minw" || key == "minh" || key == "maxw" ||
        key == "maxh" || key == "floatw" || key == "floath")
        return {-1, kMaxBarPixels};
    return {-kMaxBarPixels, kMaxBarPixels};
}

// The stored entry `stored` of the bar whose default entry is `own`, as the frame may load it;
// false when it is not sound.
bool SoundBarEntry(const SBarEntry& stored, const SBarEntry& own, wxString& sound) {
    if (stored.fields.size() != own.fields.size())
        return false;
    sound.clear();
    for (const auto& [key, ownValue] : own.fields) {
        const wxString* value = stored.Find(key);
        if (!value)
            return false;
        wxString taken = *value;
        if (key == "name" || key == "caption") {
            taken = ownValue;
        } else if (key == "state") {
            long state = 0, ownState = 0;
            if (!LayoutNumber(*value, 0, 0xFFFFFFFFl, state) ||
                !LayoutNumber(ownValue, 0, 0xFFFFFFFFl, ownState))
                return false;
            unsigned long kept = static_cast<unsigned long>(state) & kBarHidden;
            if (static_cast<unsigned long>(ownState) & kBarFloatable)
                kept |= static_cast<unsigned long>(state) & kBarFloating;
            taken = wxString::Format("%lu", (static_cast<unsigned long>(ownState) &
                                             ~(kBarFloating | kBarHidden)) | kept);
        } else if (key == "dir") {
            long dir = 0, ownDir = 0;
            if (!LayoutNumber(*value, 1, kDockCentre, dir) ||
                !LayoutNumber(ownValue, 1, kDockCentre, ownDir) ||
                (dir == kDockCentre) != (ownDir == kDockCentre))
                return false;
        } else {
            const auto [low, high] = BarFieldBounds(key);
            long number = 0;
            if (!LayoutNumber(*value, low, high, number))
                return false;
        }
        sound += key + "=" + taken + ";";
    }
    sound.RemoveLast();
    return true;
}

// A dock's size "dock_size(side,layer,row)=size" within bounds; its place in `dock`.
bool SoundDockSize(const wxString& text, std::tuple<long, long, long>& dock) {
    const wxString head = "dock_size(";
    if (!text.StartsWith(head))
        return false;
    const wxString inside = text.Mid(head.length()).BeforeFirst(')');
    const wxString after = text.Mid(head.length()).AfterFirst(')');
    const std::vector<wxString> numbers = CutLayoutText(inside, ',');
    long side = 0, layer = 0, row = 0, size = 0;
    if (numbers.size() != 3 || !after.StartsWith("=") ||
        !LayoutNumber(numbers[0].Strip(wxString::both), 1, kDockCentre, side) ||
        !LayoutNumber(numbers[1].Strip(wxString::both), 0, kMaxBarDockLevel, layer) ||
        !LayoutNumber(numbers[2].Strip(wxString::both), 0, kMaxBarDockLevel, row) ||
        !LayoutNumber(after.Mid(1).Strip(wxString::both), 0, kMaxBarPixels, size))
        return false;
    dock = {side, layer, row};
    return true;
}

// The first part of a layout ("layout2") and the parts after it, empty ones left out.
bool CutLayout(const wxString& layout, std::vector<wxString>& parts) {
    parts = CutLayoutText(layout, '|');
    if (parts.empty() || parts.front().Strip(wxString::both) != "layout2")
        return false;
    parts.erase(parts.begin());
    std::erase_if(parts, [](wxString& p) { return p.Trim(true).empty(); });
    return true;
}

}  // namespace

wxString SoundBarLayout(const wxString& stored, const wxString& defaults) {
    std::vector<wxString> own, parts;
    if (!CutLayout(defaults, own) || !CutLayout(stored, parts))
        return wxString();
    // The frame's bars by name, in its order.
    std::vector<std::pair<wxString, SBarEntry>> bars;
    for (const wxString& part : own) {
        SBarEntry entry;
        const wxString* name = nullptr;
        if (part.StartsWith("dock_size") || !ReadBarEntry(part, entry) ||
            !(name = entry.Find("name")))
            continue;
        bars.emplace_back(*name, std::move(entry));
    }
    std::map<wxString, size_t> barOf;
    for (size_t i = 0; i < bars.size(); ++i)
        barOf.emplace(bars[i].first, i);

    std::vector<wxString> entries, docks;
    std::set<size_t> placed;
    std::set<std::tuple<long, long, long>> sized;
    for (const wxString& part : parts) {
        if (part.StartsWith("dock_size")) {
            std::tuple<long, long, long> dock;
            if (SoundDockSize(part, dock) && sized.insert(dock).second)
                docks.push_back(part);
            continue;
        }
        SBarEntry entry;
        const wxString* name = nullptr;
        if (!ReadBarEntry(part, entry) || !(name = entry.Find("name")))
            continue;
        const auto bar = barOf.find(*name);
        wxString sound;
        if (bar == barOf.end() || placed.count(bar->second) ||
            !SoundBarEntry(entry, bars[bar->second].second, sound))
            continue;
        placed.insert(bar->second);
        entries.push_back(sound);
    }
    if (entries.empty())
        return wxString();
    // A bar without a sound entry of its own keeps the frame's.
    for (size_t i = 0; i < bars.size(); ++i)
        if (!placed.count(i)) {
            wxString sound;
            if (SoundBarEntry(bars[i].second, bars[i].second, sound))
                entries.push_back(sound);
        }
    wxString layout = "layout2|";
    for (const wxString& part : entries)
        layout += part + "|";
    for (const wxString& part : docks)
        layout += part + "|";
    return layout;
}

std::vector<int> SoundToolBarButtons(const std::vector<int>& buttons, size_t entries,
                                     const std::function<bool(int command)>& known,
                                     const std::vector<int>& defaults) {
    constexpr int kSeparator = 0;
    std::vector<int> sound;
    std::unordered_set<int> seen;
    for (int id : buttons) {
        if (id == kSeparator) {
            if (sound.empty() || sound.back() != kSeparator)
                sound.push_back(kSeparator);
            continue;
        }
        if (seen.insert(id).second && known(id))
            sound.push_back(id);
    }
    const bool anyCommand =
        std::any_of(sound.begin(), sound.end(), [](int id) { return id != kSeparator; });
    if (!anyCommand && entries > 0)
        return defaults;
    return sound;
}
