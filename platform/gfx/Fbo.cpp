/*
 * Builds off-screen render targets through a temporary framebuffer binding, then restores whatever
 * gl::state() has bound. build uses either a multisampled colour renderbuffer or a colour texture,
 * adds an optional depth renderbuffer and an optional row flip, checks completeness and clears a
 * complete target. Without a GL context, the target is marked complete but gets no GL names, so
 * recording backends can still draw into it. The destructor deletes names only while the context
 * that made them is alive. windowTargetFormat queries the default framebuffer through the same
 * kind of temporary binding.
 */
#include "platform/gfx/Fbo.h"

#include "platform/gfx/Backend.h"
#include "platform/gfx/GlContext.h"
#include "platform/gfx/State.h"

#include <epoxy/gl.h>
#include <iostream>

namespace velmor::gl {
namespace {

// Maps a completeness status to the text that getStatus reports; any status not listed here
// becomes "incomplete".
const char* statusText(GLenum status) {
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE:
        return "complete";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "incomplete attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "missing attachment";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "unsupported format";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "incomplete multisample";
    default:
        return "incomplete";
    }
}

// What the state has bound; the target is made through a temporary binding.
void restoreBinding() {
    const auto& fbo = state().framebuffer;
    // This must follow every temporary binding, or later GL calls would go to the target just
    // built instead of the bound one.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo ? fbo->getId() : 0);
}

bool canFlipY() {
    // The flip needs the Mesa extension and also glFramebufferParameteri, which comes with GL 4.3
    // or with the no-attachments extension.
    return epoxy_has_gl_extension("GL_MESA_framebuffer_flip_y") &&
           (epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_framebuffer_no_attachments"));
}

} // namespace

Fbo::Fbo(glm::ivec2 size, const Format& format) : mSize(size), mFormat(format) {}

std::shared_ptr<Fbo> Fbo::create(int width, int height, const Format& format) {
    std::shared_ptr<Fbo> fbo(new Fbo({width, height}, format));
    fbo->build();
    // An incomplete target is still returned with only a logged reason, so callers must check
    // isComplete.
    if (!fbo->mComplete)
        std::cerr << "Fbo " << width << " x " << height << ": " << fbo->mStatus << "\n";
    return fbo;
}

void Fbo::build() {
    // A zero or negative size leaves the target incomplete, with no GL objects and no colour
    // texture.
    if (mSize.x <= 0 || mSize.y <= 0) {
        mStatus = "empty size";
        return;
    }
    if (mFormat.mSamples > 0) {
        // Nothing is allocated without a context: the target counts as complete and mId stays 0.
        if (!backend().hasContext()) { // a recording target
            mComplete = true;
            mStatus = "complete";
            return;
        }
        // The owning context is recorded so that the destructor can tell whether these names still
        // exist.
        mContext = detail::currentContext();
        glGenFramebuffers(1, &mId);
        glBindFramebuffer(GL_FRAMEBUFFER, mId);
        glGenRenderbuffers(1, &mColorId);
        glBindRenderbuffer(GL_RENDERBUFFER, mColorId);
        // The colour format follows mAlpha: RGBA8 with alpha, RGB8 without.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, mFormat.mSamples, mFormat.mAlpha ? GL_RGBA8 : GL_RGB8,
                                         mSize.x, mSize.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColorId);
    } else {
        try {
            mColorTexture = Texture2d::create(mSize.x, mSize.y, mFormat.mColorTextureFormat, true);
        } catch (const TextureException& e) {
            // A rejected texture becomes the status instead of an exception, so create still
            // returns a target.
            mStatus = e.what();
            return;
        }
        // The colour texture's first row is the bottom one, as GL renders into it.
        mColorTexture->setTopDown(false);
        // A texture with id 0 means there is no GL context, which is handled like the recording
        // case above.
        if (!mColorTexture->getId()) { // no GL context: a recording target
            mComplete = true;
            mStatus = "complete";
            return;
        }
        mContext = detail::currentContext();
        glGenFramebuffers(1, &mId);
        glBindFramebuffer(GL_FRAMEBUFFER, mId);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColorTexture->getId(), 0);
    }
    if (mFormat.mDepthBuffer) {
        glGenRenderbuffers(1, &mDepthId);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepthId);
        // The depth buffer gets the same sample count as the colour, because a multisampled target
        // whose attachments disagree is incomplete.
        if (mFormat.mSamples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, mFormat.mSamples, GL_DEPTH_COMPONENT24, mSize.x,
                                             mSize.y);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, mSize.x, mSize.y);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepthId);
    }
    // Where the driver cannot flip, the request is ignored and the normal row order is kept.
    if (mFormat.mFlipY && canFlipY())
        glFramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    mComplete = status == GL_FRAMEBUFFER_COMPLETE;
    mStatus = statusText(status);
    if (mComplete) {
        // Cleared without the scissor, whatever the state has.
        GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | (mFormat.mDepthBuffer ? GL_DEPTH_BUFFER_BIT : 0));
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
    }
    // The state's binding is restored before the error check, so a reported error does not leave
    // this target bound.
    restoreBinding();
    detail::checkErrors("Fbo::create");
}

Fbo::~Fbo() {
    // When the owning context is gone, its names went with it and are not deleted again.
    if (!detail::isAlive(mContext))
        return;
    if (mId)
        glDeleteFramebuffers(1, &mId);
    if (mDepthId)
        glDeleteRenderbuffers(1, &mDepthId);
    if (mColorId)
        glDeleteRenderbuffers(1, &mColorId);
}

// Reads the sample count, alpha size, subpixel precision and first sample position of the default
// framebuffer; without a context, it returns the struct's defaults.
WindowTargetFormat windowTargetFormat() {
    WindowTargetFormat f;
    if (!backend().hasContext())
        return f;
    // These queries describe whichever framebuffer is bound, so the window's framebuffer is bound
    // first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint samples = 0, alpha = 0, subpixelBits = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    glGetIntegerv(GL_SUBPIXEL_BITS, &subpixelBits);
    if (samples > 0) {
        GLfloat at[2] = {0.5f, 0.5f};
        // The sample position is only asked for when there are samples; otherwise the pixel-centre
        // default of 0.5 stays.
        glGetMultisamplefv(GL_SAMPLE_POSITION, 0, at);
        f.mFirstSample = {at[0], at[1]};
    }
    restoreBinding();
    detail::checkErrors("windowTargetFormat");
    // A report of 0 subpixel bits keeps the default of 8.
    if (subpixelBits > 0)
        f.mSubpixelBits = subpixelBits;
    f.mSamples = samples;
    f.mAlpha = alpha > 0;
    f.mFlipY = canFlipY();
    return f;
}

void Fbo::bindFramebuffer() const {
    // Binding goes through gl::bindFramebuffer so the state and the backend see it.
    // shared_from_this needs the Fbo to be owned by a shared_ptr, which create provides.
    gl::bindFramebuffer(shared_from_this());
}

void Fbo::unbindFramebuffer() const {
    gl::bindFramebuffer(nullptr);
}

} // namespace velmor::gl
