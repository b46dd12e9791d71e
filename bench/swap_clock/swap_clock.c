// Loaded into a measured program with LD_PRELOAD: notes the monotonic time
// after each buffer swap of its SDL windows and, when the program ends, writes
// one line of nanoseconds per swap to the file named by TAVIK_SWAP_TIMES.
// The frame times a benchmark reads are the gaps between these lines.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;
typedef void (*SwapFunction)(SDL_Window*);

enum { swap_capacity = 1 << 16 };
static long long swap_times[swap_capacity];
static int swap_count = 0;

void SDL_GL_SwapWindow(SDL_Window* window) {
    static SwapFunction real_swap = NULL;
    if (real_swap == NULL) real_swap = (SwapFunction)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real_swap != NULL) real_swap(window);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (swap_count < swap_capacity) swap_times[swap_count++] = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

__attribute__((destructor)) static void write_swap_times(void) {
    // A process that never swapped (a shell or helper it started) leaves the file alone.
    const char* path = getenv("TAVIK_SWAP_TIMES");
    if (path == NULL || swap_count == 0) return;
    FILE* out = fopen(path, "w");
    if (out == NULL) return;
    for (int i = 0; i < swap_count; ++i) fprintf(out, "%lld\n", swap_times[i]);
    fclose(out);
}
