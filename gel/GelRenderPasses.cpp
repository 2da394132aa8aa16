#include "gel/GelRender.h"

#include "gel/GelRenderPlan.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Matrices.h"
#include "platform/gfx/State.h"
#include "platform/gfx/TriMesh.h"

#include <algorithm>
#include <glm/common.hpp>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

namespace velmor {

namespace {

// A missing program leaves its pass as a solid warning fill over the whole target.
void fillInstead(gl::FboRef& image, gl::FboRef& scratch, const ColorA& warning) {
    std::swap(image, scratch);
    gl::ScopedFramebuffer target(image);
    gl::clear(warning, true);
}

// The texture refilled in place while it has the map's size, else made anew.
const gl::Texture2dRef& refill(gl::Texture2dRef& texture, const WarpMap& map) {
    if (texture && texture->getSize() == map.getSize())
        texture->update(map);
    else
        texture = gl::Texture2d::create(map);
    return texture;
}

// A quad as drawSolidRect's strip makes it (upper left, upper right, lower left, lower right).
void appendSolidRect(TriMesh& mesh, const Rectf& r, const ColorA& c) {
    const auto at = uint32_t(mesh.getNumVertices());
    for (glm::vec2 p : {r.getUpperLeft(), r.getUpperRight(), r.getLowerLeft(), r.getLowerRight()}) {
        mesh.appendPosition(p);
        mesh.appendColorRgba(c);
    }
    mesh.appendTriangle(at, at + 1, at + 2);
    mesh.appendTriangle(at + 2, at + 1, at + 3);
}

// Writes to the channels given (bit k: channel k), or to all when all cellBands bands of a
// place are written alike: a masked write costs the software driver a read of every pixel it writes.
gl::ColorMask channelMask(unsigned channels, size_t cellBands) {
    if (channels == (1u << cellBands) - 1)
        return gl::ColorMask{};
    return gl::ColorMask{bool(channels & 1u), bool(channels & 2u), bool(channels & 4u), false};
}

// One colour channel read as grey, opaque.
gl::SwizzleRgba greyFrom(int channel) {
    const auto c = gl::Swizzle(channel);
    return {c, c, c, gl::Swizzle::One};
}

// Every pixel of the quad reads texture row t (texture coordinates, 0 at the bottom), each
// column its own: the texture coordinate's row part scaled to nothing.
void pinReadsToRow(const gl::GlslProg& program, float t) {
    program.uniform("uTexCoordOffset", glm::vec2(0, t));
    program.uniform("uTexCoordScale", glm::vec2(1, 0));
}

// Back to the quad's own texture coordinates (its top edge reads t = 1).
void unpinReads(const gl::GlslProg& program) {
    program.uniform("uTexCoordOffset", glm::vec2(0, 1));
    program.uniform("uTexCoordScale", glm::vec2(1, -1));
}

} // namespace

const gl::GlslProgRef& GelRender::blurProgram(int taps) const {
    return taps == 13 ? mBlur13Prog : taps == 9 ? mBlur9Prog : mBlur5Prog;
}

void GelRender::blur(gl::FboRef& image, gl::FboRef& scratch, int radius) const {
    const BlurSchedule schedule = planBlur(radius, bool(mBlur5Prog), bool(mBlur9Prog), bool(mBlur13Prog));
    if (schedule.mFillYellow) {
        fillInstead(image, scratch, ColorA(1, 1, 0, 1));
        return;
    }
    if (schedule.mPasses.empty())
        return;
    gl::ScopedGlslProg restore(gl::getCurrentGlslProg());
    const glm::vec2 resolution(mPixelSize);
    const gl::GlslProgRef* program = nullptr;
    for (const BlurPass& pass : schedule.mPasses) {
        if (pass.mBindProgram) {
            program = &blurProgram(pass.mTaps);
            gl::bindGlslProg(*program);
        }
        std::swap(image, scratch);
        gl::ScopedFramebuffer target(image);
        (*program)->uniform("uBlurResolution", resolution);
        (*program)->uniform("uBlurDirection", pass.mDirection);
        shadeRect(scratch->getColorTexture(), *program, targetRect());
    }
}

void GelRender::warp(gl::FboRef& image, gl::FboRef& scratch, const gl::Texture2dRef& map,
                     glm::vec2 scale) const {
    if (!mWarpProg) {
        fillInstead(image, scratch, ColorA(0, 1, 1, 1));
        return;
    }
    {
        gl::ScopedFramebuffer target(scratch);
        gl::ScopedGlslProg program(mWarpProg);
        mWarpProg->uniform("uWarpScale", glm::vec2(scale.x / float(mSize.x), scale.y / float(mSize.y)));
        mWarpProg->uniform("uTexWarp", 1);
        gl::ScopedTextureBind warpMap(map, 1);
        shadeRect(image->getColorTexture(), mWarpProg, targetRect());
    }
    std::swap(image, scratch);
}

void GelRender::overcook(gl::FboRef& image, gl::FboRef& scratch, float amount) const {
    if (!(amount > 0))
        return;
    // The map depends on the target's size alone: made once per size, not on every render.
    if (!mWarpTex2d || mWarpTex2d->getSize() != mPixelSize)
        get2dTex(makeWarpByFracPos(mPixelSize, overcookDisplacement));
    warp(image, scratch, mWarpTex2d,
         glm::vec2(kTuning.mOvercookScaleX * amount, kTuning.mOvercookScaleY * amount));
}

gl::Texture2dRef GelRender::get1dTex(const std::shared_ptr<WarpMap>& map) const {
    return refill(mWarpTex1d, *map);
}

gl::Texture2dRef GelRender::get2dTex(const std::shared_ptr<WarpMap>& map) const {
    return refill(mWarpTex2d, *map);
}

void GelRender::prepareWholeTargetQuad(const gl::Texture2dRef& source, const gl::GlslProg& program) const {
    gl::bindTexture(source, 0);
    const Rectf rect = targetRect();
    prepareQuad(program, {rect.x1, rect.y1}, {rect.x2 - rect.x1, rect.y2 - rect.y1});
}

void GelRender::prepareQuad(const gl::GlslProg& program, glm::vec2 offset, glm::vec2 size) {
    program.uniform("uTex0", 0);
    program.uniform("uPositionOffset", offset);
    program.uniform("uPositionScale", size);
    program.uniform("uTexCoordOffset", glm::vec2(0, 1));
    program.uniform("uTexCoordScale", glm::vec2(1, -1));
}

void GelRender::renderBatched(const std::vector<BandPlan>& plans) {
    std::vector<size_t> batched;
    for (size_t i = 0; i < plans.size(); ++i) {
        if (!plans[i].mRegion)
            renderBand(mBands[i], plans[i]); // whole-target passes share nothing
        else if (!plans[i].isOffTarget())
            batched.push_back(i);
    }
    mSchedule.mBands = int(plans.size() - std::count_if(plans.begin(), plans.end(),
                                                        [](const BandPlan& p) { return p.isOffTarget(); }));
    // The composite adds 8-bit band images with saturation: the order of the bands is free.
    // Bands one atlas could not hold go through it again, in rounds: a band in the atlas costs
    // a fraction of one in the band targets. A round's own passes and switches cost about as
    // much as a couple of layers, so a rest that few layers take goes through the layers.
    std::vector<size_t> rest = batched;
    std::vector<std::vector<size_t>> layers;
    for (int round = 0; round < kMaxAtlasRounds; ++round) {
        const int taken = mSchedule.mAtlasBands;
        rest = renderAtlasRound(plans, rest);
        layers = assignLayers(plans, rest);
        if (mSchedule.mAtlasBands == taken || layers.size() <= kLayersWorthARound)
            break; // no room for any of them, or not worth another round
    }
    for (const std::vector<size_t>& layer : layers)
        renderLayer(layer, plans);
    mSchedule.mLayers += int(layers.size());
}

std::vector<size_t> GelRender::renderAtlasRound(const std::vector<BandPlan>& plans,
                                                const std::vector<size_t>& bands) {
    const int channels = gl::Texture2d::canSwizzle() ? std::clamp(mAtlasChannels, 1, 3) : 1;
    AtlasPlan atlas = planAtlas(plans, bands, mPixelSize, atlasColumns(),
                                std::min(maxAtlasRows(), gl::Texture2d::getMaxSize()), channels);
    if (atlas.mAtlasSize.y > 0 && !makeAtlas(atlas.mAtlasSize))
        atlas = planAtlas(plans, bands, mPixelSize, 1, 0); // every blurred band through the layers
    mSchedule.mAtlasBands += int(std::count_if(atlas.mAtlasShift.begin(), atlas.mAtlasShift.end(),
                                               [](const auto& s) { return bool(s); }));
    mSchedule.mAtlasSize = glm::max(mSchedule.mAtlasSize, atlas.mAtlasSize);
    mSchedule.mAtlasCells += int(atlas.mAtlasCells.size());
    mSchedule.mAtlasRounds += atlas.mAtlasSize.y > 0 ? 1 : 0;
    // Pre-layers whose images end in the same band target share the band targets by colour
    // channel, up to three at once: their passes cannot meet within a channel.
    struct PreGroup {
        std::vector<size_t> mBands;
        std::vector<PixelBox> mClears;
        int mLayers = 0;
    };
    std::vector<PreGroup> groups;
    std::vector<int> preChannel(plans.size(), 0);
    int open[2] = {-1, -1}; // the group taking pre-layers of each parity
    for (size_t k = 0; k < atlas.mPreLayers.size(); ++k) {
        const std::vector<size_t>& layer = atlas.mPreLayers[k];
        const int parity = plans[layer.front()].numWarps() % 2;
        if (open[parity] < 0 || groups[size_t(open[parity])].mLayers == channels) {
            open[parity] = int(groups.size());
            groups.emplace_back();
        }
        PreGroup& g = groups[size_t(open[parity])];
        for (size_t i : layer) {
            g.mBands.push_back(i);
            preChannel[i] = g.mLayers;
        }
        g.mClears.insert(g.mClears.end(), atlas.mPreLayerClears[k].begin(), atlas.mPreLayerClears[k].end());
        ++g.mLayers;
    }
    bool atlasCleared = false;
    for (const PreGroup& g : groups) {
        // One pre-layer: every channel holds its bands.
        const std::vector<int>* inChannels = g.mLayers > 1 ? &preChannel : nullptr;
        gl::FboRef image = mBandFbo;
        gl::FboRef scratch = mBandScratchFbo;
        drawLayer(g.mBands, plans, g.mClears, image, scratch, false, inChannels);
        std::vector<size_t> done;
        for (size_t i : g.mBands)
            if (!atlas.mAtlasShift[i])
                done.push_back(i);
        addBands(done, plans, image, atlas.mAtlasShift, inChannels);
        if (done.size() == g.mBands.size())
            continue;
        // The atlas cells go black right before the first draws into the atlas: every change
        // of target costs the software driver a flush.
        if (!atlasCleared)
            clearBoxes({mAtlasFbo}, atlas.mAtlasCells);
        atlasCleared = true;
        blurIntoAtlas(g.mBands, plans, atlas, image, inChannels);
    }
    mSchedule.mLayers += int(groups.size());
    if (atlas.mAtlasSize.y > 0) {
        std::vector<size_t> inAtlas;
        for (size_t i : bands)
            if (atlas.mAtlasShift[i])
                inAtlas.push_back(i);
        addBands(inAtlas, plans, blurInAtlas(plans, atlas), atlas.mAtlasShift, &atlas.mChannel);
    }
    return atlas.mLayered;
}

int GelRender::atlasColumns() const {
    // As many gel widths as a texture row of a common size takes: the more cells a row holds,
    // the fewer rows (and rounds) the bands need.
    const int width = std::min(4096, gl::Texture2d::getMaxSize());
    return std::clamp(width / std::max(mPixelSize.x, 1), 1, 8);
}

int GelRender::maxAtlasRows() const {
    // Targets of 16-bit channels take twice the bytes a row: half the rows keep the memory.
    return mTargetChannels == gl::TextureFormat::Channels::Byte ? mMaxAtlasRows : std::max(mMaxAtlasRows / 2, 1);
}

bool GelRender::makeAtlas(glm::ivec2 size) {
    if (mAtlasFbo && mAtlasScratchFbo && mAtlasFbo->getWidth() >= size.x && mAtlasFbo->getHeight() >= size.y)
        return true;
    mAtlasFbo = mAtlasScratchFbo = nullptr;
    // Whole gel widths (columns never move by part of one); rows grown in steps, so that a
    // gel that gains a band does not remake the atlas every time.
    const int width = atlasColumns() * mPixelSize.x;
    const int height = std::min((size.y + 255) / 256 * 256, std::max(size.y, maxAtlasRows()));
    try {
        const gl::Fbo::Format format = targetFormat(gl::Fbo::Format().depthBuffer(false));
        gl::FboRef a = gl::Fbo::create(width, height, format);
        gl::FboRef b = gl::Fbo::create(width, height, format);
        if (!a->isComplete() || !b->isComplete())
            return false;
        mAtlasFbo = a;
        mAtlasScratchFbo = b;
        return true;
    } catch (const std::exception&) { // the driver's refusal, or memory
        return false;
    }
}

void GelRender::clearBoxes(const std::vector<gl::FboRef>& targets, const std::vector<PixelBox>& boxes) {
    if (targets.empty() || boxes.empty())
        return;
    // Black rectangles in one draw: a clear of the boxes' bounds would write several times as
    // many pixels, and a scissored clear per box costs the driver a draw each.
    const glm::ivec2 size = targets.front()->getSize();
    TriMesh mesh;
    for (const PixelBox& b : boxes)
        appendSolidRect(mesh, Rectf(float(b.mMin.x), float(size.y - b.mMax.y), float(b.mMax.x), float(size.y - b.mMin.y)),
                        ColorA(0, 0, 0, 1));
    gl::ScopedViewport viewport({0, 0}, size);
    gl::ScopedMatrices matrices;
    gl::setMatricesOrtho(0, float(size.x), float(size.y), 0, -1, 1);
    gl::ScopedScissor noScissor(gl::ScissorState{});
    gl::ScopedBlend noBlend(false);
    for (const gl::FboRef& t : targets) {
        gl::ScopedFramebuffer target(t);
        gl::draw(mesh);
    }
}

void GelRender::drawLayer(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans,
                          const std::vector<PixelBox>& clears, gl::FboRef& image, gl::FboRef& scratch,
                          bool blurHere, const std::vector<int>* channels) const {
    // Black wherever a band of this layer reads, as in the per-band order. No pass tests
    // depth: the colour alone is cleared, and only around the layer's bands. Each target right
    // before the first draw into it (every change of target costs the software driver a
    // flush): the image here, where the shapes go next; the scratch now only if blur passes
    // follow here, else with the first warp pass, if any.
    clearBoxes(blurHere ? std::vector<gl::FboRef>{scratch, image} : std::vector<gl::FboRef>{image}, clears);
    {
        // Every band's shapes in one draw: they lie inside the band's region, and regions of
        // one layer do not meet. The triangles are those the single draws would make.
        gl::ScopedFramebuffer target(image);
        gl::ScopedColorMask restoreMask(gl::state().colorMask);
        for (int channel = 0; channel < (channels ? 3 : 1); ++channel) {
            TriMesh shapes, added;
            for (size_t i : layer)
                if (!channels || (*channels)[i] == channel)
                    appendDrawnShapes(shapes, added, i, plans[i]);
            if (shapes.getNumVertices() + added.getNumVertices() == 0)
                continue;
            if (channels)
                gl::setColorMask(channelMask(1u << channel, 0));
            if (shapes.getNumVertices() > 0)
                gl::draw(shapes);
            if (added.getNumVertices() > 0) {
                gl::ScopedBlend add(gl::BlendFactor::One, gl::BlendFactor::One);
                gl::draw(added);
            }
        }
    }
    std::vector<std::vector<BandWarp>> warps;
    warps.reserve(layer.size());
    for (size_t i : layer)
        warps.push_back(mCombined && !mCombined->mLaneSpans[i].empty()
                            ? warpsOf(mBands[i], plans[i], mCombined->mLaneSpans[i])
                            : warpsOf(mBands[i], plans[i]));
    layerWarps(layer, plans, warps, image, scratch, blurHere ? nullptr : &clears, channels);
}

void GelRender::renderLayer(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans) {
    gl::FboRef image = mBandFbo;
    gl::FboRef scratch = mBandScratchFbo;
    std::vector<PixelBox> guards;
    for (size_t i : layer)
        guards.push_back(plans[i].mRegion->mGuard);
    drawLayer(layer, plans, guards, image, scratch, true);
    layerBlur(layer, plans, image, scratch);
    addBands(layer, plans, image, {});
}

void GelRender::addBands(const std::vector<size_t>& bands, const std::vector<BandPlan>& plans,
                         const gl::FboRef& source, const std::vector<std::optional<glm::ivec2>>& shifts,
                         const std::vector<int>* channels) {
    if (bands.empty())
        return;
    // Each composite pixel gains the band pixel times the band colour.
    gl::ScopedFramebuffer target(mCompositeFbo);
    clearComposite();
    gl::ScopedBlend add(gl::BlendFactor::SrcAlpha, gl::BlendFactor::One);
    gl::ScopedScissor regions(gl::state().scissor);
    const float rows = float(source->getHeight());
    const gl::Texture2dRef& texture = source->getColorTexture();
    // An atlas band is grey in its channel: read as grey from there, one channel after another.
    std::vector<size_t> order = bands;
    if (channels)
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return (*channels)[a] < (*channels)[b]; });
    for (size_t i : order) {
        if (channels) {
            texture->setSwizzle(greyFrom((*channels)[i]));
        }
        gl::setScissor(scissorOf(plans[i].mRegion->mRegion));
        gl::color(ColorA(mBands[i].mColor, 1));
        if (i < shifts.size() && shifts[i]) {
            // The band's place in the atlas, rows counted from the top as a source area is.
            const glm::vec2 shift(*shifts[i]);
            gl::draw(texture,
                     Rectf(shift.x, rows - shift.y - float(mPixelSize.y), shift.x + float(mPixelSize.x), rows - shift.y),
                     targetRect());
        } else {
            gl::draw(texture, targetRect());
        }
    }
    texture->setSwizzle(gl::kNoSwizzle);
}

