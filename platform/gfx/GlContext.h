#pragma once

// Internal to the platform layer: which GL context is alive, and GL error checks. GL objects
// remember the context they were made in and only release their names while it is alive.
namespace velmor::gl::detail {

// A new context generation begins (returns its number, never 0).
unsigned beginContext();
// The context is about to be destroyed: no GL call may follow for its objects.
void endContext();
// The live generation, or 0 when there is no context.
unsigned currentContext();
bool isAlive(unsigned generation);

// In debug builds, reports any pending GL error with the place it was found (once per place
// per context, to standard error) and counts it; release builds do nothing.
void checkErrors(const char* where);
// GL errors seen so far in this process (debug builds).
unsigned errorCount();

} // namespace velmor::gl::detail
