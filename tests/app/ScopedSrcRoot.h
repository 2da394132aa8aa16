/*
 * Test guard that sets or clears VELMORSRCROOT for its lifetime, then restores the earlier value
 * or absence. Copying is deleted so the restore runs only once.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace velmor::test {

// Sets or clears VELMORSRCROOT for one test and restores it afterwards.
class ScopedSrcRoot {
public:
    explicit ScopedSrcRoot(const char* value) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("VELMORSRCROOT"))
            mOld = old;
        if (value)
            ::setenv("VELMORSRCROOT", value, 1);
        else
            ::unsetenv("VELMORSRCROOT");
    }
    ~ScopedSrcRoot() {
        if (mOld)
            ::setenv("VELMORSRCROOT", mOld->c_str(), 1);
        else
            ::unsetenv("VELMORSRCROOT");
    }
    ScopedSrcRoot(const ScopedSrcRoot&) = delete;
    ScopedSrcRoot& operator=(const ScopedSrcRoot&) = delete;

private:
    // Empty when the variable was unset, so the destructor unsets it again.
    std::optional<std::string> mOld;
};

} // namespace velmor::test
