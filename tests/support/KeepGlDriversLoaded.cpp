// Linked into every GL suite. Mesa's driver is unloaded at exit before LeakSanitizer runs, so
// the allocations it keeps for the process's life show up from an unknown module that no
// suppression can name. Pinning the driver libraries keeps their names on the stacks.
#include <dlfcn.h>
#include <initializer_list>

namespace {

__attribute__((constructor)) void keepGlDriversLoaded() {
    for (const char* lib :
         {"libGLX_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
}

} // namespace