namespace {

const BlurPass* passOf(const BandPlan& plan, size_t p) {
    return p < plan.mBlur.mPasses.size() ? &plan.mBlur.mPasses[p] : nullptr;
}

} // namespace

void GelRender::blurIntoAtlas(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans,
                              const AtlasPlan& atlas, const gl::FboRef& image,
                              const std::vector<int>* sourceChannels) const {
    const glm::ivec2 size = mAtlasFbo ? mAtlasFbo->getSize() : glm::ivec2(0);
    gl::ScopedFramebuffer target(mAtlasFbo);
    gl::ScopedViewport viewport({0, 0}, size);
    gl::ScopedMatrices matrices;
    // In atlas pixels, y down: a band's whole-target quad is the gel's size, moved by its shift.
    gl::setMatricesOrtho(0, float(size.x), float(size.y), 0, -1, 1);
    gl::ScopedGlslProg restore(gl::getCurrentGlslProg());
    gl::ScopedTextureBind source(gl::state().textures[0], 0);
    gl::ScopedScissor boxes(gl::state().scissor);
    gl::ScopedColorMask restoreMask(gl::state().colorMask);
    gl::bindTexture(image->getColorTexture(), 0);
    std::vector<size_t> cellSize(plans.size(), 1);
    std::vector<size_t> cellOf(plans.size(), 0);
    for (size_t c = 0; c < atlas.mCellBands.size(); ++c)
        for (size_t i : atlas.mCellBands[c]) {
            cellSize[i] = atlas.mCellBands[c].size();
            cellOf[i] = c;
        }
    const glm::vec2 pixels(mPixelSize);
    // Each band writes its own channel only: the cell's other bands may be there already.
    for (int channel = 0; channel < 3; ++channel) {
        for (int taps : {13, 9, 5}) {
            const gl::GlslProgRef& program = blurProgram(taps);
            bool bound = false;
            for (size_t i : layer) {
                const BlurPass* pass = passOf(plans[i], 0);
                if (!atlas.mAtlasShift[i] || !pass || pass->mTaps != taps || atlas.mChannel[i] != channel)
                    continue;
                const glm::ivec2 shift = *atlas.mAtlasShift[i];
                gl::setColorMask(channelMask(1u << channel, cellSize[i]));
                if (sourceChannels) {
                    image->getColorTexture()->setSwizzle(greyFrom((*sourceChannels)[i]));
                }
                if (!bound) {
                    gl::bindGlslProg(program);
                    prepareQuad(*program, {0, 0}, mPixelSize);
                    // The source is the band target: its texel steps.
                    program->uniform("uBlurResolution", glm::vec2(mPixelSize));
                    program->uniform("uBlurDirection", pass->mDirection);
                    bound = true;
                }
                program->uniform("uPositionOffset", glm::vec2(float(shift.x), float(size.y - shift.y - mPixelSize.y)));
                const PixelBox& box = plans[i].mRegion->mPassBoxes[size_t(plans[i].numWarps())];
                gl::setScissor(scissorOf(shifted(box, shift)));
                gl::drawUnitQuad();
                // The cell's rows past the gel's bottom or top row repeat the band's on that row.
                // Rows here count up from the gel's bottom row; the quad's corners run down.
                const PixelBox& cell = atlas.mAtlasCells[cellOf[i]];
                const glm::ivec2 margins = atlas.mCellMargins[cellOf[i]];
                const float x1 = float(box.mMin.x) / pixels.x, x2 = float(box.mMax.x) / pixels.x;
                auto repeatRow = [&](int from, int to, int row) {
                    gl::setScissor(scissorOf(shifted(PixelBox{{box.mMin.x, from}, {box.mMax.x, to}}, shift)));
                    pinReadsToRow(*program, (float(row) + 0.5f) / pixels.y);
                    gl::drawUnitQuadParts(
                        {Rectf(x1, 1 - float(to) / pixels.y, x2, 1 - float(from) / pixels.y)});
                    unpinReads(*program);
                };
                if (plans[i].mRegion->mClippedBelow && margins.x > 0)
                    repeatRow(cell.mMin.y - shift.y, 0, 0);
                if (plans[i].mRegion->mClippedAbove && margins.y > 0)
                    repeatRow(mPixelSize.y, cell.mMax.y - shift.y, mPixelSize.y - 1);
            }
        }
    }
    image->getColorTexture()->setSwizzle(gl::kNoSwizzle);
}

