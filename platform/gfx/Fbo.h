#pragma once

#include "platform/gfx/Texture.h"

#include <glm/vec2.hpp>
#include <memory>
#include <string>

namespace velmor::gl {

struct FboFormat {
    TextureFormat mColorTextureFormat;
    bool mDepthBuffer = true;
    // More than 0: the colour is a renderbuffer of that many samples (no texture; read it with
    // gl::blit), RGBA8 or, without alpha, RGB8, as the window's may be.
    int mSamples = 0;
    bool mAlpha = true;
    // Rows laid out and rasterised as the window's are on drivers that store the window's rows
    // top first (WindowTargetFormat::mFlipY); where a band edge falls on a sample the two
    // orders light different rows.
    bool mFlipY = false;
    FboFormat& samples(int n, bool alpha = true) {
        mSamples = n;
        mAlpha = alpha;
        return *this;
    }
    FboFormat& flipY(bool flip) {
        mFlipY = flip;
        return *this;
    }
    FboFormat& colorTexture(const TextureFormat& f) {
        mColorTextureFormat = f;
        return *this;
    }
    FboFormat& depthBuffer(bool enable = true) {
        mDepthBuffer = enable;
        return *this;
    }
};

// An off-screen render target: one RGBA colour texture (8-bit channels unless the format asks
// for 16; linear filtering, clamped, first row at the bottom) and a depth renderbuffer, without
// multisampling unless the format asks for samples (then a colour renderbuffer instead of the
// texture). Cleared to transparent black on creation. A target the driver rejects is still
// made: isComplete() tells, and drawing into it does nothing.
class Fbo : public std::enable_shared_from_this<Fbo> {
public:
    using Format = FboFormat;

    static std::shared_ptr<Fbo> create(int width, int height, const Format& format = Format());
    ~Fbo();
    Fbo(const Fbo&) = delete;
    Fbo& operator=(const Fbo&) = delete;

    const Texture2dRef& getColorTexture() const { return mColorTexture; }
    int getWidth() const { return mSize.x; }
    int getHeight() const { return mSize.y; }
    glm::ivec2 getSize() const { return mSize; }
    Rectf getBounds() const { return Rectf(0, 0, float(mSize.x), float(mSize.y)); }
    float getAspectRatio() const { return float(mSize.x) / float(mSize.y); }

    bool isComplete() const { return mComplete; }
    // Why the target is incomplete ("complete" when it is not).
    const std::string& getStatus() const { return mStatus; }

    // The GL name; 0 when made without a GL context.
    unsigned getId() const { return mId; }

    // Binds this target without saving the previous binding; prefer ScopedFramebuffer.
    void bindFramebuffer() const;
    // Binds the window's framebuffer.
    void unbindFramebuffer() const;

private:
    Fbo(glm::ivec2 size, const Format& format);
    void build();

    glm::ivec2 mSize;
    Format mFormat;
    Texture2dRef mColorTexture;
    unsigned mId = 0;
    unsigned mDepthId = 0;
    unsigned mColorId = 0;
    unsigned mContext = 0;
    bool mComplete = false;
    std::string mStatus;
};

using FboRef = std::shared_ptr<Fbo>;

// How the window's framebuffer stores its pixels: samples per pixel (0 without multisampling)
// and whether it has an alpha channel. A target of that format can be blitted into it as it is.
struct WindowTargetFormat {
    int mSamples = 0;
    bool mAlpha = true;
    // Targets can be made to lay out their rows as the window does (Mesa's drivers store the
    // window's rows top first and let a target do the same).
    bool mFlipY = false;
    // Where in a pixel (from its lower-left corner) the first sample lies: its centre without
    // multisampling.
    glm::vec2 mFirstSample{0.5f};
    // Vertex positions are snapped to 1 / 2^mSubpixelBits of a pixel before rasterising.
    int mSubpixelBits = 8;
    bool operator==(const WindowTargetFormat&) const = default;
};
// Asked of the current context; without one, no samples and alpha.
WindowTargetFormat windowTargetFormat();

} // namespace velmor::gl
