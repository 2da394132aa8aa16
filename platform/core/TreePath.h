#pragma once

#include <string_view>

namespace velmor {

// Equality of two names, ASCII letters compared without case unless caseSensitive.
bool namesMatch(std::string_view a, std::string_view b, bool caseSensitive);

// Walks a separator-delimited path down a tree of nodes with a `getChildren()` list, taking the
// first child whose name (nameOf(child)) matches each step. Null when a step matches nothing.
template <typename Node, typename NameOf>
const Node* findByPath(const Node* node, std::string_view path, bool caseSensitive, char separator,
                       NameOf nameOf) {
    while (true) {
        size_t cut = path.find(separator);
        std::string_view step = path.substr(0, cut);
        const Node* next = nullptr;
        for (const Node& c : node->getChildren()) {
            if (namesMatch(nameOf(c), step, caseSensitive)) {
                next = &c;
                break;
            }
        }
        if (!next || cut == std::string_view::npos)
            return next;
        node = next;
        path.remove_prefix(cut + 1);
    }
}

} // namespace velmor
