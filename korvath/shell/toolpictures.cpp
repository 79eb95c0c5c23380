/*
 * Produces the toolbar bitmap of a command in two stages. CommandPicture first asks ThemeArt for a
 * theme icon id and fits what the art provider delivers with ToSquare; when either step gives
 * nothing, DrawnPicture paints the picture from vector shapes. Each drawing is a function passed
 * to Drawn, which owns the image and its graphics context. The small helpers set the pen and brush
 * of that context, and these stay set until changed, so the order of calls within a drawing
 * matters, as do later shapes covering earlier ones. Nothing is cached: each call builds a new
 * bitmap.
 */
#include "toolpictures.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <wx/artprov.h>
#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include "korvathcmds.h"

namespace {

// The drawings below use literal coordinates on a 16-unit grid, so changing this value would
// resize the canvas but not the shapes.
constexpr int kSize = 16;

// The theme's icon for the commands the theme has one for; empty for the others.
wxArtID ThemeArt(int command) {
    switch (command) {
    case ID_MAP_NEW: return wxART_NEW;
    case ID_MAP_OPEN_FROM_SERVER: return wxART_FOLDER_OPEN;
    case ID_MAP_SAVE_TO_SERVER: return wxART_FILE_SAVE;
    case ID_MAP_OPEN_FROM_FILE: return wxART_FILE_OPEN;
    // Saving to a file uses the save-as icon, which keeps its button distinct from the one for
    // saving to the server.
    case ID_MAP_SAVE_TO_FILE: return wxART_FILE_SAVE_AS;
    case ID_MAP_SAVE_AS_TO_SERVER:
    case ID_MAP_SAVE_AS_TO_FILE: return wxART_FILE_SAVE_AS;
    case ID_MAP_CLOSE: return wxART_CLOSE;
    case ID_EDIT_FIND: return wxART_FIND;
    case ID_FILE_PRINT_DIRECT_CMD:
    case ID_FILE_PRINT_CMD: return wxART_PRINT;
    case ID_EDIT_CUT_CMD: return wxART_CUT;
    case ID_EDIT_COPY_CMD: return wxART_COPY;
    case ID_EDIT_PASTE_CMD: return wxART_PASTE;
    case ID_EDIT_DELETE_SELECTION: return wxART_DELETE;
    case ID_HELP_TOPICS: return wxART_HELP;
    case ID_APP_ABOUT: return wxART_INFORMATION;
    case ID_APP_EXIT: return wxART_QUIT;
    // The empty id sends CommandPicture straight to the drawn pictures.
    default: return wxArtID();
    }
}

// `bitmap` on a transparent 16 x 16 square: centred when smaller, scaled down when larger.
wxBitmap ToSquare(const wxBitmap& bitmap) {
    wxImage image = bitmap.ConvertToImage();
    // InitAlpha may only be called on an image without alpha; it also turns an existing mask into
    // transparent pixels.
    if (!image.HasAlpha())
        image.InitAlpha();
    // One side over the limit is enough to rescale both, so a 32 x 16 icon is squeezed to half its
    // width rather than kept in proportion.
    if (image.GetWidth() > kSize || image.GetHeight() > kSize)
        image.Rescale(kSize, kSize, wxIMAGE_QUALITY_HIGH);
    if (image.GetWidth() != kSize || image.GetHeight() != kSize) {
        // A 12 x 10 icon lands at (2, 3). With an odd difference the spare pixel goes to the right
        // or bottom: a width of 13 gives an offset of 1.
        const wxPoint at((kSize - image.GetWidth()) / 2, (kSize - image.GetHeight()) / 2);
        // The three -1 values make the added border transparent through the mask colour instead of
        // filling it with a solid colour.
        image.Resize(wxSize(kSize, kSize), at, -1, -1, -1);
    }
    return wxBitmap(image);
}

// A clear 16 x 16 picture that `draw` paints with anti-aliased shapes.
template <typename Draw>
wxBitmap Drawn(Draw draw) {
    wxImage image(kSize, kSize);
    image.InitAlpha();
    // InitAlpha leaves the new image opaque, so without this the background would be solid black.
    std::fill(image.GetAlpha(), image.GetAlpha() + kSize * kSize, 0);
    {
        // The inner block destroys the context before the image is read, because the drawing
        // reaches the image only when the context is flushed or destroyed. If no context can be
        // made, the picture stays fully transparent.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            draw(*gc);
        }
    }
    return wxBitmap(image);
}

const wxColour kInk(50, 50, 50);
const wxColour kGreen(30, 140, 40);
const wxColour kRed(200, 30, 30);
const wxColour kBlue(30, 90, 180);
const wxColour kGrey(120, 120, 120);
const wxColour kPaper(255, 255, 255);

