/* A monitor's PipeWire video stream as a desktop would send it, for the end-to-end
   tests of the ScreenCast portal: the shared test picture in one pixel format, with the
   row stride and first-row offset asked for, and the faults of real desktops on demand.

     pipewire_source FORMAT WIDTH HEIGHT STRIDE OFFSET MODE

   FORMAT is BGRx, RGBx, BGRA or RGBA (SPA's names: the bytes of a pixel in memory, in
   that order); STRIDE is the bytes from one row to the next (any number from WIDTH * 4,
   odd ones too) and OFFSET the bytes before the first row. MODE says what is sent:
     frames       a complete frame every tick
     interleaved  a complete frame, then an empty buffer (chunk size 0), one marked
                  corrupted and one a row too short, each holding another picture,
                  over and over
     silent       nothing at all: the stream is linked and never sends a frame
     slides       the pictures that the test shows, over time, with the damage it says:
                  each line on standard input
                    show SEED damage X,Y,W,H [X,Y,W,H ...]
                    show SEED none
                  shows picture SEED (the test picture moved 4000 × SEED pixels right
                  and 3000 × SEED down; 0 is the test picture itself) in a frame every
                  tick from then on, each saying (SPA_META_VideoDamage, which this mode
                  offers, as a desktop does) that those rectangles were drawn since
                  the frame before, or, with "none", leaving the list empty (the
                  desktop did not say where it drew). Nothing is sent before the first
                  line.
     slides-without-damage  the same, on a stream that offers no damage at all: the
                  rectangles of the lines are not sent
   It writes "node ID" once its node exists, then "linked" once a reader took the
   stream, each on a line of its own, and runs until it is stopped. */
#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/buffers.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum Mode { Frames, Interleaved, Silent, Slides, SlidesWithoutDamage };
/* What one buffer carries; the kinds of `interleaved` take turns in this order. */
enum Kind { Complete, Empty, Corrupted, Short, KindCount };
/* The most damage rectangles a line of `slides` may give: as many as a reader asks room
   for, at most (the program asks for 16). */
enum { MaxDamage = 16 };

static struct {
    struct pw_main_loop* loop;
    struct pw_stream* stream;
    struct spa_hook listener;
    enum spa_video_format format;
    uint32_t width, height, stride, offset;
    enum Mode mode;
    unsigned tick;
    uint8_t* pictures[KindCount]; /* RGB, width * height * 3 bytes each */
    int linked;
    /* `slides`: the picture shown (none before the first line), the damage its frames
       tell, and the part of a line read so far. */
    struct spa_source* input;
    uint8_t* slide;
    struct spa_rectangle damage[MaxDamage];
    struct spa_point damage_at[MaxDamage];
    unsigned damage_count;
    char line[1024];
    size_t line_length;
} source;

/* The shared test picture (tests/e2e_shared/picture.py, picture_pixel). */
static void picture_pixel(uint64_t x, uint64_t y, uint8_t rgb[3]) {
    rgb[0] = (uint8_t)((x * 7 + y * 3) & 255);
    rgb[1] = (uint8_t)((y * 5 + (x >> 2)) & 255);
    rgb[2] = (uint8_t)(((x ^ y) * 3 + ((x * 73856093 ^ y * 19349663) >> 9)) & 255);
}

/* The picture that a buffer of `kind` holds: the test picture in complete frames, the
   same shifted far away in the others, so that a reader which takes one of those never
   matches the test picture. The slides are the same pictures, `kind` their seed. */
static uint8_t* make_picture(unsigned kind) {
    uint8_t* rgb = malloc((size_t)source.width * source.height * 3);
    if (!rgb) abort();
    for (uint32_t y = 0; y < source.height; ++y)
        for (uint32_t x = 0; x < source.width; ++x)
            picture_pixel(x + 4000u * kind, y + 3000u * kind, rgb + ((size_t)y * source.width + x) * 3);
    return rgb;
}

