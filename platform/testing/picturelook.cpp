#include "picturelook.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <gtest/gtest.h>
#include <wx/window.h>

#include "guitestsupport.h"

namespace vostrel::test {

SPictureLook LookOf(const wxImage& picture, const wxRect& rect) {
    SPictureLook look;
    const wxRect inside = rect.Intersect(wxRect(picture.GetSize()));
    if (inside.IsEmpty())
        return look;
    std::map<unsigned long, int> counts;
    for (int y = inside.y; y < inside.GetBottom(); ++y)
        for (int x = inside.x; x < inside.GetRight(); ++x)
            ++counts[(unsigned long)picture.GetRed(x, y) << 16 | picture.GetGreen(x, y) << 8 |
                     picture.GetBlue(x, y)];
    if (counts.empty())
        return look;
    const auto most = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
        return a.second < b.second;
    });
    look.background = wxColour((most->first >> 16) & 0xff, (most->first >> 8) & 0xff,
                               most->first & 0xff);
    const auto lightness = [](unsigned r, unsigned g, unsigned b) {
        return (299 * r + 587 * g + 114 * b) / 1000;
    };
    const int ground = int(lightness(look.background.Red(), look.background.Green(),
                                     look.background.Blue()));
    for (const auto& [rgb, count] : counts)
        if (std::abs(int(lightness((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff)) - ground) > 96)
            look.marked = true;
    return look;
}

bool HasUnpaintedRow(const wxImage& picture) {
    for (int y = 0; y < picture.GetHeight(); ++y) {
        bool black = true;
        for (int x = 0; x < picture.GetWidth() && black; ++x)
            black = !picture.GetRed(x, y) && !picture.GetGreen(x, y) && !picture.GetBlue(x, y);
        if (black)
            return true;
    }
    return false;
}

wxRect RectInPicture(wxWindow& pictured, wxWindow& window, const wxRect& rect) {
    return wxRect(pictured.ScreenToClient(window.ClientToScreen(rect.GetPosition())),
                  rect.GetSize());
}

wxImage TakePicture(wxWindow& window, const wxString& folder, const wxString& name) {
    const wxString path = folder + "/" + name;
    if (!SaveWindowPicture(window, path)) {
        ADD_FAILURE() << "no picture written: " << name;
        return wxImage();
    }
    return wxImage(path, wxBITMAP_TYPE_PNG);
}

}  // namespace vostrel::test
