/* Preloaded into the native program by a test: the process is killed the moment the
   program's own code (not a library's: cairo shares memory with the server too) asks
   the X server to attach a shared memory segment, as a kill or a lost connection may
   end it before the server has answered. Whatever segment it made must not outlive it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <sys/auxv.h>

static int called_by_the_program(const void* return_address) {
    Dl_info caller, program;
    return dladdr(return_address, &caller) && dladdr((const void*)getauxval(AT_PHDR), &program) &&
           caller.dli_fbase == program.dli_fbase;
}

int XShmAttach(void* display, void* segment) {
    if (called_by_the_program(__builtin_return_address(0))) raise(SIGKILL);
    int (*attach)(void*, void*);
    *(void**)&attach = dlsym(RTLD_NEXT, "XShmAttach");  /* POSIX's way to a function's address */
    return attach(display, segment);
}