/* Writes a picture in the stream's format: red, green and blue where the format puts
   them, the fourth byte (unused or alpha) and the rows' padding filled with a pattern a
   reader must never show. */
static void write_picture(uint8_t* to, const uint8_t* rgb) {
    const int red_first = source.format == SPA_VIDEO_FORMAT_RGBx || source.format == SPA_VIDEO_FORMAT_RGBA;
    for (uint32_t y = 0; y < source.height; ++y) {
        uint8_t* row = to + (size_t)source.stride * y;
        const uint8_t* from = rgb + (size_t)source.width * 3 * y;
        for (uint32_t x = 0; x < source.width; ++x) {
            row[4 * x] = from[3 * x + (red_first ? 0 : 2)];
            row[4 * x + 1] = from[3 * x + 1];
            row[4 * x + 2] = from[3 * x + (red_first ? 2 : 0)];
            row[4 * x + 3] = (uint8_t)(x * 13 + y);
        }
        memset(row + 4 * source.width, 0xA5, source.stride - 4 * source.width);
    }
}

/* Tells the damage of the slide shown in the buffer's meta, where the reader took it:
   the rectangles, then an empty one that ends the list when there is room. */
static void write_damage(struct spa_buffer* buffer) {
    struct spa_meta* meta = spa_buffer_find_meta(buffer, SPA_META_VideoDamage);
    if (!meta) return;
    struct spa_meta_region* regions = meta->data;
    const size_t room = meta->size / sizeof *regions;
    size_t i = 0;
    for (; i < source.damage_count && i < room; ++i) {
        regions[i].region.position = source.damage_at[i];
        regions[i].region.size = source.damage[i];
    }
    if (i < room) memset(&regions[i], 0, sizeof regions[i]);
}

static void on_process(void* data) {
    (void)data;
    struct pw_buffer* buffer = pw_stream_dequeue_buffer(source.stream);
    if (!buffer) return;
    struct spa_data* d = &buffer->buffer->datas[0];
    const enum Kind kind = source.mode == Interleaved ? (enum Kind)(source.tick++ % KindCount) : Complete;
    const uint32_t frame = source.stride * source.height;
    if (!d->data || d->maxsize < source.offset + frame) {
        fprintf(stderr, "pipewire_source: a buffer of %u bytes is too small\n", d->maxsize);
        d->chunk->size = 0;
        pw_stream_queue_buffer(source.stream, buffer);
        return;
    }
    memset(d->data, 0x5A, source.offset);
    write_picture((uint8_t*)d->data + source.offset, source.slide ? source.slide : source.pictures[kind]);
    write_damage(buffer->buffer);
    d->chunk->offset = source.offset;
    d->chunk->stride = (int32_t)source.stride;
    d->chunk->size = kind == Empty ? 0 : kind == Short ? frame - source.stride : frame;
    d->chunk->flags = kind == Corrupted ? SPA_CHUNK_FLAG_CORRUPTED : SPA_CHUNK_FLAG_NONE;
    pw_stream_queue_buffer(source.stream, buffer);
}

/* The stream drives itself, as a compositor's does: a tick starts each cycle. */
static void on_tick(void* data, uint64_t expirations) {
    (void)data, (void)expirations;
    const int slides = source.mode == Slides || source.mode == SlidesWithoutDamage;
    if (source.linked && source.mode != Silent && (!slides || source.slide)) pw_stream_trigger_process(source.stream);
}

static void on_state_changed(void* data, enum pw_stream_state old, enum pw_stream_state state, const char* error) {
    (void)data, (void)old;
    static int told;
    if (state == PW_STREAM_STATE_PAUSED && !told) {
        printf("node %u\n", pw_stream_get_node_id(source.stream));
        fflush(stdout);
        told = 1;
    }
    if (state == PW_STREAM_STATE_STREAMING) {
        printf("linked\n");
        fflush(stdout);
    }
    source.linked = state == PW_STREAM_STATE_STREAMING;
    if (state == PW_STREAM_STATE_ERROR) {
        fprintf(stderr, "pipewire_source: %s\n", error ? error : "stream error");
        pw_main_loop_quit(source.loop);
    }
}