gl::FboRef GelRender::blurInAtlas(const std::vector<BandPlan>& plans, const AtlasPlan& atlas) const {
    gl::FboRef image = mAtlasFbo;
    gl::FboRef scratch = mAtlasScratchFbo;
    const glm::ivec2 size = image->getSize();
    size_t passes = 0;
    for (size_t i = 0; i < plans.size(); ++i)
        if (atlas.mAtlasShift[i])
            passes = std::max(passes, plans[i].mBlur.mPasses.size());
    gl::ScopedViewport viewport({0, 0}, size);
    gl::ScopedMatrices matrices;
    gl::setMatricesOrtho(0, float(size.x), float(size.y), 0, -1, 1);
    gl::ScopedColorMask restoreMask(gl::state().colorMask);
    for (size_t p = 1; p < passes; ++p) {
        gl::ScopedFramebuffer target(scratch);
        if (p == 1) // black under the cells before the first pass writes here
            clearBoxes({scratch}, atlas.mAtlasCells);
        gl::ScopedGlslProg restore(gl::getCurrentGlslProg());
        gl::ScopedTextureBind source(gl::state().textures[0], 0);
        for (int taps : {13, 9, 5}) {
            // Per set of channels stepping by this kernel: the cells' boxes. A cell's box
            // covers each of those bands' own: what it adds is black for a band or lies where
            // none of its later passes reads (beyond where it can be lit).
            // The cell's margin rows read its bottom or top row (mRow, texture coordinates):
            // drawn apart, a draw for each row.
            struct Part {
                gl::ColorMask mMask;
                Rectf mRect;
                std::optional<float> mRow;
            };
            std::vector<Part> parts;
            glm::vec2 direction(0);
            for (size_t c = 0; c < atlas.mCellBands.size(); ++c) {
                unsigned channels = 0;
                PixelBox box;
                for (size_t i : atlas.mCellBands[c]) {
                    const BlurPass* pass = passOf(plans[i], p);
                    if (!pass || pass->mTaps != taps)
                        continue;
                    channels |= 1u << atlas.mChannel[i];
                    box = unite(box, shifted(plans[i].mRegion->mPassBoxes[size_t(plans[i].numWarps()) + p],
                                             *atlas.mAtlasShift[i]));
                    direction = pass->mDirection;
                }
                if (!channels)
                    continue;
                const gl::ColorMask mask = channelMask(channels, atlas.mCellBands[c].size());
                const Rectf rect = unitSquarePart(box, size);
                parts.push_back({mask, rect, std::nullopt});
                const PixelBox& cell = atlas.mAtlasCells[c];
                const glm::ivec2 margins = atlas.mCellMargins[c];
                auto repeatRow = [&](int from, int to, int row) {
                    parts.push_back({mask,
                                     unitSquarePart(PixelBox{{box.mMin.x, from}, {box.mMax.x, to}}, size),
                                     (float(row) + 0.5f) / float(size.y)});
                };
                if (margins.x > 0)
                    repeatRow(cell.mMin.y, cell.mMin.y + margins.x, cell.mMin.y + margins.x);
                if (margins.y > 0)
                    repeatRow(cell.mMax.y - margins.y, cell.mMax.y, cell.mMax.y - margins.y - 1);
            }
            if (parts.empty())
                continue;
            const gl::GlslProgRef& program = blurProgram(taps);
            gl::bindGlslProg(program);
            gl::bindTexture(image->getColorTexture(), 0);
            prepareQuad(*program, {0, 0}, size);
            program->uniform("uBlurResolution", glm::vec2(size));
            program->uniform("uBlurDirection", direction);
            // One draw per set of channels (and margin row): a band that is done keeps its
            // channel where all others end (every schedule has pairs of passes), and a band
            // stepping by another kernel keeps what that draw writes.
            auto key = [](const Part& p) {
                return std::make_tuple(p.mMask.r + 2 * p.mMask.g + 4 * p.mMask.b + 8 * p.mMask.a,
                                       p.mRow.has_value(), p.mRow.value_or(0.f));
            };
            std::stable_sort(parts.begin(), parts.end(),
                             [&](const Part& a, const Part& b) { return key(a) < key(b); });
            for (size_t k = 0; k < parts.size();) {
                std::vector<Rectf> rects;
                const Part& first = parts[k];
                for (; k < parts.size() && key(parts[k]) == key(first); ++k)
                    rects.push_back(parts[k].mRect);
                gl::setColorMask(first.mMask);
                if (first.mRow)
                    pinReadsToRow(*program, *first.mRow);
                gl::drawUnitQuadParts(rects);
                if (first.mRow)
                    unpinReads(*program);
            }
        }
        std::swap(image, scratch);
    }
    return image;
}

