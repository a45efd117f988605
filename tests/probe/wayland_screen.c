/* What a wlroots compositor shows on one output, read by the end-to-end tests the way
   they read an X server's root window: the output's pixels through the compositor's
   capture protocol, without the cursor, written as a binary PPM picture as the output
   shows them. The capture holds the output's mode as the device scans it out, the
   picture turned counter-clockwise (after a mirroring left to right) by the output's
   wl_output transform: this turns it back.

     wayland_screen INDEX FILE     INDEX counts the outputs in the order announced */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-screencopy-unstable-v1-client-protocol.h"

enum { MaxOutputs = 8 };

static struct wl_shm* shm;
static struct zwlr_screencopy_manager_v1* screencopy;
static struct wl_output* outputs[MaxOutputs];
static int32_t transforms[MaxOutputs];
static int output_count;

static struct {
    uint32_t format, width, height, stride, flags;
    int told, ready, failed;
} frame;

static void on_geometry(void* data, struct wl_output* output, int32_t x, int32_t y, int32_t width_mm,
                        int32_t height_mm, int32_t subpixel, const char* make, const char* model, int32_t transform) {
    (void)output, (void)x, (void)y, (void)width_mm, (void)height_mm, (void)subpixel, (void)make, (void)model;
    *(int32_t*)data = transform;
}
static void on_mode(void* data, struct wl_output* output, uint32_t flags, int32_t width, int32_t height,
                    int32_t refresh) {
    (void)data, (void)output, (void)flags, (void)width, (void)height, (void)refresh;
}

/* Version 1 is bound: only these events come. */
static const struct wl_output_listener output_listener = {on_geometry, on_mode, NULL, NULL, NULL, NULL};

static void announced(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    (void)data, (void)version;
    if (strcmp(interface, wl_shm_interface.name) == 0)
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    else if (strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0)
        screencopy = wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1);
    else if (strcmp(interface, wl_output_interface.name) == 0 && output_count < MaxOutputs) {
        outputs[output_count] = wl_registry_bind(registry, name, &wl_output_interface, 1);
        wl_output_add_listener(outputs[output_count], &output_listener, &transforms[output_count]);
        ++output_count;
    }
}

static void removed(void* data, struct wl_registry* registry, uint32_t name) { (void)data, (void)registry, (void)name; }

static const struct wl_registry_listener registry_listener = {announced, removed};

static void on_buffer(void* data, struct zwlr_screencopy_frame_v1* f, uint32_t format, uint32_t width, uint32_t height,
                      uint32_t stride) {
    (void)data, (void)f;
    frame.format = format, frame.width = width, frame.height = height, frame.stride = stride, frame.told = 1;
}
static void on_flags(void* data, struct zwlr_screencopy_frame_v1* f, uint32_t flags) {
    (void)data, (void)f;
    frame.flags = flags;
}
static void on_ready(void* data, struct zwlr_screencopy_frame_v1* f, uint32_t hi, uint32_t lo, uint32_t ns) {
    (void)data, (void)f, (void)hi, (void)lo, (void)ns;
    frame.ready = 1;
}
static void on_failed(void* data, struct zwlr_screencopy_frame_v1* f) {
    (void)data, (void)f;
    frame.failed = 1;
}

/* Version 1 is bound: only these events come. */
static const struct zwlr_screencopy_frame_v1_listener frame_listener = {on_buffer, on_flags, on_ready, on_failed,
                                                                        NULL,      NULL,     NULL};

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s INDEX FILE\n", argv[0]);
        return 2;
    }
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    wl_display_roundtrip(display); /* what the outputs say of themselves */
    const int index = atoi(argv[1]);
    if (!shm || !screencopy || index < 0 || index >= output_count) {
        fprintf(stderr, "no such output, or no capture\n");
        return 1;
    }
    struct zwlr_screencopy_frame_v1* f = zwlr_screencopy_manager_v1_capture_output(screencopy, 0, outputs[index]);
    zwlr_screencopy_frame_v1_add_listener(f, &frame_listener, NULL);
    while (!frame.told && !frame.failed && wl_display_dispatch(display) >= 0) {}
    const int rgb_order = frame.format == WL_SHM_FORMAT_XBGR8888 || frame.format == WL_SHM_FORMAT_ABGR8888;
    if (frame.failed || !(rgb_order || frame.format == WL_SHM_FORMAT_XRGB8888 || frame.format == WL_SHM_FORMAT_ARGB8888)) {
        fprintf(stderr, "no frame of a known format\n");
        return 1;
    }
    const size_t bytes = (size_t)frame.stride * frame.height;
    const int fd = memfd_create("wayland-screen", MFD_CLOEXEC);
    uint8_t* pixels = fd >= 0 && ftruncate(fd, (off_t)bytes) == 0
                          ? mmap(NULL, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                          : MAP_FAILED;
    if (pixels == MAP_FAILED) {
        perror("shared memory");
        return 1;
    }
    struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)bytes);
    struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, (int32_t)frame.width, (int32_t)frame.height,
                                                         (int32_t)frame.stride, frame.format);
    zwlr_screencopy_frame_v1_copy(f, buffer);
    while (!frame.ready && !frame.failed && wl_display_dispatch(display) >= 0) {}
    if (!frame.ready) {
        fprintf(stderr, "the copy failed\n");
        return 1;
    }
    FILE* out = fopen(argv[2], "wb");
    if (!out) {
        perror(argv[2]);
        return 1;
    }
    const int32_t transform = transforms[index];
    const int quarter = transform & 1; /* WL_OUTPUT_TRANSFORM_90 and 270, flipped or not */
    const uint32_t width = quarter ? frame.height : frame.width, height = quarter ? frame.width : frame.height;
    fprintf(out, "P6\n%u %u\n255\n", width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            /* The buffer's pixel that shows at (x, y): mirrored first where flipped, then
               turned back clockwise. */
            const uint32_t mx = transform >= WL_OUTPUT_TRANSFORM_FLIPPED ? width - 1 - x : x;
            uint32_t bx = mx, by = y;
            switch (transform & 3) {
                case 1: bx = y, by = width - 1 - mx; break;
                case 2: bx = width - 1 - mx, by = height - 1 - y; break;
                case 3: bx = height - 1 - y, by = mx; break;
            }
            const uint32_t row = frame.flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT ? frame.height - 1 - by : by;
            const uint8_t* p = pixels + (size_t)row * frame.stride + (size_t)bx * 4;
            const uint8_t rgb[3] = {rgb_order ? p[0] : p[2], p[1], rgb_order ? p[2] : p[0]};
            fwrite(rgb, 1, 3, out);
        }
    if (fclose(out) != 0) {
        perror(argv[2]);
        return 1;
    }
    wl_buffer_destroy(buffer);
    wl_shm_pool_destroy(pool);
    zwlr_screencopy_frame_v1_destroy(f);
    wl_display_disconnect(display);
    return 0;
}
