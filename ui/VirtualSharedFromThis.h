#pragma once

#include <memory>
#include <type_traits>

namespace velmor {

// Lets every class of a hierarchy with virtual bases reach its own shared_ptr: the one weak
// self-reference lives in this base, and each level casts it to its own type.
class virtual_enable_shared_from_this_base
    : public std::enable_shared_from_this<virtual_enable_shared_from_this_base> {
public:
    virtual ~virtual_enable_shared_from_this_base() = default;
};

template <typename T>
class virtual_enable_shared_from_this : public virtual virtual_enable_shared_from_this_base {
public:
    // Throws std::bad_weak_ptr when no shared_ptr owns the object; empty when the cast fails.
    std::shared_ptr<T> shared_from_this() { return cast(weak_from_this().lock()); }
    std::shared_ptr<const T> shared_from_this() const { return cast(weak_from_this().lock()); }

private:
    template <typename P> static auto cast(std::shared_ptr<P> self) {
        if (!self)
            throw std::bad_weak_ptr();
        return std::dynamic_pointer_cast<std::conditional_t<std::is_const_v<P>, const T, T>>(self);
    }
};

} // namespace velmor
