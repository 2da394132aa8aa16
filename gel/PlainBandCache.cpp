#include "gel/PlainBandCache.h"

#include "gel/PlainBands.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Matrices.h"
#include "platform/gfx/TriMesh.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <tuple>

namespace velmor {

namespace {

void appendQuad(TriMesh& mesh, const BandQuad& q) {
    const auto base = uint32_t(mesh.getNumVertices());
    mesh.appendPosition({q.mRect.x1, q.mRect.y1});
    mesh.appendPosition({q.mRect.x2, q.mRect.y1});
    mesh.appendPosition({q.mRect.x2, q.mRect.y2});
    mesh.appendPosition({q.mRect.x1, q.mRect.y2});
    mesh.appendColorRgba(q.mTop);
    mesh.appendColorRgba(q.mTop);
    mesh.appendColorRgba(q.mBottom);
    mesh.appendColorRgba(q.mBottom);
    mesh.appendTriangle(base, base + 1, base + 2);
    mesh.appendTriangle(base + 2, base + 3, base);
}

// A point of the current model space in framebuffer pixels (lower-left origin).
glm::vec2 toPixels(const glm::mat4& mvp, const gl::Viewport& vp, glm::vec2 p) {
    const glm::vec4 clip = mvp * glm::vec4(p, 0.f, 1.f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return glm::vec2(vp.lowerLeft) + (ndc + 1.f) * 0.5f * glm::vec2(vp.size);
}

// Far closer to a pixel edge than any sample lies: the rectangle covers whole pixels.
bool onPixelEdge(float v) {
    return std::abs(v - std::round(v)) < 1.f / 64.f;
}

// Every sample of the scissor box lies inside the rectangle, whose corners are on pixel edges.
bool coversScissorWithWholePixels(const Rectf& rect, const gl::ScissorState& scissor) {
    if (!scissor.enabled || scissor.size.x <= 0 || scissor.size.y <= 0)
        return false;
    const glm::mat4 mvp = gl::getModelViewProjection();
    const gl::Viewport& vp = gl::state().viewport;
    if (vp.size.x <= 0 || vp.size.y <= 0)
        return false;
    const glm::vec2 corners[4] = {rect.getUpperLeft(), rect.getUpperRight(), rect.getLowerRight(),
                                  rect.getLowerLeft()};
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (glm::vec2 c : corners) {
        const glm::vec2 px = toPixels(mvp, vp, c);
        if (!std::isfinite(px.x) || !std::isfinite(px.y) || !onPixelEdge(px.x) || !onPixelEdge(px.y))
            return false;
        lo = glm::min(lo, glm::round(px));
        hi = glm::max(hi, glm::round(px));
    }
    // The corners must make an upright rectangle: two distinct values per axis.
    for (glm::vec2 c : corners) {
        const glm::vec2 px = glm::round(toPixels(mvp, vp, c));
        if ((px.x != lo.x && px.x != hi.x) || (px.y != lo.y && px.y != hi.y))
            return false;
    }
    const glm::vec2 boxLo(scissor.lowerLeft), boxHi(scissor.lowerLeft + scissor.size);
    return lo.x <= boxLo.x && lo.y <= boxLo.y && hi.x >= boxHi.x && hi.y >= boxHi.y;
}

void drawMesh(const std::vector<Band>& bands) {
    TriMesh mesh;
    appendPlainBandMesh(mesh, bands);
    if (mesh.empty())
        return;
    gl::ScopedBlendAdditive additive;
    gl::draw(mesh);
}

} // namespace

void appendPlainBandMesh(TriMesh& mesh, const std::vector<Band>& bands) {
    for (const Band& band : bands)
        for (const BandQuad& q : plainBandQuads(band))
            appendQuad(mesh, q);
}

void BandsByFragment::build(const std::vector<Band>& bands) {
    mEntries.clear();
    mEntries.reserve(bands.size());
    for (size_t i = 0; i < bands.size(); ++i)
        mEntries.push_back({bands[i].mLane, bands[i].mFragment, uint32_t(i)});
    std::sort(mEntries.begin(), mEntries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.mLane, a.mFragment, a.mBand) < std::tie(b.mLane, b.mFragment, b.mBand);
    });
}

