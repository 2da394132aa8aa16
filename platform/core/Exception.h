#pragma once

#include <stdexcept>
#include <string>

namespace velmor {

// Base of every exception the platform layer throws.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& what) : std::runtime_error(what) {}
};

} // namespace velmor
