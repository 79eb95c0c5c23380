#include "dropsourcebusobj.h"

#include <cstdint>

#include <wx/image.h>

#include <gtk/gtk.h>

namespace {

// Hands the drag's picture to GTK as a picture, which GTK's own drag window draws. The icon
// window that wxDropSource makes for its icon is never painted with it on GTK 3 under X11: it
// shows a blank box of the picture's size. wxDropSource sets its icon after the drag-begin
// signal, so the picture replaces it at the first turn of the drag's loop, before anything is
// drawn. Lives on the stack around one drag.
class CDragPicture {
public:
    CDragPicture(GtkWidget* source, const wxBitmap& image)
        : m_source(source ? GTK_WIDGET(g_object_ref(source)) : nullptr),
          m_surface(SurfaceOf(image)) {
        if (m_source)
            m_begin = g_signal_connect(m_source, "drag-begin", G_CALLBACK(OnBegin), this);
    }
    ~CDragPicture() {
        if (m_handOver)
            g_source_remove(m_handOver);
        if (m_context)
            g_object_unref(m_context);
        if (m_begin)
            g_signal_handler_disconnect(m_source, m_begin);
        if (m_source)
            g_object_unref(m_source);
        if (m_surface)
            cairo_surface_destroy(m_surface);
    }
    CDragPicture(const CDragPicture&) = delete;
    CDragPicture& operator=(const CDragPicture&) = delete;

private:
    // An opaque copy of the picture, its hot spot at its top-left corner; null for none.
    static cairo_surface_t* SurfaceOf(const wxBitmap& bitmap) {
        if (!bitmap.IsOk())
            return nullptr;
        const wxImage image = bitmap.ConvertToImage();
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.GetWidth(), image.GetHeight());
        cairo_surface_flush(surface);
        unsigned char* rows = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < image.GetHeight(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(rows + y * stride);
            for (int x = 0; x < image.GetWidth(); ++x)
                row[x] = uint32_t(image.GetRed(x, y)) << 16 | uint32_t(image.GetGreen(x, y)) << 8 |
                         image.GetBlue(x, y);
        }
        cairo_surface_mark_dirty(surface);
        return surface;
    }

    static void OnBegin(GtkWidget*, GdkDragContext* context, gpointer self) {
        auto* picture = static_cast<CDragPicture*>(self);
        if (picture->m_context)
            return;
        picture->m_context = GDK_DRAG_CONTEXT(g_object_ref(context));
        picture->m_handOver = g_idle_add_full(G_PRIORITY_HIGH, HandOver, picture, nullptr);
    }

    static gboolean HandOver(gpointer self) {
        auto* picture = static_cast<CDragPicture*>(self);
        picture->m_handOver = 0;
        if (picture->m_surface)
            gtk_drag_set_icon_surface(picture->m_context, picture->m_surface);
        else
            gtk_drag_set_icon_default(picture->m_context);
        return G_SOURCE_REMOVE;
    }

    GtkWidget* m_source;
    cairo_surface_t* m_surface;
    gulong m_begin = 0;
    GdkDragContext* m_context = nullptr;
    guint m_handOver = 0;
};

}  // namespace

CDropSourceBusObj::CDropSourceBusObj(wxDataObject& data, wxWindow* window,
                                     const wxBitmap& dragImage)
    : wxDropSource(data, window), m_image(dragImage) {
}

wxDragResult CDropSourceBusObj::DoCopyDrag() {
    return Run(wxDrag_CopyOnly);
}

wxDragResult CDropSourceBusObj::DoAttrDrag() {
    return Run(wxDrag_AllowMove);
}

wxDragResult CDropSourceBusObj::Run(int flags) {
    CDragPicture picture(m_widget, m_image);
    return DoDragDrop(flags);
}
