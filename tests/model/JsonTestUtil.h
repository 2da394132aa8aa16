#pragma once

#include "platform/core/JsonTree.h"

#include <cstring>

namespace velmor::test {

// The save-file wrapper as the shell builds it: header first, then the payload.
inline JsonTree wrapSaveFile(JsonTree payload, const char* type) {
    JsonTree header = JsonTree::makeObject("Velmor");
    header.addChild(JsonTree("version", "1.0")).addChild(JsonTree("type", type));
    JsonTree root = JsonTree::makeObject();
    root.addChild(std::move(header)).addChild(std::move(payload));
    return root;
}

// Equal to the bit, so -0 and 0 differ.
inline bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace velmor::test
