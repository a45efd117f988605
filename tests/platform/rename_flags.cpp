// Stands in for the C library's renameat2 in the test program, which the hooks linked
// into it call: the system's own, unless a test asks for its flags to be refused.
#include "rename_flags.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {
bool flagsRefused = false;
}  // namespace

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    if (flagsRefused && flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<int>(syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

namespace testsupport {

RenameFlags::RenameFlags(bool refused) { flagsRefused = refused; }

RenameFlags::~RenameFlags() { flagsRefused = false; }

}  // namespace testsupport
