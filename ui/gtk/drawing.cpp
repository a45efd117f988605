// Canvas drawing with cairo, in the window's device pixels.
#include "ui/gtk/widgets.h"

namespace ui::platform {

namespace {

// Theme colours are the window's own, as its style gives them.
GdkRGBA ToRgba(const PaintTarget& target, Color color) {
    const GtkStateFlags state = gtk_style_context_get_state(target.style);
    GdkRGBA rgba{color.Red / 255.0, color.Green / 255.0, color.Blue / 255.0, 1.0};
    switch (color.SystemColor) {
        case Color::System::ButtonFace: {
            GdkRGBA* background = nullptr;
            gtk_style_context_get(target.style, state, GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &background, nullptr);
            if (background) {
                rgba = *background;
                gdk_rgba_free(background);
            }
            break;
        }
        case Color::System::WindowText: gtk_style_context_get_color(target.style, state, &rgba); break;
        case Color::System::None: break;
    }
    return rgba;
}

void SetSource(const PaintTarget& target, Color color) {
    const GdkRGBA rgba = ToRgba(target, color);
    gdk_cairo_set_source_rgba(target.cr, &rgba);
}

}  // namespace

void FillRectangle(PaintTarget& target, const TRect& area, Color color) {
    SetSource(target, color);
    cairo_rectangle(target.cr, area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top);
    cairo_fill(target.cr);
}

// The outline lies inside the rectangle, its right and bottom edges excluded, as a
// one-pixel pen draws it on Windows.
void DrawRectangle(PaintTarget& target, const TRect& area, const TPen& pen, const TBrush& brush) {
    if (brush.Style == BrushStyle::Solid) FillRectangle(target, area, brush.BrushColor);
    const double width = pen.Width > 0 ? pen.Width : 1;
    SetSource(target, pen.PenColor);
    cairo_set_line_width(target.cr, width);
    cairo_rectangle(target.cr, area.Left + width / 2, area.Top + width / 2, area.Right - area.Left - width,
                    area.Bottom - area.Top - width);
    cairo_stroke(target.cr);
}

}  // namespace ui::platform
