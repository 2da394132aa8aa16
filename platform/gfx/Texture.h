#pragma once

#include "platform/core/Exception.h"
#include "platform/core/Rect.h"
#include "platform/core/Surface.h"

#include <array>
#include <glm/vec2.hpp>
#include <memory>

namespace velmor::gl {

class TextureException : public Exception {
public:
    using Exception::Exception;
};

// Where a channel that programs read from a texture comes from.
enum class Swizzle { Red, Green, Blue, Alpha, Zero, One };
using SwizzleRgba = std::array<Swizzle, 4>;
constexpr SwizzleRgba kNoSwizzle{Swizzle::Red, Swizzle::Green, Swizzle::Blue, Swizzle::Alpha};

struct TextureFormat {
    bool mMipmap = false;
    // Channels of 8 bits, or, for render targets whose passes must round finer, of 16 (read
    // as 0 to 1 and clipped there, as 8-bit ones are).
    enum class Channels { Byte, Short };
    Channels mChannels = Channels::Byte;
    // Chaining, as in Texture2d::Format().mipmap().
    TextureFormat& mipmap(bool enable = true) {
        mMipmap = enable;
        return *this;
    }
    TextureFormat& channels(Channels c) {
        mChannels = c;
        return *this;
    }
};

// A 2-D texture with 8-bit channels (RGB8 or RGBA8; 16-bit ones for render targets, see
// TextureFormat::Channels), linear filtering, clamped to the edge.
// It knows whether its first row is the top of the picture (uploaded surfaces) or the bottom
// (render targets); drawing it into a rectangle shows it upright either way.
class Texture2d : public std::enable_shared_from_this<Texture2d> {
public:
    using Format = TextureFormat;

    // Uploads the surface (rows top first; RGB or RGBA as the surface is).
    static std::shared_ptr<Texture2d> create(const Surface8u& surface, const Format& format = Format());
    // A texture of the given size (RGBA, or RGB without alpha; channels of 8 or 16 bits), cleared
    // to transparent black.
    static std::shared_ptr<Texture2d> create(int width, int height, const Format& format = Format(),
                                             bool alpha = true);
    // The largest width or height the driver takes (16384 without a GL context).
    static int getMaxSize();
    // Whether setSwizzle reaches the driver (GL 3.3, or an extension on 3.2; true without a
    // GL context, where only the state is kept).
    static bool canSwizzle();
    ~Texture2d();
    Texture2d(const Texture2d&) = delete;
    Texture2d& operator=(const Texture2d&) = delete;

    // Replaces the pixels of one mip level (unpack alignment 1). The surface must have the
    // texture's size (halved per level) and channel count; otherwise throws.
    void update(const Surface8u& surface, int mipLevel = 0);

    int getWidth() const { return mSize.x; }
    int getHeight() const { return mSize.y; }
    glm::ivec2 getSize() const { return mSize; }
    Rectf getBounds() const { return Rectf(0, 0, float(mSize.x), float(mSize.y)); }
    float getAspectRatio() const { return float(mSize.x) / float(mSize.y); }
    bool hasAlpha() const { return mAlpha; }
    bool hasMipmap() const { return mFormat.mMipmap; }

    // True when the first row of the texture is the top of the picture.
    bool isTopDown() const { return mTopDown; }
    void setTopDown(bool topDown) { mTopDown = topDown; }

    // The GL name; 0 when made without a GL context (under a recording backend).
    unsigned getId() const { return mId; }

    // What draws that read the texture see in its red, green, blue and alpha; draws already
    // made keep what they saw.
    void setSwizzle(const SwizzleRgba& swizzle);
    const SwizzleRgba& getSwizzle() const { return mSwizzle; }

    void bind(int unit = 0) const;
    void unbind(int unit = 0) const;

protected:
    Texture2d(glm::ivec2 size, bool alpha, const Format& format);

private:
    void upload(const uint8_t* pixels);

    glm::ivec2 mSize;
    bool mAlpha;
    Format mFormat;
    bool mTopDown = true;
    SwizzleRgba mSwizzle = kNoSwizzle;
    unsigned mId = 0;
    unsigned mContext = 0;
};

using Texture2dRef = std::shared_ptr<Texture2d>;
using TextureRef = Texture2dRef;

} // namespace velmor::gl