/* The reader agreed on the format: the buffers it needs, at the stride and offset
   asked for, and in `slides` room for the damage, which the reader takes if it wants. */
static void on_param_changed(void* data, uint32_t id, const struct spa_pod* param) {
    (void)data;
    if (id != SPA_PARAM_Format || !param) return;
    uint8_t space[512];
    struct spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof space);
    const struct spa_pod* params[] = {spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
        SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size,
        SPA_POD_Int((int32_t)(source.offset + source.stride * source.height)), SPA_PARAM_BUFFERS_stride,
        SPA_POD_Int((int32_t)source.stride), SPA_PARAM_BUFFERS_dataType,
        SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))),
                                      spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoDamage),
        SPA_PARAM_META_size,
        SPA_POD_CHOICE_RANGE_Int((int32_t)sizeof(struct spa_meta_region) * MaxDamage,
                                 (int32_t)sizeof(struct spa_meta_region),
                                 (int32_t)sizeof(struct spa_meta_region) * MaxDamage))};
    pw_stream_update_params(source.stream, params, source.mode == Slides ? 2 : 1);
}

/* One line of `slides`: the picture to show from now on and its damage. */
static int show(char* line) {
    char* words = NULL;
    const char* command = strtok_r(line, " \t", &words);
    const char* seed = strtok_r(NULL, " \t", &words);
    const char* kind = strtok_r(NULL, " \t", &words);
    if (!command || strcmp(command, "show") != 0 || !seed || !kind) return 0;
    struct spa_point at[MaxDamage];
    struct spa_rectangle size[MaxDamage];
    unsigned count = 0;
    if (strcmp(kind, "damage") == 0) {
        for (const char* r; (r = strtok_r(NULL, " \t", &words));) {
            int x, y;
            unsigned w, h;
            if (count == MaxDamage || sscanf(r, "%d,%d,%u,%u", &x, &y, &w, &h) != 4 || w == 0 || h == 0) return 0;
            at[count] = (struct spa_point){x, y};
            size[count++] = (struct spa_rectangle){w, h};
        }
        if (count == 0) return 0;
    } else if (strcmp(kind, "none") != 0 || strtok_r(NULL, " \t", &words)) {
        return 0;
    }
    free(source.slide);
    source.slide = make_picture((unsigned)strtoul(seed, NULL, 10));
    memcpy(source.damage_at, at, sizeof at[0] * count);
    memcpy(source.damage, size, sizeof size[0] * count);
    source.damage_count = count;
    return 1;
}

static void on_input(void* data, int fd, uint32_t mask) {
    (void)data, (void)mask;
    const ssize_t got = read(fd, source.line + source.line_length, sizeof source.line - 1 - source.line_length);
    if (got <= 0) {
        pw_loop_remove_source(pw_main_loop_get_loop(source.loop), source.input); /* the test said all it had to */
        source.input = NULL;
        return;
    }
    source.line_length += (size_t)got;
    source.line[source.line_length] = '\0';
    char* end;
    while ((end = strchr(source.line, '\n'))) {
        *end = '\0';
        if (!show(source.line)) fprintf(stderr, "pipewire_source: cannot read the line \"%s\"\n", source.line);
        source.line_length -= (size_t)(end + 1 - source.line);
        memmove(source.line, end + 1, source.line_length + 1);
    }
    if (source.line_length == sizeof source.line - 1) source.line_length = 0; /* no line is that long */
}

static const struct pw_stream_events stream_events = {
    PW_VERSION_STREAM_EVENTS,
    .state_changed = on_state_changed,
    .param_changed = on_param_changed,
    .process = on_process,
};

