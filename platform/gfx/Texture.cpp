/*
 * Creates GL 2-D textures, fills or clears their storage, and updates pixels and swizzles
 * afterwards. Each path that touches GL binds the texture on unit 0 and then calls restoreUnit0,
 * so GL again holds what state() records for that unit. Without a current context a texture is
 * still created, with name 0 and only its CPU fields. In that case, and once the creating context
 * is no longer alive, update, setSwizzle and the destructor make no GL calls.
 */
#include "platform/gfx/Texture.h"

#include "platform/gfx/Backend.h"
#include "platform/gfx/Fbo.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/State.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <string>

namespace velmor::gl {
namespace {

bool makesGlObjects() {
    // A current context of 0 means no GL context, as under a recording backend.
    return detail::currentContext() != 0;
}

// Texture creation and updates go through unit 0; put back what the state has bound there.
void restoreUnit0() {
    const auto& bound = state().textures[0];
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, bound ? bound->getId() : 0);
}

// Clears level 0 of a texture to zeros through a temporary framebuffer, whatever the drawing
// state's scissor and colour mask; the draw binding is put back. False when the driver cannot
// draw into the texture's format.
bool clearToZero(GLuint texture) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool drawable = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Clearing first needs a complete framebuffer; glClearBufferfv obeys scissor and colour mask,
    // so both are lifted for the clear and put back.
    if (drawable) {
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const GLfloat zero[4] = {0, 0, 0, 0};
        glClearBufferfv(GL_COLOR, 0, zero);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
    }
    // The draw binding is restored from state().framebuffer rather than from what GL had; the read
    // binding is not touched.
    const auto& bound = state().framebuffer;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, bound ? bound->getId() : 0);
    glDeleteFramebuffers(1, &framebuffer);
    return drawable;
}

// Level 0 of the bound texture: the pixels (8-bit RGB or RGBA), or zeros without them.
void storeBaseLevel(GLuint texture, glm::ivec2 size, bool alpha, bool fine, const uint8_t* pixels) {
    const GLenum layout = alpha ? GL_RGBA : GL_RGB;
    // Counted in size_t: a 256 x 128 RGB texture takes 98,304 bytes.
    const size_t values = size_t(size.x) * size_t(size.y) * (alpha ? 4 : 3);
    std::vector<uint8_t> zeros;
    // 8-bit storage with no pixels gets a zero buffer sent at once; 16-bit storage gets a null
    // pointer and is cleared below.
    if (!pixels && !fine) {
        zeros.assign(values, 0);
        pixels = zeros.data();
    }
    // Data is always sent as unsigned bytes; for the 16-bit internal formats the driver widens
    // them.
    const GLint internal = fine ? (alpha ? GL_RGBA16 : GL_RGB16) : (alpha ? GL_RGBA8 : GL_RGB8);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, size.x, size.y, 0, layout, GL_UNSIGNED_BYTE, pixels);
    // 16-bit zeros sent from here would be converted one by one, or take a buffer twice the
    // texture's 8-bit size: the driver clears those, and is sent zeros only when it cannot draw
    // into them.
    if (!pixels && !clearToZero(texture)) {
        // Only reached for 16-bit storage without pixels whose framebuffer was incomplete.
        zeros.assign(values, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.x, size.y, layout, GL_UNSIGNED_BYTE, zeros.data());
    }
}

void checkSize(glm::ivec2 size) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A zero, negative or too large size throws before any GL name is generated.
    if (size.x <= 0 || size.y <= 0 || size.x > maxSize || size.y > maxSize)
        throw TextureException("Texture2d: unsupported size " + std::to_string(size.x) + " x " +
                               std::to_string(size.y));
}

} // namespace

bool Texture2d::canSwizzle() {
    if (!makesGlObjects())
        return true;
    // epoxy_gl_version returns major times ten plus minor, so 33 is GL 3.3.
    return epoxy_gl_version() >= 33 || epoxy_has_gl_extension("GL_ARB_texture_swizzle");
}

