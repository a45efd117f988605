#include "screen_content.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "images.h"

namespace bench {

namespace {

void ShowOnRoot(Display* display, const Image& image) {
    const int screen = DefaultScreen(display);
    if (DefaultDepth(display, screen) != 24) throw std::runtime_error("the X screen is not 24-bit");
    const ::Window root = RootWindow(display, screen);
    // The picture's bytes as they are (blue, green, red, unused): the server's own order
    // on a little-endian 24-bit TrueColor screen.
    XImage picture{};
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.format = ZPixmap;
    picture.data = reinterpret_cast<char*>(const_cast<std::uint8_t*>(image.bgrx.data()));
    picture.byte_order = LSBFirst;
    picture.bitmap_unit = 32;
    picture.bitmap_bit_order = LSBFirst;
    picture.bitmap_pad = 32;
    picture.depth = 24;
    picture.bytes_per_line = static_cast<int>(image.width * 4);
    picture.bits_per_pixel = 32;
    picture.red_mask = 0xFF0000;
    picture.green_mask = 0x00FF00;
    picture.blue_mask = 0x0000FF;
    if (!XInitImage(&picture)) throw std::runtime_error("XInitImage refused the picture");
    const Pixmap pixmap = XCreatePixmap(display, root, image.width, image.height, 24);
    const GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, &picture, 0, 0, 0, 0, image.width, image.height);
    XFreeGC(display, gc);
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XFreePixmap(display, pixmap);  // the root window keeps it as long as it needs it
    XClearWindow(display, root);
    XSync(display, False);
}

std::string FileText(const char* relativePath) {
    std::ifstream file(std::string(ORBALISE_SOURCE_DIR) + "/" + relativePath);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

GtkWidget* TextWindow(const std::string& text, bool monospace, int x, int y, int width, int height) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    gtk_window_move(GTK_WINDOW(window), x, y);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(view), monospace);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), monospace ? GTK_WRAP_NONE : GTK_WRAP_WORD);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text.c_str(), -1);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    gtk_container_add(GTK_CONTAINER(window), scrolled);
    return window;
}

GtkWidget* WidgetWindow(int x, int y) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_move(GTK_WINDOW(window), x, y);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 16);
    const char* const labels[] = {"Dossier", "Zone", "Largeur", "Hauteur", "Nom", "Format"};
    int row = 0;
    for (const char* label : labels) {
        gtk_grid_attach(GTK_GRID(grid), gtk_label_new(label), 0, row, 1, 1);
        GtkWidget* entry = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(entry), (std::string(label) + " : valeur d\u2019exemple").c_str());
        gtk_grid_attach(GTK_GRID(grid), entry, 1, row++, 1, 1);
    }
    gtk_grid_attach(GTK_GRID(grid), gtk_check_button_new_with_label("Activer le son"), 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), gtk_button_new_with_label("Prendre un clich\u00e9"), 1, row++, 1, 1);
    GtkWidget* calendar = gtk_calendar_new();
    gtk_calendar_select_month(GTK_CALENDAR(calendar), 5, 2024);
    gtk_calendar_select_day(GTK_CALENDAR(calendar), 14);
    gtk_grid_attach(GTK_GRID(grid), calendar, 0, row++, 2, 1);
    GtkWidget* progress = gtk_progress_bar_new();
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progress), 0.6);
    gtk_grid_attach(GTK_GRID(grid), progress, 0, row, 2, 1);
    gtk_container_add(GTK_CONTAINER(window), grid);
    return window;
}

// Draws everything that is pending, the server's answers included.
void Settle() {
    for (int round = 0; round < 3; ++round) {
        gdk_display_sync(gdk_display_get_default());
        while (gtk_events_pending()) gtk_main_iteration();
    }
}

}  // namespace

struct ShownContent::Windows {
    std::vector<GtkWidget*> windows;
    ~Windows() {
        for (GtkWidget* window : windows) gtk_widget_destroy(window);
    }
};

ShownContent::ShownContent(ScreenContent content, std::uint32_t zoneWidth) : windows_(new Windows) {
    const ScreenSize size = ScreenSizeOfDisplay();
    ShowOnRoot(gdk_x11_get_default_xdisplay(),
               MakeImage(content == ScreenContent::Photo ? Content::Photo : Content::Desktop, size.width, size.height));
    if (content == ScreenContent::Windows) {
        // Nothing that blinks or moves: every snapshot of the zone must be alike.
        g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, "gtk-enable-animations", FALSE, nullptr);
        const int s = static_cast<int>(zoneWidth) / 1920 > 1 ? 2 : 1;  // larger windows on a larger zone
        windows_->windows = {TextWindow(FileText("README.md"), false, 30 * s, 40 * s, 760 * s, 980 * s),
                             TextWindow(FileText("snapshot/png_writer.cpp"), true, 600 * s, 160 * s, 900 * s, 860 * s),
                             TextWindow(FileText("docs/architecture.md"), false, 1380 * s, 520 * s, 640 * s, 520 * s),
                             WidgetWindow(1420 * s, 30 * s)};
        for (GtkWidget* window : windows_->windows) gtk_widget_show_all(window);
    }
    Settle();
}

ShownContent::~ShownContent() = default;

std::string Describe(ScreenContent content) {
    switch (content) {
        case ScreenContent::Picture: return "desktop-like picture";
        case ScreenContent::Photo: return "photo-like picture";
        case ScreenContent::Windows: break;
    }
    return "real GTK windows (text views, widgets) over a desktop-like picture";
}

ScreenSize ScreenSizeOfDisplay() {
    Display* display = gdk_x11_get_default_xdisplay();
    const int screen = DefaultScreen(display);
    return {static_cast<std::uint32_t>(DisplayWidth(display, screen)),
            static_cast<std::uint32_t>(DisplayHeight(display, screen))};
}

RgbPixels ScreenPixels(std::uint32_t width, std::uint32_t height) {
    GdkPixbuf* pixbuf =
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), 0, 0, static_cast<int>(width), static_cast<int>(height));
    if (!pixbuf) throw std::runtime_error("cannot read the screen");
    RgbPixels pixels{width, height, {}, true};
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* bytes = gdk_pixbuf_read_pixels(pixbuf);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const guchar* p = bytes + static_cast<std::ptrdiff_t>(y) * stride + x * channels;
            pixels.rgb.insert(pixels.rgb.end(), {p[0], p[1], p[2]});
        }
    g_object_unref(pixbuf);
    return pixels;
}

}  // namespace bench
