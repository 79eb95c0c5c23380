/*
 * Takes pictures of a window or the screen and answers questions about their pixels. TakePicture
 * goes through SaveWindowPicture and a PNG file, while TakeScreenPicture copies from the root
 * window through GDK and saves the result. The images then go to LookOf, HasUnpaintedRow or
 * FindInPicture, with RectInPicture and AroundPointer giving the rectangles to ask about.
 */
#include "picturelook.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <gtest/gtest.h>
#include <wx/window.h>

#include "guitestsupport.h"

#include <gtk/gtk.h>

namespace vostrel::test {

SPictureLook LookOf(const wxImage& picture, const wxRect& rect) {
    SPictureLook look;
    const wxRect inside = rect.Intersect(wxRect(picture.GetSize()));
    // With nothing of the rectangle inside the picture, the background stays an invalid colour and
    // `marked` false.
    if (inside.IsEmpty())
        return look;
    // Counts pixels by colour packed as 0xRRGGBB, so red 255, green 128, blue 0 becomes 0xFF8000.
    // When two colours are equally frequent, the smaller number wins, as the map is walked in
    // ascending order.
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
    // Weighted brightness from 0 for black to 255 for white; the weights add up to 1000.
    const auto lightness = [](unsigned r, unsigned g, unsigned b) {
        return (299 * r + 587 * g + 114 * b) / 1000;
    };
    const int ground = int(lightness(look.background.Red(), look.background.Green(),
                                     look.background.Blue()));
    // One pixel is enough to mark the rectangle if its lightness differs by more than 96. On white
    // (255), a grey of 150 differs by 105 and counts, one of 160 differs by 95 and does not.
    for (const auto& [rgb, count] : counts)
        if (std::abs(int(lightness((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff)) - ground) > 96)
            look.marked = true;
    return look;
}

bool HasUnpaintedRow(const wxImage& picture) {
    for (int y = 0; y < picture.GetHeight(); ++y) {
        bool black = true;
        // Leaves the row at its first pixel that is not black, so painted rows cost little.
        for (int x = 0; x < picture.GetWidth() && black; ++x)
            black = !picture.GetRed(x, y) && !picture.GetGreen(x, y) && !picture.GetBlue(x, y);
        if (black)
            return true;
    }
    return false;
}

// Goes through screen coordinates, which both windows share. The result fits pictures from
// SaveWindowPicture, since those start at the client area's origin.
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
    // The PNG handler is there by now, because SaveWindowPicture registers it before saving.
    return wxImage(path, wxBITMAP_TYPE_PNG);
}

wxImage TakeScreenPicture(const wxRect& rect, const wxString& folder, const wxString& name) {
    GdkWindow* root = gdk_get_default_root_window();
    const wxRect inside =
        rect.Intersect(wxRect(0, 0, gdk_window_get_width(root), gdk_window_get_height(root)));
    GdkPixbuf* pixbuf = inside.IsEmpty() ? nullptr
                                         : gdk_pixbuf_get_from_window(root, inside.x, inside.y,
                                                                      inside.width, inside.height);
    if (!pixbuf) {
        ADD_FAILURE() << "no picture of the screen taken: " << name;
        return wxImage();
    }
    // The pixels are left uncleared, as the loops below set each one.
    wxImage picture(inside.width, inside.height, false);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    for (int y = 0; y < inside.height; ++y)
        for (int x = 0; x < inside.width; ++x) {
            // Rows may be padded, so they are stepped by the stride and not by width times
            // channels. A fourth channel, if present, is skipped.
            const guchar* pixel = pixels + y * stride + x * channels;
            picture.SetRGB(x, y, pixel[0], pixel[1], pixel[2]);
        }
    // The pixel pointer belongs to the pixbuf and must not be used after this.
    g_object_unref(pixbuf);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    const wxString path = folder + "/" + name;
    if (!picture.SaveFile(path, wxBITMAP_TYPE_PNG))
        ADD_FAILURE() << "no picture written: " << name;
    // Returns the image built in memory, even when saving it has failed.
    return picture;
}

// For a pointer at 100,100 and a size of 40x20, the rectangle starts at 52,72 and measures 96x56,
// reaching 48 pixels to each side and 28 up and down.
wxRect AroundPointer(const wxPoint& pointer, const wxSize& size) {
    return wxRect(pointer - size - wxSize(8, 8), 2 * size + wxSize(16, 16));
}

wxPoint FindInPicture(const wxImage& picture, const wxImage& part) {
    // A part larger than the picture ends the search here, so the offsets computed below stay
    // inside both buffers.
    if (!picture.IsOk() || !part.IsOk() || part.GetWidth() > picture.GetWidth() ||
        part.GetHeight() > picture.GetHeight())
        return wxDefaultPosition;
    // Applies to each colour channel separately: 200 matches 224 but not 225.
    constexpr int Tolerance = 24;
    const unsigned char* whole = picture.GetData();
    const unsigned char* sought = part.GetData();
    const int width = picture.GetWidth(), partWidth = part.GetWidth();
    const auto matchesAt = [&](int left, int top) {
        for (int y = 0; y < part.GetHeight(); ++y) {
            // Image data is three bytes per pixel with no padding between rows. In a picture 100
            // wide, row 1, column 2 starts at byte 306.
            const unsigned char* a = whole + 3 * ((top + y) * width + left);
            const unsigned char* b = sought + 3 * y * partWidth;
            for (int i = 0; i < 3 * partWidth; ++i)
                if (std::abs(int(a[i]) - int(b[i])) > Tolerance)
                    return false;
        }
        return true;
    };
    for (int top = 0; top + part.GetHeight() <= picture.GetHeight(); ++top)
        for (int left = 0; left + partWidth <= width; ++left)
            if (matchesAt(left, top))
                return wxPoint(left, top);
    return wxDefaultPosition;
}

}  // namespace vostrel::test
