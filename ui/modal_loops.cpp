// Which modal loops of the program run now: the overlay, the folder chooser and the
// message boxes each nest one in the message loop.
#include "ui/internals.h"

namespace ui {

namespace {
// The main thread's alone.
int modalLoops = 0;
unsigned modalLoopsStarted = 0;
}  // namespace

ModalLoopScope::ModalLoopScope() {
    ++modalLoops;
    ++modalLoopsStarted;
}

ModalLoopScope::~ModalLoopScope() {
    if (--modalLoops == 0) {
        try {
            ResumeBackgroundReports();
        } catch (...) {
            // Without memory for the reminder, the reports wait for the next job's.
        }
    }
}

bool ModalLoopRunning() { return modalLoops > 0; }

unsigned ModalLoopsStarted() { return modalLoopsStarted; }

}  // namespace ui