void Pen(wxGraphicsContext& gc, const wxColour& colour, double width = 1.5) {
    // The pen info takes a fractional width, which the 1.2, 1.5 and 2.5 wide strokes below rely
    // on.
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour).Width(width)));
}
void Fill(wxGraphicsContext& gc, const wxColour& colour) { gc.SetBrush(wxBrush(colour)); }
void NoFill(wxGraphicsContext& gc) { gc.SetBrush(*wxTRANSPARENT_BRUSH); }

// Outlines with the current pen and fills with the current brush, so both must be set first. The
// closing edge from the last point to the first is added here and need not be listed.
void Polygon(wxGraphicsContext& gc, std::initializer_list<wxPoint2DDouble> points) {
    wxGraphicsPath path = gc.CreatePath();
    bool first = true;
    for (const wxPoint2DDouble& p : points) {
        if (first)
            path.MoveToPoint(p);
        else
            path.AddLineToPoint(p);
        first = false;
    }
    path.CloseSubpath();
    gc.DrawPath(path);
}

// A server: a grey tower with two slots, at the right.
void Server(wxGraphicsContext& gc) {
    Pen(gc, kInk, 1);
    Fill(gc, wxColour(200, 200, 200));
    // A 1-wide line centred on a half coordinate covers exactly one pixel, which keeps edges
    // crisp. The tower takes columns 9 to 14 and leaves the left side for the connect and
    // disconnect marks.
    gc.DrawRectangle(9.5, 1.5, 5, 13);
    gc.StrokeLine(10.5, 4.5, 13.5, 4.5);
    gc.StrokeLine(10.5, 7.5, 13.5, 7.5);
}

// Three rows of an attribute list; `mark` draws what stands at the right of each row.
template <typename Mark>
void Rows(wxGraphicsContext& gc, Mark mark) {
    for (int row = 0; row < 3; ++row) {
        // The rows are centred at 3.5, 8 and 12.5, and each box reaches 1.5 above and below its
        // centre.
        const double y = 3.5 + row * 4.5;
        Pen(gc, kInk, 1);
        Fill(gc, kPaper);
        gc.DrawRectangle(1.5, y - 1.5, 3, 3);
        Pen(gc, kInk, 1.5);
        gc.StrokeLine(6, y, 10, y);
        // `mark` may leave its own pen and brush behind, which is why both are set again at the
        // start of each row. The row itself ends at x = 10, so marks belong to the right of that.
        mark(gc, y);
    }
}

// A small sheet of paper with lines, the base of the map pictures.
void Sheet(wxGraphicsContext& gc) {
    Pen(gc, kInk, 1);
    Fill(gc, kPaper);
    gc.DrawRectangle(2.5, 1.5, 9, 12);
    // Leaves the grey pen set, so a caller that draws on the sheet must choose its own.
    Pen(gc, kGrey, 1);
    for (double y : {4.5, 7.5, 10.5})
        gc.StrokeLine(4.5, y, 9.5, y);
}

