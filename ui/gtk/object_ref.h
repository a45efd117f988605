#pragma once
// Ownership of GObject and cairo references shown in the type: each holds one
// reference and gives it back when it goes; none can be copied.

#include <cairo.h>
#include <glib-object.h>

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

}  // namespace ui::gtk
