/* Preloaded into the native program by a test: rename takes no flags here, as on some
   network and FUSE file systems, so the program must make its new name another way
   without ever replacing a file. */
#include <errno.h>

int renameat2(int from_folder, const char* from, int to_folder, const char* to, unsigned int flags) {
    (void)from_folder, (void)from, (void)to_folder, (void)to, (void)flags;
    errno = EINVAL;
    return -1;
}
