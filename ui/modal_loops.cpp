// Which modal loops of the program run now: the overlay, the folder chooser and the
// message boxes each nest one in the message loop.
#include "ui/internals.h"

namespace ui {

namespace {
int modalLoops = 0;  // the main thread's alone
}

ModalLoopScope::ModalLoopScope() { ++modalLoops; }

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

}  // namespace ui
