#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace velmor {

// Base of every exception the platform layer throws.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& what) : std::runtime_error(what) {}
};

// A text that does not convert to the requested type (a data tree's typed read).
class ExcNonConvertible : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be read or written. what() names the file; cause() is the reason alone (the
// system's error text, or our own for a refusal), for lines that name the file themselves.
class ExcFileIo : public Exception {
public:
    explicit ExcFileIo(const std::string& what) : Exception(what), mCause(what) {}
    ExcFileIo(const std::string& what, std::string cause) : Exception(what), mCause(std::move(cause)) {}

    const std::string& cause() const { return mCause; }

private:
    std::string mCause;
};

} // namespace velmor