int Texture2d::getMaxSize() {
    if (!makesGlObjects())
        return 16384;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    return maxSize;
}

Texture2d::Texture2d(glm::ivec2 size, bool alpha, const Format& format)
    : mSize(size), mAlpha(alpha), mFormat(format) {}

std::shared_ptr<Texture2d> Texture2d::create(const Surface8u& surface, const Format& format) {
    if (surface.empty())
        throw TextureException("Texture2d: empty surface");
    // The constructor is protected, so the object is made with new inside this member.
    std::shared_ptr<Texture2d> t(new Texture2d(surface.getSize(), surface.hasAlpha(), format));
    t->upload(surface.getData());
    return t;
}

std::shared_ptr<Texture2d> Texture2d::create(int width, int height, const Format& format, bool alpha) {
    if (width <= 0 || height <= 0)
        throw TextureException("Texture2d: empty size");
    std::shared_ptr<Texture2d> t(new Texture2d({width, height}, alpha, format));
    t->upload(nullptr);
    return t;
}

void Texture2d::upload(const uint8_t* pixels) {
    // Without a context the texture keeps name 0 and skips the size check.
    if (!makesGlObjects())
        return;
    checkSize(mSize);
    // The creating context is kept so the destructor, update and setSwizzle can check it is still
    // alive.
    mContext = detail::currentContext();
    glGenTextures(1, &mId);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mId);
    // Alignment 1 lets RGB rows whose byte width is not a multiple of 4 be read without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    storeBaseLevel(mId, mSize, mAlpha, mFormat.mChannels == Format::Channels::Short, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mFormat.mMipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (mFormat.mMipmap)
        glGenerateMipmap(GL_TEXTURE_2D);
    restoreUnit0();
    detail::checkErrors("Texture2d::create");
}

Texture2d::~Texture2d() {
    // Deletes only an existing name whose context is still alive.
    if (mId && detail::isAlive(mContext))
        glDeleteTextures(1, &mId);
}

void Texture2d::update(const Surface8u& surface, int mipLevel) {
    // Each level halves with rounding down but never below 1: 100 x 30 at level 3 expects 12 x 3.
    glm::ivec2 expected(std::max(mSize.x >> mipLevel, 1), std::max(mSize.y >> mipLevel, 1));
    if (mipLevel < 0 || surface.getSize() != expected || surface.hasAlpha() != mAlpha)
        throw TextureException("Texture2d::update: surface does not match the texture");
    // The surface is checked even without GL, so mismatches throw under a recording backend too.
    if (!mId || !detail::isAlive(mContext))
        return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mId);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, mipLevel, 0, 0, expected.x, expected.y, mAlpha ? GL_RGBA : GL_RGB,
                    GL_UNSIGNED_BYTE, surface.getData());
    // Rebuilding from level 0 replaces every other level.
    if (mFormat.mMipmap && mipLevel == 0)
        glGenerateMipmap(GL_TEXTURE_2D);
    restoreUnit0();
    detail::checkErrors("Texture2d::update");
}

void Texture2d::setSwizzle(const SwizzleRgba& swizzle) {
    // The swizzle is stored even when the driver cannot apply it, so getSwizzle reports what was
    // asked.
    if (swizzle == mSwizzle)
        return;
    mSwizzle = swizzle;
    if (!mId || !detail::isAlive(mContext) || !canSwizzle())
        return;
    // Indexed by the Swizzle enumerators in their order, Red through One.
    static constexpr GLint kChannel[] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};
    GLint channels[4];
    for (size_t k = 0; k < 4; ++k)
        channels[k] = kChannel[size_t(swizzle[k])];
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mId);
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, channels);
    restoreUnit0();
    detail::checkErrors("Texture2d::setSwizzle");
}

void Texture2d::bind(int unit) const {
    // shared_from_this needs the texture to be owned by a shared_ptr, which both create functions
    // ensure.
    bindTexture(shared_from_this(), unit);
}

void Texture2d::unbind(int unit) const {
    bindTexture(nullptr, unit);
}

} // namespace velmor::gl
