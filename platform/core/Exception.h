#pragma once

#include <stdexcept>
#include <string>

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

// A file that cannot be read or written.
class ExcFileIo : public Exception {
public:
    using Exception::Exception;
};

} // namespace velmor
