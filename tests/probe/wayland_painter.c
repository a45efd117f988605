/* Paints the shared test picture (tests/e2e_shared/picture.py) over the whole of the
   first monitor, one picture pixel on each monitor pixel whatever the monitor's scale,
   whole or fractional: a full-screen window whose buffer has the monitor's pixels and
   is shown at the window's logical size through wp_viewporter, which a toolkit such as
   GTK 3 cannot do at 1.5. Prints "painted" once the compositor has shown it, then
   stays until it is stopped.

     wayland_painter WIDTH HEIGHT     the monitor's size in pixels */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* shell;
static struct wp_viewporter* viewporter;

static struct {
    int32_t width, height;  /* the logical size the compositor asks for */
    int configured, painted, closed;
} window;

static void announced(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    (void)data, (void)version;
    if (strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    else if (strcmp(interface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
        shell = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
    else if (strcmp(interface, wp_viewporter_interface.name) == 0)
        viewporter = wl_registry_bind(registry, name, &wp_viewporter_interface, 1);
}

static void removed(void* data, struct wl_registry* registry, uint32_t name) { (void)data, (void)registry, (void)name; }

static const struct wl_registry_listener registry_listener = {announced, removed};

static void on_ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
    (void)data;
    xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener shell_listener = {on_ping};

static void on_surface_configure(void* data, struct xdg_surface* surface, uint32_t serial) {
    (void)data;
    xdg_surface_ack_configure(surface, serial);
    window.configured = 1;
}

static const struct xdg_surface_listener surface_listener = {on_surface_configure};

static void on_toplevel_configure(void* data, struct xdg_toplevel* toplevel, int32_t width, int32_t height,
                                  struct wl_array* states) {
    (void)data, (void)toplevel, (void)states;
    window.width = width, window.height = height;
}

static void on_toplevel_close(void* data, struct xdg_toplevel* toplevel) {
    (void)data, (void)toplevel;
    window.closed = 1;
}

static const struct xdg_toplevel_listener toplevel_listener = {on_toplevel_configure, on_toplevel_close};

static void on_frame_done(void* data, struct wl_callback* callback, uint32_t time) {
    (void)data, (void)time;
    wl_callback_destroy(callback);
    window.painted = 1;
}

static const struct wl_callback_listener frame_listener = {on_frame_done};

/* picture.picture_pixel, as XRGB8888. */
static uint32_t picture_pixel(int64_t x, int64_t y) {
    const uint32_t red = (uint32_t)((x * 7 + y * 3) & 255), green = (uint32_t)((y * 5 + (x >> 2)) & 255);
    const uint32_t blue = (uint32_t)(((x ^ y) * 3 + ((x * 73856093 ^ y * 19349663) >> 9)) & 255);
    return red << 16 | green << 8 | blue;
}

static struct wl_buffer* picture_buffer(int32_t width, int32_t height) {
    const size_t bytes = (size_t)width * (size_t)height * 4;
    const int fd = memfd_create("wayland-painter", MFD_CLOEXEC);
    uint32_t* pixels = fd >= 0 && ftruncate(fd, (off_t)bytes) == 0
                           ? mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                           : MAP_FAILED;
    if (pixels == MAP_FAILED) return NULL;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) pixels[(size_t)y * (size_t)width + (size_t)x] = picture_pixel(x, y);
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)bytes);
    struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const int32_t width = atoi(argv[1]), height = atoi(argv[2]);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!compositor || !shm || !shell || !viewporter || width <= 0 || height <= 0) {
        fprintf(stderr, "the compositor lacks a protocol the painter needs\n");
        return 1;
    }
    xdg_wm_base_add_listener(shell, &shell_listener, NULL);
    struct wl_surface* surface = wl_compositor_create_surface(compositor);
    struct xdg_surface* shell_surface = xdg_wm_base_get_xdg_surface(shell, surface);
    xdg_surface_add_listener(shell_surface, &surface_listener, NULL);
    struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(shell_surface);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
    xdg_toplevel_set_title(toplevel, "painter");
    xdg_toplevel_set_fullscreen(toplevel, NULL);
    wl_surface_commit(surface);
    /* The first configure of a full-screen window gives the monitor's logical size. */
    while (!(window.configured && window.width > 0) && !window.closed && wl_display_dispatch(display) >= 0) {}
    struct wl_buffer* buffer = picture_buffer(width, height);
    if (window.closed || !buffer) {
        fprintf(stderr, "no full-screen window, or no buffer\n");
        return 1;
    }
    struct wp_viewport* viewport = wp_viewporter_get_viewport(viewporter, surface);
    wp_viewport_set_destination(viewport, window.width, window.height);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage(surface, 0, 0, window.width, window.height);
    wl_callback_add_listener(wl_surface_frame(surface), &frame_listener, NULL);
    wl_surface_commit(surface);
    while (!window.painted && wl_display_dispatch(display) >= 0) {}
    if (!window.painted) return 1;
    printf("painted\n");
    fflush(stdout);
    while (!window.closed && wl_display_dispatch(display) >= 0) {}
    return 0;
}
