#pragma once

#include "platform/core/JsonTree.h"

#include <type_traits>
#include <variant>

namespace velmor {

// A key of a tuning file and the member of Target it sets.
template <typename Target, typename... Members> struct JsonField {
    const char* mKey;
    std::variant<Members Target::*...> mMember;
};

// Sets, in table order, each member whose key the tree has. A value that does not convert throws
// ExcNonConvertible there, keeping the members set before it. A bool member is read through the
// integer conversion: 0 is false, any other integer true.
template <typename Target, typename... Members, size_t N>
void readJsonFields(const JsonTree& json, const JsonField<Target, Members...> (&fields)[N], Target& target) {
    for (const auto& field : fields) {
        const JsonTree* node = json.findChild(field.mKey);
        if (!node)
            continue;
        std::visit(
            [&](auto member) {
                auto& value = target.*member;
                using Value = std::remove_reference_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, bool>)
                    value = node->getValue<int>() != 0;
                else
                    value = node->getValue<Value>();
            },
            field.mMember);
    }
}

} // namespace velmor
