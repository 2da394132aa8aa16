#pragma once

#include "platform/core/Color.h"

#include <string>

namespace velmor {

class JsonTree;

// The array keyed key of the three components (red, green, blue).
JsonTree toJson(const Color& c, const std::string& key);
// When node has a member key with exactly 3 elements, c becomes their floats; otherwise c stays.
void jsonValue(const JsonTree& node, const std::string& key, Color& c);

} // namespace velmor
