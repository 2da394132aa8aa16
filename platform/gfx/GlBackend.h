#pragma once

#include "platform/gfx/Backend.h"
#include "platform/gfx/GlslProg.h"
#include "platform/gfx/Tessellate.h"

#include <memory>

namespace velmor::gl {

// Draws through GL 3.2 core: stock programs (flat colour, and textured times colour) and one
// streaming vertex buffer. Made once the context is current; sets the default GL state.
// Draws and clears into an incomplete framebuffer are skipped.
class GlBackend : public Backend {
public:
    GlBackend();
    ~GlBackend() override;

    bool hasContext() const override { return true; }
    void draw(const Primitive& p) override;
    void clear(const ColorA& c, bool depth) override;
    void applyBlend() override;
    void applyScissor() override;
    void applyColorMask() override;
    void applyViewport() override;
    void applyFramebuffer() override;
    void applyTexture(int unit) override;
    void applyProgram() override;

private:
    bool targetDrawable() const;
    void drawGeometry(const Geometry& g, bool textured, const std::shared_ptr<const Texture2d>& texture,
                      const glm::mat4& mvp);
    void drawLines(const Geometry& g);
    void drawMesh(const TriMesh& mesh);
    void blit(const Fbo& from, const Rectf& box);
    void drawUnitQuad(const std::vector<glm::vec2>& parts);
    void drawUnitQuadParts(const GlslProg& prog, const std::vector<glm::vec2>& corners);
    size_t stream(const void* data, size_t bytes, unsigned target);
    void useForDraw(const GlslProg& prog, int mvpLocation);
    void useForDraw(const GlslProg& prog, int mvpLocation, const glm::mat4& mvp);

    std::shared_ptr<GlslProg> mColorProg;
    std::shared_ptr<GlslProg> mTextureProg;
    int mColorMvp = -1;
    int mTextureMvp = -1;
    unsigned mVao = 0;
    unsigned mVbo = 0;
    unsigned mIbo = 0;
    // The unit quad of user-program passes, uploaded once: passes are most of the draws of
    // an off-screen renderer, and each streamed upload costs a software driver more than the
    // draw. Its colour is a constant attribute.
    unsigned mQuadVao = 0;
    unsigned mQuadVbo = 0;
    size_t mVboOffset = 0;
    size_t mIboOffset = 0;
    size_t mVboCapacity = 0;
    size_t mIboCapacity = 0;
    unsigned mContext = 0;
};

} // namespace velmor::gl