void BandsByFragment::appendBandsOf(const std::vector<std::shared_ptr<Sample>>& lanes,
                                    const SampleFragRef& ref, std::vector<size_t>& out) const {
    if (!ref.mSample)
        return;
    for (size_t lane = 0; lane < lanes.size(); ++lane) {
        if (lanes[lane] != ref.mSample)
            continue;
        const auto key = std::make_pair(int(lane), ref.mFrag);
        auto it = std::lower_bound(mEntries.begin(), mEntries.end(), key, [](const Entry& e, const auto& k) {
            return std::make_pair(e.mLane, e.mFragment) < k;
        });
        for (; it != mEntries.end() && it->mLane == key.first && it->mFragment == key.second; ++it)
            out.push_back(it->mBand);
    }
}

std::vector<size_t> BandsByFragment::focused(const std::vector<std::shared_ptr<Sample>>& lanes,
                                             const SampleFragRef& selection,
                                             const SampleFragRef& rollover) const {
    std::vector<size_t> out;
    appendBandsOf(lanes, selection, out);
    appendBandsOf(lanes, rollover, out);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void PlainBandCache::invalidate() {
    mImageValid = false;
    mIndexValid = false;
}

void PlainBandCache::dropImage() {
    mImage.reset();
    mComposite.reset();
    mImageValid = false;
}

PlainBandCache::ImageKey PlainBandCache::currentKey(const std::vector<Band>& bands) {
    ImageKey key;
    key.mBands = bands.data();
    key.mCount = bands.size();
    key.mModelView = gl::getModelView();
    key.mProjection = gl::getProjectionMatrix();
    key.mViewport = gl::state().viewport;
    key.mScissor = gl::state().scissor;
    return key;
}

void PlainBandCache::makeImage(const std::vector<Band>& bands, const ImageKey& key) {
    const gl::WindowTargetFormat format = gl::windowTargetFormat();
    // As tall as the viewport reaches (rows laid out top first count from the top), as wide as
    // the box the image is copied from: the window's pixels right of it are never read.
    const glm::ivec2 top = key.mViewport.lowerLeft + key.mViewport.size;
    const glm::ivec2 size(std::max(1, std::min(key.mScissor.lowerLeft.x + key.mScissor.size.x, top.x)),
                          top.y);
    if (!mImage || mImage->getSize() != size || !(mImageFormat == format)) {
        mImage.reset(); // the old target goes before the new one is made
        mImage = gl::Fbo::create(size.x, size.y,
                                 gl::Fbo::Format()
                                     .depthBuffer(false)
                                     .samples(format.mSamples, format.mAlpha)
                                     .flipY(format.mFlipY));
        mImageFormat = format;
    }
    if (!mImage->isComplete()) { // reported once, when made; the bands are then drawn directly
        mImageValid = false;
        return;
    }
    {
        // Drawn with the same matrices, viewport and scissor as into the window, over the black
        // the window has there.
        gl::ScopedFramebuffer target(mImage);
        gl::clear(ColorA(0, 0, 0, 1), false);
        // Past the limit the driver would fill every quad's samples (seconds for the largest
        // gels); the CPU sums each span's runs of rows once instead.
        const std::optional<PixelMap> map = pixelMapOf(key, format);
        const float pixelsPerPoint = map ? std::sqrt(std::abs(map->mScale.x * map->mScale.y)) : 1.f;
        const double windowPixels = double(key.mViewport.size.x) * double(key.mViewport.size.y);
        if (map && plainBandsPastLimits(bands, pixelsPerPoint, windowPixels, mLimits)) {
            drawComposited(bands, key, *map);
            ++mImagesComposited;
        } else {
            drawMesh(bands);
        }
    }
    mImageKey = key;
    mImageValid = true;
    ++mImagesMade;
}

std::optional<PixelMap> PlainBandCache::pixelMapOf(const ImageKey& key,
                                                   const gl::WindowTargetFormat& format) {
    const glm::mat4 mvp = key.mProjection * key.mModelView;
    const glm::vec2 origin = toPixels(mvp, key.mViewport, {0.f, 0.f});
    const glm::vec2 alongX = toPixels(mvp, key.mViewport, {1.f, 0.f}) - origin;
    const glm::vec2 alongY = toPixels(mvp, key.mViewport, {0.f, 1.f}) - origin;
    const auto finite = [](glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); };
    if (!finite(origin) || !finite(alongX) || !finite(alongY) || std::abs(alongX.y) > 1e-6f ||
        std::abs(alongY.x) > 1e-6f || alongX.x == 0.f || alongY.y == 0.f)
        return std::nullopt;
    // The image has the window's samples, and the window shows a pixel's first one.
    return PixelMap{{alongX.x, alongY.y}, origin, format.mFirstSample, format.mSubpixelBits};
}

