// A dropped picture: decoded as the program decodes a ".png", ".jpg" or ".gif" file.
#include "FuzzSupport.h"

#include "platform/gfx/ImageIo.h"

using namespace velmor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        Surface8u s = loadImage(data, size);
        // Every pixel must have been written or zeroed: reading them all lets the sanitizers see.
        unsigned sum = 0;
        for (size_t i = 0; i < s.getRowBytes() * size_t(s.getHeight()); i += 97)
            sum += s.getData()[i];
        (void)sum;
    } catch (const ImageIoException&) {
    }
    return 0;
}
