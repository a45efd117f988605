#pragma once
// Ownership of GObject references, cairo surfaces and what GLib, Pango and GTK hand
// out, shown in the type: each holder gives back what it holds when it goes; none can
// be copied.

#include <cairo.h>
#include <glib-object.h>
#include <gtk/gtk.h>
#include <pango/pango.h>

#include <memory>

namespace ui::gtk {

struct ObjectUnref {
    void operator()(gpointer object) const noexcept { g_object_unref(object); }
};

// A reference the holder took or was given (g_object_new, g_object_ref).
template <class T>
using ObjectRef = std::unique_ptr<T, ObjectUnref>;

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const noexcept { cairo_surface_destroy(surface); }
};

using SurfaceRef = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

struct GFree {
    void operator()(gpointer memory) const noexcept { g_free(memory); }
};

// A string or block GLib allocated for us.
template <class T>
using GlibMemory = std::unique_ptr<T, GFree>;

struct ListFree {
    void operator()(GList* list) const noexcept { g_list_free(list); }
};

// A list made for us whose items we hold no reference to: only the list is ours
// (gtk_window_list_toplevels, gtk_container_get_children).
using ListRef = std::unique_ptr<GList, ListFree>;

struct FontDescriptionFree {
    void operator()(PangoFontDescription* description) const noexcept { pango_font_description_free(description); }
};

using FontDescriptionRef = std::unique_ptr<PangoFontDescription, FontDescriptionFree>;

struct ErrorFree {
    void operator()(GError* error) const noexcept { g_error_free(error); }
};

// The error a GLib call reported.
using ErrorRef = std::unique_ptr<GError, ErrorFree>;

struct VariantUnref {
    void operator()(GVariant* value) const noexcept { g_variant_unref(value); }
};

// A value GLib handed over with its reference (a D-Bus call's answer).
using VariantRef = std::unique_ptr<GVariant, VariantUnref>;

struct NodeInfoUnref {
    void operator()(GDBusNodeInfo* info) const noexcept { g_dbus_node_info_unref(info); }
};

using NodeInfoRef = std::unique_ptr<GDBusNodeInfo, NodeInfoUnref>;

struct WidgetDestroy {
    void operator()(GtkWidget* widget) const noexcept { gtk_widget_destroy(widget); }
};

// A top-level widget (a dialog) the holder made: GTK keeps it until it is destroyed.
using TopLevelWidget = std::unique_ptr<GtkWidget, WidgetDestroy>;

}  // namespace ui::gtk