void GelRender::layerWarps(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans,
                           const std::vector<std::vector<BandWarp>>& warps, gl::FboRef& image,
                           gl::FboRef& scratch, const std::vector<PixelBox>* scratchClears,
                           const std::vector<int>* channels) const {
    size_t steps = 0;
    for (const auto& w : warps)
        steps = std::max(steps, w.size());
    for (size_t step = 0; step < steps; ++step) {
        if (step == 0 && scratchClears)
            clearBoxes({scratch}, *scratchClears);
        {
            gl::ScopedFramebuffer target(scratch);
            gl::ScopedGlslProg program(mWarpProg);
            // Unbound after the pass: a target's texture left bound while later passes draw
            // into that target makes the driver copy it on every draw.
            gl::ScopedTextureBind source(gl::state().textures[0], 0);
            gl::ScopedTextureBind map(gl::state().textures[1], 1);
            prepareWholeTargetQuad(image->getColorTexture(), *mWarpProg);
            mWarpProg->uniform("uTexWarp", 1);
            gl::ScopedScissor regions(gl::state().scissor);
            gl::ScopedColorMask restoreMask(gl::state().colorMask);
            for (size_t k = 0; k < layer.size(); ++k) {
                if (step >= warps[k].size())
                    continue;
                if (channels)
                    gl::setColorMask(channelMask(1u << (*channels)[layer[k]], 0));
                const glm::vec2 scale = warps[k][step].mScale;
                // Only where this pass can light the band: most of its region stays black.
                gl::setScissor(scissorOf(plans[layer[k]].mRegion->mPassBoxes[step]));
                mWarpProg->uniform("uWarpScale",
                                   glm::vec2(scale.x / float(mSize.x), scale.y / float(mSize.y)));
                gl::bindTexture(warps[k][step].mTexture, 1);
                gl::drawUnitQuad();
            }
        }
        // Bands without this step keep their image where it was: one layer has one parity,
        // so they rest in the target the others come back to.
        std::swap(image, scratch);
    }
}