static void on_signal(void* data, int number) {
    (void)number;
    pw_main_loop_quit(data);
}

static int parse_format(const char* name, enum spa_video_format* format) {
    static const struct {
        const char* name;
        enum spa_video_format format;
    } formats[] = {{"BGRx", SPA_VIDEO_FORMAT_BGRx},
                   {"RGBx", SPA_VIDEO_FORMAT_RGBx},
                   {"BGRA", SPA_VIDEO_FORMAT_BGRA},
                   {"RGBA", SPA_VIDEO_FORMAT_RGBA}};
    for (size_t i = 0; i < sizeof formats / sizeof formats[0]; ++i)
        if (strcmp(name, formats[i].name) == 0) return *format = formats[i].format, 1;
    return 0;
}

static int parse_mode(const char* name, enum Mode* mode) {
    static const char* const modes[] = {"frames", "interleaved", "silent", "slides", "slides-without-damage"};
    for (int i = 0; i < 5; ++i)
        if (strcmp(name, modes[i]) == 0) return *mode = (enum Mode)i, 1;
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 7 || !parse_format(argv[1], &source.format) || !parse_mode(argv[6], &source.mode)) {
        fprintf(stderr, "usage: pipewire_source BGRx|RGBx|BGRA|RGBA WIDTH HEIGHT STRIDE OFFSET "
                        "frames|interleaved|silent|slides|slides-without-damage\n");
        return 2;
    }
    source.width = (uint32_t)strtoul(argv[2], NULL, 10);
    source.height = (uint32_t)strtoul(argv[3], NULL, 10);
    source.stride = (uint32_t)strtoul(argv[4], NULL, 10);
    source.offset = (uint32_t)strtoul(argv[5], NULL, 10);
    if (source.width == 0 || source.height == 0 || source.stride < source.width * 4) {
        fprintf(stderr, "pipewire_source: the stride must hold a row of WIDTH pixels\n");
        return 2;
    }
    for (int kind = 0; kind < KindCount; ++kind) source.pictures[kind] = make_picture((enum Kind)kind);

    pw_init(&argc, &argv);
    source.loop = pw_main_loop_new(NULL);
    struct pw_loop* loop = pw_main_loop_get_loop(source.loop);
    pw_loop_add_signal(loop, SIGINT, on_signal, source.loop);
    pw_loop_add_signal(loop, SIGTERM, on_signal, source.loop);
    source.stream = pw_stream_new_simple(
        loop, "orbalise-test-monitor",
        pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_ROLE, "Screen", NULL), &stream_events,
        NULL);

    uint8_t space[512];
    struct spa_pod_builder builder = SPA_POD_BUILDER_INIT(space, sizeof space);
    const struct spa_rectangle size = {source.width, source.height};
    const struct spa_fraction rate = {0, 1};
    const struct spa_pod* params[] = {spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video),
        SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format, SPA_POD_Id(source.format),
        SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size), SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate))};
    if (pw_stream_connect(source.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
                          PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS, params, 1) < 0) {
        fprintf(stderr, "pipewire_source: cannot connect to PipeWire\n");
        return 1;
    }
    if (source.mode == Slides || source.mode == SlidesWithoutDamage)
        source.input = pw_loop_add_io(loop, STDIN_FILENO, SPA_IO_IN | SPA_IO_HUP, false, on_input, NULL);
    struct spa_source* ticks = pw_loop_add_timer(loop, on_tick, NULL);
    struct timespec period = {0, 40 * 1000 * 1000};
    pw_loop_update_timer(loop, ticks, &period, &period, false);

    pw_main_loop_run(source.loop);

    pw_stream_destroy(source.stream);
    pw_main_loop_destroy(source.loop);
    for (int kind = 0; kind < KindCount; ++kind) free(source.pictures[kind]);
    free(source.slide);
    pw_deinit();
    return 0;
}
