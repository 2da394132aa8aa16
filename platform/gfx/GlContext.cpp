/*
 * Tracks one process-wide GL context as a generation number plus a live flag, so objects stamped
 * with a generation can tell whether their context still exists; debug builds also drain, count
 * and report pending GL errors.
 */
#include "platform/gfx/GlContext.h"

#include <epoxy/gl.h>
#include <iostream>
#include <set>
#include <string>

namespace velmor::gl::detail {
namespace {

unsigned sGeneration = 0;
bool sAlive = false;
unsigned sErrors = 0;
std::set<std::string> sReported;

} // namespace

unsigned beginContext() {
    ++sGeneration;
    sAlive = true;
    sReported.clear();
    return sGeneration;
}

void endContext() {
    sAlive = false;
}

unsigned currentContext() {
    return sAlive ? sGeneration : 0;
}

bool isAlive(unsigned generation) {
    // A generation from an earlier context fails the equality test even while a newer context is
    // alive.
    return sAlive && generation != 0 && generation == sGeneration;
}

void checkErrors([[maybe_unused]] const char* where) {
#ifndef NDEBUG
    if (!sAlive)
        return;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        ++sErrors;
        if (sReported.insert(where).second)
            std::cerr << "GL error 0x" << std::hex << e << std::dec << " in " << where << "\n";
    }
#endif
}

unsigned errorCount() {
    return sErrors;
}

} // namespace velmor::gl::detail