void GelRender::layerBlur(const std::vector<size_t>& layer, const std::vector<BandPlan>& plans,
                          gl::FboRef& image, gl::FboRef& scratch) const {
    size_t passes = 0;
    for (size_t i : layer)
        passes = std::max(passes, plans[i].mBlur.mPasses.size());
    const glm::vec2 resolution(mPixelSize);
    for (size_t p = 0; p < passes; ++p) {
        gl::ScopedFramebuffer target(scratch);
        gl::ScopedGlslProg restore(gl::getCurrentGlslProg());
        gl::ScopedTextureBind source(gl::state().textures[0], 0);
        // One draw per kernel: the bands of a pass may step by different kernels.
        for (int taps : {13, 9, 5}) {
            std::vector<Rectf> parts;
            glm::vec2 direction(0);
            for (size_t i : layer) {
                const std::vector<BlurPass>& schedule = plans[i].mBlur.mPasses;
                if (p < schedule.size() && schedule[p].mTaps == taps) {
                    const BandRegion& r = *plans[i].mRegion;
                    parts.push_back(unitSquarePart(r.mPassBoxes[size_t(plans[i].numWarps()) + p]));
                    direction = schedule[p].mDirection;
                }
            }
            if (parts.empty())
                continue;
            const gl::GlslProgRef& program = blurProgram(taps);
            gl::bindGlslProg(program);
            prepareWholeTargetQuad(image->getColorTexture(), *program);
            program->uniform("uBlurResolution", resolution);
            program->uniform("uBlurDirection", direction);
            gl::drawUnitQuadParts(parts);
        }
        // Every schedule has pairs of passes: bands that are done rest where all others end.
        std::swap(image, scratch);
    }
}