wxBitmap DrawnPicture(int command) {
    switch (command) {
    case ID_SERVER_CONNECT:
        return Drawn([](wxGraphicsContext& gc) {
            Server(gc);
            Pen(gc, kGreen, 2);
            gc.StrokeLine(1, 8, 6, 8);
            Fill(gc, kGreen);
            Pen(gc, kGreen, 1);
            // The head overlaps the end of the shaft, which stops at 6, and its tip at 8.5 stays
            // just short of the tower's edge.
            Polygon(gc, {{5, 4.5}, {8.5, 8}, {5, 11.5}});
        });
    case ID_SERVER_DISCONNECT:
        return Drawn([](wxGraphicsContext& gc) {
            Server(gc);
            Pen(gc, kRed, 2);
            gc.StrokeLine(1.5, 4.5, 7, 11.5);
            gc.StrokeLine(1.5, 11.5, 7, 4.5);
        });
    case ID_EDIT_ADD_BUSOBJ:
        return Drawn([](wxGraphicsContext& gc) {
            Pen(gc, kBlue, 1);
            Fill(gc, wxColour(170, 200, 240));
            Polygon(gc, {{1.5, 5}, {6, 2}, {11.5, 2}, {11.5, 9}, {7, 12}, {1.5, 12}});
            // These three lines meet at (7, 5) and turn the six-sided outline into a box with a
            // front, a top and a right side.
            gc.StrokeLine(1.5, 5, 7, 5);
            gc.StrokeLine(7, 5, 11.5, 2);
            gc.StrokeLine(7, 5, 7, 12);
            Pen(gc, kGreen, 2.5);
            gc.StrokeLine(12, 9, 12, 15.5);
            gc.StrokeLine(9, 12.5, 15.5, 12.5);
        });
    case ID_MAP_VALIDATE:
        return Drawn([](wxGraphicsContext& gc) {
            Sheet(gc);
            Pen(gc, kGreen, 2.5);
            // One path rather than two lines, so the strokes join at the corner (9, 13.5).
            wxGraphicsPath tick = gc.CreatePath();
            tick.MoveToPoint(6, 10);
            tick.AddLineToPoint(9, 13.5);
            tick.AddLineToPoint(15, 5);
            gc.StrokePath(tick);
        });
    case ID_MAP_COMPILE:
        return Drawn([](wxGraphicsContext& gc) {
            // A gear: eight teeth round a ring.
            Pen(gc, wxColour(90, 90, 110), 2.5);
            // The teeth are 45 degrees apart and run from radius 4 to 7; the first goes from (12,
            // 8) to (15, 8). The ring of radius 5 drawn next hides their inner ends.
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                gc.StrokeLine(8 + 4 * std::cos(a), 8 + 4 * std::sin(a), 8 + 7 * std::cos(a),
                              8 + 7 * std::sin(a));
            }
            Pen(gc, wxColour(90, 90, 110), 1);
            Fill(gc, wxColour(150, 150, 170));
            gc.DrawEllipse(3, 3, 10, 10);
            Fill(gc, kPaper);
            gc.DrawEllipse(6, 6, 4, 4);
        });
    case ID_DEBUG_RUN_TEST:
        return Drawn([](wxGraphicsContext& gc) {
            Pen(gc, wxColour(20, 100, 30), 1);
            Fill(gc, kGreen);
            Polygon(gc, {{3.5, 2}, {13.5, 8}, {3.5, 14}});
        });
    case ID_DEBUG_CONTINUE:
        return Drawn([](wxGraphicsContext& gc) {
            Pen(gc, kInk, 1);
            Fill(gc, kBlue);
            gc.DrawRectangle(1.5, 2.5, 3, 11);
            Pen(gc, wxColour(20, 100, 30), 1);
            Fill(gc, kGreen);
            Polygon(gc, {{6.5, 2}, {15, 8}, {6.5, 14}});
        });
    case ID_DEBUG_STEP_OVER:
        return Drawn([](wxGraphicsContext& gc) {
            Pen(gc, kBlue, 2);
            NoFill(gc);
            wxGraphicsPath arc = gc.CreatePath();
            // Angles grow clockwise because y points down, so the arc starts at (2.5, 9), passes
            // over the top at (8, 3.5) and ends near (12.8, 6.4), where the arrowhead sits.
            arc.AddArc(8, 9, 5.5, M_PI, 2 * M_PI - 0.5, true);
            gc.StrokePath(arc);
            Fill(gc, kBlue);
            Pen(gc, kBlue, 1);
            Polygon(gc, {{15.5, 5}, {15, 11}, {10, 8}});
            Fill(gc, kInk);
            Pen(gc, kInk, 1);
            gc.DrawEllipse(6, 12, 4, 4);
        });
    case ID_DEBUG_TOGGLE_BREAKPOINT:
        return Drawn([](wxGraphicsContext& gc) {
            Pen(gc, wxColour(130, 0, 0), 1);
            Fill(gc, kRed);
            gc.DrawEllipse(2.5, 2.5, 11, 11);
        });
    case ID_DEBUG_CLEAR_ALL_BREAKPOINTS:
        return Drawn([](wxGraphicsContext& gc) {
            Pen(gc, wxColour(130, 0, 0), 1);
            Fill(gc, kRed);
            gc.DrawEllipse(1.5, 1.5, 8, 8);
            // The second disc covers part of the first, so it appears in front; the cross comes
            // last to lie on top of both.
            gc.DrawEllipse(5.5, 5.5, 8, 8);
            Pen(gc, kInk, 2);
            gc.StrokeLine(9, 9, 15, 15);
            gc.StrokeLine(9, 15, 15, 9);
        });
    case ID_VIEW_ALL_ATTRIBUTES:
        return Drawn([](wxGraphicsContext& gc) {
            Rows(gc, [](wxGraphicsContext& g, double y) {
                Pen(g, kInk, 1.5);
                g.StrokeLine(11, y, 15, y);
            });
        });
    case ID_VIEW_LINKED_ATTRIBUTES:
        return Drawn([](wxGraphicsContext& gc) {
            Rows(gc, [](wxGraphicsContext& g, double y) {
                Pen(g, kBlue, 1);
                Fill(g, kBlue);
                g.DrawEllipse(11.5, y - 2, 4, 4);
            });
        });
    case ID_VIEW_UNLINKED_ATTRIBUTES:
        return Drawn([](wxGraphicsContext& gc) {
            Rows(gc, [](wxGraphicsContext& g, double y) {
                Pen(g, kRed, 1);
                // Rows leaves the paper brush set, so without this the ring would be filled white
                // instead of hollow.
                NoFill(g);
                g.DrawEllipse(11.5, y - 2, 4, 4);
            });
        });
    case ID_TOOLS_HELMDECK:
        return Drawn([](wxGraphicsContext& gc) {
            // A ship's wheel.
            const wxColour wood(140, 80, 20);
            Pen(gc, wood, 1.5);
            for (int i = 0; i < 8; ++i) {
                const double a = i * M_PI / 4;
                // The spokes reach radius 7.5, beyond the rim's 5, so that their ends stick out as
                // handles.
                gc.StrokeLine(8, 8, 8 + 7.5 * std::cos(a), 8 + 7.5 * std::sin(a));
            }
            // The rim is drawn over the spokes and must not be filled, or it would hide them.
            NoFill(gc);
            Pen(gc, wood, 2);
            gc.DrawEllipse(3, 3, 10, 10);
            Fill(gc, wood);
            gc.DrawEllipse(6.5, 6.5, 3, 3);
        });
    case ID_TOOLS_FLOWLOOM:
        return Drawn([](wxGraphicsContext& gc) {
            // Three steps of a flow.
            Pen(gc, kInk, 1);
            Fill(gc, wxColour(250, 200, 80));
            gc.DrawRectangle(0.5, 1.5, 6, 4);
            gc.DrawRectangle(9.5, 6.5, 6, 4);
            gc.DrawRectangle(0.5, 11.5, 6, 4);
            Pen(gc, kInk, 1.2);
            // Starts at the middle of the first box's right edge and ends at the top of the second
            // box.
            gc.StrokeLine(6.5, 3.5, 12.5, 6.5);
            gc.StrokeLine(9.5, 9.5, 6.5, 13.5);
        });
    case ID_TOOLS_KORVATH:
        return Drawn([](wxGraphicsContext& gc) {
            // A map: a source and a destination with lines between their attributes.
            Pen(gc, kInk, 1);
            Fill(gc, wxColour(170, 200, 240));
            gc.DrawRectangle(0.5, 2.5, 5, 11);
            Fill(gc, wxColour(190, 230, 180));
            gc.DrawRectangle(10.5, 2.5, 5, 11);
            Pen(gc, kBlue, 1.2);
            // The links run from the right edge of the left box, 5.5, to the left edge of the
            // right one, 10.5.
            gc.StrokeLine(5.5, 5, 10.5, 8);
            gc.StrokeLine(5.5, 11, 10.5, 11);
        });
    case ID_TOOLS_SHAPEFORGE:
        return Drawn([](wxGraphicsContext& gc) {
            // Shapes: a triangle, a circle and a square.
            Pen(gc, kInk, 1);
            Fill(gc, wxColour(240, 140, 60));
            Polygon(gc, {{4.5, 0.5}, {8.5, 7.5}, {0.5, 7.5}});
            Fill(gc, wxColour(120, 170, 230));
            gc.DrawEllipse(8.5, 0.5, 7, 7);
            Fill(gc, wxColour(140, 200, 110));
            gc.DrawRectangle(4.5, 8.5, 7, 7);
        });
    case ID_TOOLS_TESSELIN:
        return Drawn([](wxGraphicsContext& gc) {
            // A relationship: three participants joined.
            Pen(gc, kInk, 1.2);
            // The lines join the centres of the discs and are drawn first, so the discs cover
            // their ends.
            gc.StrokeLine(8, 3.5, 3.5, 12.5);
            gc.StrokeLine(8, 3.5, 12.5, 12.5);
            gc.StrokeLine(3.5, 12.5, 12.5, 12.5);
            Pen(gc, kInk, 1);
            Fill(gc, wxColour(200, 120, 200));
            gc.DrawEllipse(5, 0.5, 6, 6);
            gc.DrawEllipse(0.5, 9.5, 6, 6);
            gc.DrawEllipse(9.5, 9.5, 6, 6);
        });
    // Also reached by commands listed in ThemeArt when the theme delivers no icon for them.
    default:
        return Drawn([](wxGraphicsContext& gc) {
            // Any other command: a plain blue diamond.
            Pen(gc, kBlue, 1);
            Fill(gc, wxColour(170, 200, 240));
            Polygon(gc, {{8, 2}, {14, 8}, {8, 14}, {2, 8}});
        });
    }
}

}  // namespace

wxBitmap CommandPicture(int command) {
    const wxArtID art = ThemeArt(command);
    if (!art.empty()) {
        const wxBitmap theme = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(kSize, kSize));
        // The provider may lack the icon or return it in another size, hence this test and the
        // fitting in ToSquare.
        if (theme.IsOk())
            return ToSquare(theme);
    }
    return DrawnPicture(command);
}
