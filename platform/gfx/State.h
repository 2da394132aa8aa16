#pragma once

#include "platform/core/Color.h"

#include <array>
#include <glm/vec2.hpp>
#include <memory>

// Drawing state kept on the CPU (current colour, blend, scissor, viewport and the bound
// framebuffer, textures and program). Scoped objects change it and restore what they found;
// the current backend applies every change.
namespace velmor::gl {

class Fbo;
class Texture2d;
class GlslProg;

// Values equal the GL enums, so a backend can pass them through.
enum class BlendFactor : unsigned {
    Zero = 0,
    One = 1,
    SrcColor = 0x0300,
    OneMinusSrcColor = 0x0301,
    SrcAlpha = 0x0302,
    OneMinusSrcAlpha = 0x0303,
    DstAlpha = 0x0304,
    OneMinusDstAlpha = 0x0305,
    DstColor = 0x0306,
    OneMinusDstColor = 0x0307,
};

// The default is alpha blending (source alpha, one minus source alpha), switched on.
struct BlendState {
    bool enabled = true;
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    bool operator==(const BlendState&) const = default;
};

// A scissor box in framebuffer pixels, counted from the bottom left.
struct ScissorState {
    bool enabled = false;
    glm::ivec2 lowerLeft{0, 0};
    glm::ivec2 size{0, 0};
    bool operator==(const ScissorState&) const = default;
};

// Which channels of the framebuffer draws and clears write.
struct ColorMask {
    bool r = true, g = true, b = true, a = true;
    bool operator==(const ColorMask&) const = default;
};

struct Viewport {
    glm::ivec2 lowerLeft{0, 0};
    glm::ivec2 size{0, 0};
    bool operator==(const Viewport&) const = default;
};

constexpr int kMaxTextureUnits = 8;

struct DrawState {
    ColorA color = ColorA::white();
    BlendState blend;
    ScissorState scissor;
    ColorMask colorMask;
    Viewport viewport;
    // Null means the window's own framebuffer.
    std::shared_ptr<const Fbo> framebuffer;
    std::shared_ptr<const GlslProg> program;
    std::array<std::shared_ptr<const Texture2d>, kMaxTextureUnits> textures;
};

// The current state. Read it freely; change it through the functions and scoped objects below.
const DrawState& state();
// Back to the defaults (a new context starts so); releases the bound objects.
void resetState();

namespace detail {
// Puts back a state the current backend already has applied (ScopedBackend).
void replaceState(const DrawState& s);
} // namespace detail

void color(const ColorA& c);
void color(const Color& c);
void color(float r, float g, float b, float a = 1);
ColorA getColor();

void setBlend(const BlendState& b);
void enableAlphaBlending();
void enableAdditiveBlending();
void disableBlending();

void setScissor(const ScissorState& s);
void setColorMask(const ColorMask& m);
void setViewport(const Viewport& v);
void viewport(glm::ivec2 lowerLeft, glm::ivec2 size);

// Binds a framebuffer (null: the window's); prefer ScopedFramebuffer.
void bindFramebuffer(std::shared_ptr<const Fbo> fbo);
void bindTexture(std::shared_ptr<const Texture2d> texture, int unit = 0);
// Binds a program for user draws (drawUnitQuad); null unbinds.
void bindGlslProg(std::shared_ptr<const GlslProg> program);
// The program bound now (null when none), so that a caller can bind it again later.
std::shared_ptr<const GlslProg> getCurrentGlslProg();

// Clears the current framebuffer's colour (and depth when asked), within the scissor if on,
// in the channels the colour mask lets through.
void clear(const ColorA& c = ColorA::black(), bool depth = true);

class ScopedColor {
public:
    ScopedColor() : mPrev(getColor()) {}
    explicit ScopedColor(const ColorA& c) : mPrev(getColor()) { color(c); }
    explicit ScopedColor(const Color& c) : mPrev(getColor()) { color(c); }
    ScopedColor(float r, float g, float b, float a = 1) : mPrev(getColor()) { color(r, g, b, a); }
    ~ScopedColor() { color(mPrev); }
    ScopedColor(const ScopedColor&) = delete;
    ScopedColor& operator=(const ScopedColor&) = delete;

private:
    ColorA mPrev;
};

class ScopedBlend {
public:
    // Blending on with the given factors.
    ScopedBlend(BlendFactor src, BlendFactor dst);
    // Blending switched on (with the current factors) or off.
    explicit ScopedBlend(bool enable);
    ~ScopedBlend();
    ScopedBlend(const ScopedBlend&) = delete;
    ScopedBlend& operator=(const ScopedBlend&) = delete;

private:
    BlendState mPrev;
};

class ScopedBlendAlpha : public ScopedBlend {
public:
    ScopedBlendAlpha() : ScopedBlend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha) {}
};

class ScopedBlendAdditive : public ScopedBlend {
public:
    ScopedBlendAdditive() : ScopedBlend(BlendFactor::SrcAlpha, BlendFactor::One) {}
};

// Scissor on, with a box in framebuffer pixels counted from the bottom left; or any scissor
// state (off included) for the duration.
class ScopedScissor {
public:
    ScopedScissor(glm::ivec2 lowerLeft, glm::ivec2 size);
    explicit ScopedScissor(const ScissorState& s);
    ScopedScissor(int x, int y, int width, int height) : ScopedScissor({x, y}, {width, height}) {}
    ~ScopedScissor();
    ScopedScissor(const ScopedScissor&) = delete;
    ScopedScissor& operator=(const ScopedScissor&) = delete;

private:
    ScissorState mPrev;
};

class ScopedColorMask {
public:
    explicit ScopedColorMask(const ColorMask& m);
    ~ScopedColorMask();
    ScopedColorMask(const ScopedColorMask&) = delete;
    ScopedColorMask& operator=(const ScopedColorMask&) = delete;

private:
    ColorMask mPrev;
};

class ScopedViewport {
public:
    ScopedViewport(glm::ivec2 lowerLeft, glm::ivec2 size);
    ScopedViewport(int x, int y, int width, int height) : ScopedViewport({x, y}, {width, height}) {}
    ~ScopedViewport();
    ScopedViewport(const ScopedViewport&) = delete;
    ScopedViewport& operator=(const ScopedViewport&) = delete;

private:
    Viewport mPrev;
};

// Binds a framebuffer (null: the window's) and restores the previous binding. The viewport
// is left alone: set it with ScopedViewport.
class ScopedFramebuffer {
public:
    explicit ScopedFramebuffer(std::shared_ptr<const Fbo> fbo);
    ~ScopedFramebuffer();
    ScopedFramebuffer(const ScopedFramebuffer&) = delete;
    ScopedFramebuffer& operator=(const ScopedFramebuffer&) = delete;

private:
    std::shared_ptr<const Fbo> mPrev;
};

class ScopedTextureBind {
public:
    explicit ScopedTextureBind(std::shared_ptr<const Texture2d> texture, int unit = 0);
    ~ScopedTextureBind();
    ScopedTextureBind(const ScopedTextureBind&) = delete;
    ScopedTextureBind& operator=(const ScopedTextureBind&) = delete;

private:
    int mUnit;
    std::shared_ptr<const Texture2d> mPrev;
};

class ScopedGlslProg {
public:
    explicit ScopedGlslProg(std::shared_ptr<const GlslProg> program);
    ~ScopedGlslProg();
    ScopedGlslProg(const ScopedGlslProg&) = delete;
    ScopedGlslProg& operator=(const ScopedGlslProg&) = delete;

private:
    std::shared_ptr<const GlslProg> mPrev;
};

} // namespace velmor::gl
