#include "screen_copy_counter.h"

#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <atomic>

namespace {

std::atomic<long> sharedCopies{0}, connectionCopies{0};

template <class Function>
Function* Next(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" Bool XShmGetImage(Display* display, Drawable drawable, XImage* image, int x, int y, unsigned long planes) {
    static const auto next = Next<decltype(XShmGetImage)>("XShmGetImage");
    ++sharedCopies;
    return next(display, drawable, image, x, y, planes);
}

extern "C" XImage* XGetSubImage(Display* display, Drawable drawable, int x, int y, unsigned width, unsigned height,
                                unsigned long planes, int format, XImage* image, int toX, int toY) {
    static const auto next = Next<decltype(XGetSubImage)>("XGetSubImage");
    ++connectionCopies;
    return next(display, drawable, x, y, width, height, planes, format, image, toX, toY);
}

namespace bench {

ScreenCopyCounts ScreenCopiesSoFar() { return {sharedCopies.load(), connectionCopies.load()}; }

}  // namespace bench
