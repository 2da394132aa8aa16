/*
 * Finds a dye's index by exact name through a linear search.
 */
#include "model/Dye.h"

namespace velmor::Dye {

int nameToDye(std::string_view name) {
    for (int i = 0; i < kNumDyes; ++i)
        if (kNames[i] == name)
            return i;
    return -1;
}

} // namespace velmor::Dye
