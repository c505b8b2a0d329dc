/* Preloaded into a program by run.py (LD_PRELOAD): instead of the program's main, prints the CPU
 * time the process has used so far and the number of shared objects loaded, then exits. What it
 * prints is the cost of the dynamic loader and of every library's constructors: the work done
 * before main. Built by run.py with the system's C compiler. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef int (*MainFunction)(int, char**, char**);
typedef int (*StartFunction)(MainFunction, int, char**, void (*)(void), void (*)(void), void (*)(void), void*);

/* Counts the shared objects but the program itself (no name), the vDSO and this library. */
static int CountObject(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    const char* name = info->dlpi_name;
    if (name && name[0] && !strstr(name, "linux-vdso") && !strstr(name, "kelvaro-before-main")) ++*(int*)data;
    return 0;
}

static int ReportInsteadOfMain(int argc, char** argv, char** envp) {
    (void)argc;
    (void)argv;
    (void)envp;
    struct timespec cpu;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    int objects = 0;
    dl_iterate_phdr(CountObject, &objects);
    fprintf(stderr, "before-main cpu=%.6f objects=%d\n", cpu.tv_sec + cpu.tv_nsec / 1e9, objects);
    _exit(0);
}

int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(void), void (*fini)(void),
                      void (*rtldFini)(void), void* stackEnd) {
    (void)main;
    StartFunction real = (StartFunction)dlsym(RTLD_NEXT, "__libc_start_main");
    return real(ReportInsteadOfMain, argc, argv, init, fini, rtldFini, stackEnd);
}
