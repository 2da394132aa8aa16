/*
 * Draws the gel view each frame. The lane tubes come first, then the black slab, then either the
 * realistic renderer's composite image or the plain bands from the shared PlainBandCache, then the
 * well outlines and the focus frames, all clipped to the bounds. The dragged tube icon and, when
 * configured, the reverse-solver debug overlay come last. draw() calls updateGelImage before
 * anything else, so a stale realistic image is rendered before it is shown.
 */
#include "gel/GelView.h"

#include "gel/GelRender.h"
#include "gel/PlainBandCache.h"
#include "gel/PlainBands.h"
#include "gel/ReverseSolver.h"
#include "model/Config.h"
#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/TriMesh.h"
#include "platform/text/Font.h"
#include "ui/Layout.h"

#include <charconv>

namespace velmor {

namespace {

// Shortest decimal text that reads back as the same float.
std::string decimalText(float v) {
    char buf[32];
    // to_chars without a precision gives the shortest text that round-trips; a failure yields an
    // empty string.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

} // namespace

Rectf GelView::calcMicrotubeIconRect(const Rectf& tube) const {
    // Without an icon texture a 32 x 32 size is used, so a tube still gets an icon rectangle for
    // picking and debug drawing.
    const glm::vec2 iconSize = mMicrotubeIcon ? glm::vec2(mMicrotubeIcon->getSize()) : glm::vec2(32.f, 32.f);
    return microtube::iconRect(tube, iconSize, tubeMetrics());
}

void GelView::draw() {
    if (!mGel)
        return;
    updateGelImage();
    gl::ScopedColor restoreColor;
    drawMicrotubes();
    gl::color(0, 0, 0);
    gl::drawSolidRect(Rectf(0, 0, mGel->mGelSize.x, mGel->mGelSize.y));
    {
        // The scissor clips the bands, wells and focus frames to the bounds; the tubes and the
        // dragged icon are drawn outside it.
        gl::ScopedScissor scissor(getScissorLowerLeftForBounds(), getScissorSizeForBounds());
        if (mGelRender) {
            // While the realistic image is shown, the cache's plain image is dropped.
            mPlainBandCache->dropImage();
            drawGelImage();
        } else {
            drawBands();
        }
        gl::color(0.8f, 0.8f, 0.8f, 0.8f);
        for (int lane = 0; lane < mGel->mNumLanes; ++lane)
            gl::drawStrokedRect(mGel->getWellBounds(lane));
        drawBandFocus();
    }
    drawDragMicrotube();
    if (kConfig.mDrawReverseSolverTest)
        drawReverseSolverTest();
}

void GelView::drawGelImage() const {
    // Nothing until the renderer has a target: no fallback to the plain bands.
    const gl::FboRef& fbo = mGelRender->getComposite();
    // The negated comparison also catches a NaN scale, and it keeps the division below from using
    // zero.
    if (!fbo || !fbo->getColorTexture() || !(mGelRender->getScale() > 0.f))
        return;
    const gl::Texture2dRef& tex = fbo->getColorTexture();
    gl::ScopedColor white(1, 1, 1, 1);
    // The texture is in pixels and the scale is pixels per point, so an 800-pixel-wide texture at
    // scale 2 is drawn 400 points wide.
    gl::draw(tex, Rectf(0, 0, float(tex->getWidth()) / mGelRender->getScale(),
                        float(tex->getHeight()) / mGelRender->getScale()));
}

void GelView::drawMicrotubes() const {
    gl::ScopedColor restoreColor;
    const microtube::Metrics metrics = tubeMetrics();
    const float radius = microtube::tabCornerRadius(mGel->mLaneWidth, metrics);
    for (int lane = 0; lane < mGel->mNumLanes; ++lane) {
        const bool occupied = getSample(lane) != nullptr;
        const Rectf tube = calcMicrotubeRect(lane);
        // The selected lane's tab gets the selection colour; every tab is drawn, but only occupied
        // lanes get the icon.
        gl::color(lane == mSelectedMicrotube ? kLayout.mMicrotubeSelectColor : kLayout.mMicrotubeTabColor);
        gl::drawSolidRoundedRect(microtube::tabRect(tube, mBounds, metrics), radius);
        const Rectf icon = calcMicrotubeIconRect(tube);
        if (mMicrotubeIcon && occupied) {
            gl::color(1, 1, 1);
            gl::draw(mMicrotubeIcon, icon);
        }
        if (kLayout.mDebugDrawLayout) {
            gl::color(kLayout.mDebugLayoutColor);
            gl::drawStrokedRect(tube);
            gl::drawStrokedRect(icon);
        }
    }
}

void GelView::drawBands() const {
    // The slab drawn just before lies under the bands.
    mPlainBandCache->draw(mGel->mBands, Rectf(0, 0, mGel->mGelSize.x, mGel->mGelSize.y), mCachePlainBands);
}

void GelView::drawBandFocus() const {
    gl::ScopedColor restoreColor;
    // Only the selected and hovered fragments' bands can have a frame.
    for (size_t i : mPlainBandCache->focused(mGel->mBands, mGel->mSamples, *mSelection, *mRollover)) {
        const Band& band = mGel->mBands[i];
        const float alpha = bandFocusAlpha(band, mGel->mSamples, *mSelection, *mRollover);
        if (alpha <= 0.f)
            continue;
        gl::color(ColorA(band.mFocusColor, alpha));
        // The frame sits 1 point outside the band on each side, stroked 2 points wide.
        gl::drawStrokedRect(band.mUIRect.inflated(glm::vec2(1.f)), 2.f);
    }
}

void GelView::drawDragMicrotube() const {
    // An empty tube carries nothing to show.
    if (mDragMode != DragMode::Sample || !mMicrotubeIcon || !mDragSample)
        return;
    // The lane count can change during a drag, so the pressed lane is checked against it again.
    if (mMouseDownMicrotube < 0 || mMouseDownMicrotube >= mGel->mNumLanes)
        return;
    // Over a tube the dragged sample shows in that tube (or the tube is taken).
    if (pickMicrotube(transformPoint(getRootToChildMatrix(), getMouseLoc())) != -1)
        return;
    const Rectf icon = calcMicrotubeIconRect(calcMicrotubeRect(mMouseDownMicrotube));
    gl::ScopedColor white(1, 1, 1);
    // The icon is offset by the pointer's travel since the press, so it moves with the pointer
    // away from its tube.
    gl::draw(mMicrotubeIcon, icon + (getMouseLoc() - getMouseDownLoc()));
}

void GelView::drawReverseSolverTest() {
    const glm::vec2 mouse = getMouseLoc();
    const glm::vec2 inParent = transformPoint(getRootToParentMatrix(), mouse);
    // This draws only while the view is hovered and the pointer lies within the frame in parent
    // space.
    if (!mHasRollover || !mFrame.contains(inParent))
        return;
    const int lane = pickLane(inParent);
    const std::shared_ptr<Sample> laneSample = getSample(lane);
    if (!laneSample)
        return;
    const glm::vec2 p = transformPoint(getRootToChildMatrix(), mouse);

    // A one-fragment test sample is solved with multimer 1 for the pointer's height in the hovered
    // lane, using that lane's sample context; visited collects every y the solver tried.
    Sample test;
    test.mFragments.push_back(Sample::Fragment());
    std::map<int, int> visited;
    const GelSim::Context ctx = mGel->getSimContext(*laneSample);
    test.mFragments[0].mBases = solveBasePairForY(int(p.y), test, 0, lane, 1, ctx, &visited);
    const std::vector<Band> bands = GelSim::fragToBands(test, 0, mGel->getWellBounds(lane), lane, ctx);
    if (bands.empty())
        return;
    // The solved band's rectangle is filled red, and its base count and the pointer's y are
    // labelled beside it.
    const Rectf r = bands.front().mRect;

    gl::ScopedColor restoreColor(1, 0, 0);
    gl::drawSolidRect(r);
    // The font is sized in pixels and the text texture is drawn at its size divided by the pixel
    // scale; for example, font size 12 at scale 2 renders at 24 pixels and shows at 12 points.
    const int pixelScale = pixelScaleOf(getWindowContentScale());
    const Font font(kLayout.mUIFontName, float(kLayout.mUIFontSize * pixelScale));
    const std::string texts[] = {std::to_string(test.mFragments[0].mBases), decimalText(p.y)};
    gl::color(1, 1, 1);
    for (int i = 0; i < 2; ++i) {
        auto tex = kLayout.renderText(texts[i], font, ColorA::white());
        if (!tex)
            continue;
        // The labels start 16 points right of the band's lower-right corner, and the second sits
        // 16 points below the first.
        const glm::vec2 at(r.x2 + 16.f, r.y2 + 16.f * float(i));
        gl::draw(tex, Rectf(at, at + glm::vec2(tex->getSize()) / float(pixelScale)));
    }
    // A blue line crosses the band at each height the solver visited.
    gl::color(0, 0, 1);
    for (const auto& [y, bp] : visited)
        gl::drawLine({r.x1 - 10.f, float(y)}, {r.x2 + 10.f, float(y)});
}

} // namespace velmor