void GelRender::appendDrawnShapes(TriMesh& alone, TriMesh& added, size_t i,
                                  const BandPlan& plan) const {
    if (!mCombined) {
        appendBandShapes(alone, mBands[i], plan);
        return;
    }
    const std::vector<size_t>& members = mCombined->mMembers[i];
    const float scale = mCombined->mScale[i];
    if (members.size() == 1 && scale == 1) {
        appendBandShapes(alone, (*mMemberBands)[members.front()], (*mMemberPlans)[members.front()]);
        return;
    }
    // Bodies and smears summed row by row (the members of a lane share their columns); each flame
    // adds what it shows over its own band's smear.
    auto strips = [&](const std::vector<size_t>& ofLane) {
        const Rectf& lead = (*mMemberBands)[ofLane.front()].mRect;
        const RowGrey grey = rowGrey(*mMemberBands, ofLane, faintFactor(), mScale, mPixelSize.y);
        for (size_t k = 0; k < grey.mGrey.size(); ++k)
            if (grey.mGrey[k] > 0) {
                const float row = float(grey.mFirst + int(k));
                appendSolidRect(added, Rectf(lead.x1, row / mScale, lead.x2, (row + 1) / mScale),
                                ColorA::gray(grey.mGrey[k] / scale));
            }
    };
    if (mCombined->mLaneSpans[i].empty()) {
        strips(members);
    } else {
        std::map<int, std::vector<size_t>> byLane;
        for (size_t m : members)
            byLane[(*mMemberBands)[m].mLane].push_back(m);
        for (const auto& [lane, ofLane] : byLane)
            strips(ofLane);
    }
    for (size_t m : members)
        for (const Rectf& r : (*mMemberPlans)[m].mFlames)
            appendFlameLight(added, (*mMemberBands)[m], r, faintFactor(), scale);
}