void PlainBandCache::drawComposited(const std::vector<Band>& bands, const ImageKey& key,
                                    const PixelMap& map) {
    const glm::ivec2 lo = glm::max(key.mScissor.lowerLeft, glm::ivec2(0));
    const glm::ivec2 hi = glm::min(key.mScissor.lowerLeft + key.mScissor.size, mImage->getSize());
    if (hi.x <= lo.x || hi.y <= lo.y)
        return; // nothing of the image is ever copied
    const Surface8u pixels = compositePlainBands(bands, map, lo, hi - lo);
    if (!mComposite || mComposite->getSize() != pixels.getSize())
        mComposite = gl::Texture2d::create(pixels);
    else
        mComposite->update(pixels);
    // The box in gel points: the texture's texels fall on its pixels, its first row on top.
    const glm::vec2 a = (glm::vec2(lo) - map.mOffset) / map.mScale;
    const glm::vec2 b = (glm::vec2(hi) - map.mOffset) / map.mScale;
    gl::ScopedColor white(ColorA::white());
    gl::ScopedBlendAdditive additive;
    gl::draw(mComposite, Rectf(glm::min(a, b), glm::max(a, b)));
}

void PlainBandCache::draw(const std::vector<Band>& bands, const Rectf& slab, bool reuse) {
    if (bands.empty())
        return;
    if (!reuse || !coversScissorWithWholePixels(slab, gl::state().scissor)) {
        drawMesh(bands);
        return;
    }
    const ImageKey key = currentKey(bands);
    if (!mImageValid || !(mImageKey == key))
        makeImage(bands, key);
    if (!mImageValid) {
        drawMesh(bands);
        return;
    }
    // Only pixels the image holds: outside it a copy reads nothing defined.
    const glm::ivec2 lo = glm::max(key.mScissor.lowerLeft, glm::ivec2(0));
    const glm::ivec2 hi = glm::min(key.mScissor.lowerLeft + key.mScissor.size, mImage->getSize());
    gl::blit(mImage, lo, hi - lo);
}

std::vector<size_t> PlainBandCache::focused(const std::vector<Band>& bands,
                                            const std::vector<std::shared_ptr<Sample>>& lanes,
                                            const SampleFragRef& selection, const SampleFragRef& rollover) {
    if (!selection.mSample && !rollover.mSample)
        return {};
    if (!mIndexValid || mIndexBands != bands.data() || mIndexCount != bands.size()) {
        mIndex.build(bands);
        mIndexValid = true;
        mIndexBands = bands.data();
        mIndexCount = bands.size();
        ++mIndicesMade;
    }
    return mIndex.focused(lanes, selection, rollover);
}

} // namespace velmor
