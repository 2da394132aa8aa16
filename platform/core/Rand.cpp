#include "platform/core/Rand.h"

namespace velmor {

Rand Rand::sBase;

} // namespace velmor