void GelRender::appendBandShapes(TriMesh& mesh, const Band& band, const BandPlan& plan, float shade) const {
    const float f = faintFactor() * shade;
    appendSmear(mesh, band.mRect, -1, band.mSmearAbove, ColorA::gray(f * band.mSmearAboveBrightness[0]),
                ColorA::gray(f * band.mSmearAboveBrightness[1]));
    appendSmear(mesh, band.mRect, +1, band.mSmearBelow, ColorA::gray(f * band.mSmearBelowBrightness[0]),
                ColorA::gray(f * band.mSmearBelowBrightness[1]));
    const ColorA core = ColorA::gray(f * band.mBrightness);
    appendSolidRect(mesh, band.mRect, core);
    for (const Rectf& r : plan.mFlames)
        appendSolidRect(mesh, r, core);
}

Rectf GelRender::unitSquarePart(const PixelBox& box) const {
    return unitSquarePart(box, mPixelSize);
}

Rectf GelRender::unitSquarePart(const PixelBox& box, glm::ivec2 pixels) {
    // Box rows count from the bottom; the square's y runs down from the top of the target.
    const glm::vec2 size(pixels);
    return Rectf(float(box.mMin.x) / size.x, 1 - float(box.mMax.y) / size.y, float(box.mMax.x) / size.x,
                 1 - float(box.mMin.y) / size.y);
}

void GelRender::shadeRect(const gl::Texture2dRef& source, const gl::GlslProgRef& program,
                          const Rectf& rect) const {
    gl::ScopedTextureBind bind(source, 0);
    program->uniform("uTex0", 0);
    program->uniform("uPositionOffset", glm::vec2(rect.x1, rect.y1));
    program->uniform("uPositionScale", glm::vec2(rect.x2 - rect.x1, rect.y2 - rect.y1));
    program->uniform("uTexCoordOffset", glm::vec2(0, 1));
    program->uniform("uTexCoordScale", glm::vec2(1, -1));
    gl::drawUnitQuad();
}

} // namespace velmor
