/*
 * Sets up, lays out and draws a sample view in either its lane or loupe role. setup builds the
 * selection and rollover objects, the icon, heading and new-fragment button, then lays out.
 * setFrame also records the frame as the tick's target, and setBounds re-runs layout, which passes
 * the bounds on to the molecule simulation. draw returns early for a view with no area. Otherwise
 * it paints the loupe ring, header, callout, shadow, the molecules clipped to the bounds and then
 * the outlines, in that order, so later layers cover earlier ones.
 */
#include "sample/SampleView.h"

#include "platform/gfx/App.h"
#include "platform/gfx/Draw.h"
#include "platform/gfx/Matrices.h"
#include "platform/gfx/State.h"
#include "platform/gfx/Texture.h"
#include "sample/GelViewHost.h"
#include "ui/ButtonView.h"
#include "ui/Layout.h"
#include "ui/ViewCollection.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace velmor {

SampleView::SampleView() = default;
SampleView::~SampleView() = default;

void SampleView::setup() {
    mSelection = std::make_shared<SampleFragRef>();
    mRollover = std::make_shared<SampleFragRef>();
    // The seed is the next draw of Rand::sBase, so successive views start their fragment draws
    // from successive seeds.
    mRand.seed(Rand::sBase.nextUint());
    mIcon = kLayout.uiImage("microtube1500ul.png");
    // Truncated like the scale itself, but never 0: it divides the heading's pixel size.
    mContentScale = pixelScaleOf(getWindowContentScale());
    mHeading = kLayout.renderHead(kLayout.mSampleHeading, mContentScale);

    mNewFragmentButton = std::make_shared<ButtonView>();
    int scale = 1;
    auto image = kLayout.uiImage("new-btn.png", &scale);
    mNewFragmentButton->setup(image, scale);
    // The collection may hold the button a moment after this view is gone.
    std::weak_ptr<SampleView> weakSelf = std::dynamic_pointer_cast<SampleView>(shared_from_this());
    // The lambda holds only a weak pointer, so a click that arrives after this view is gone does
    // nothing.
    mNewFragmentButton->mClickFunction = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->newFragmentClicked();
    };
    // mIsLoupeView may already be set before setup runs, and setIsLoupeView only touches an
    // existing button, so visibility is applied here as well.
    mNewFragmentButton->setIsVisible(!mIsLoupeView);
    mNewFragmentButton->setParent(shared_from_this());
    layout();
}

void SampleView::setFrame(Rectf frame) {
    View::setFrame(frame);
    // tick calls setFrame(mTargetFrame); recording the frame here keeps the next tick from moving
    // the view back to an older target.
    mTargetFrame = frame;
}

void SampleView::setBounds(Rectf bounds) {
    View::setBounds(bounds);
    layout();
}

void SampleView::layout() {
    const Rectf& b = mBounds;
    // An open settings panel is placed first, from the same bounds as everything below.
    layoutSettingsView();
    if (mNewFragmentButton) {
        const glm::vec2 size = mNewFragmentButton->mFrame.getSize();
        // Right edges line up and the button sits one margin below the bounds: with b.x2 = 200 and
        // a 40-wide button it spans x 160 to 200.
        const glm::vec2 ul(b.x2 - size.x, b.y2 + kLayout.mMargin);
        mNewFragmentButton->setFrame(Rectf(ul, ul + size));
    }
    // A zero-width icon would divide by zero in the scale below.
    if (mIcon && mIcon->getWidth() > 0) {
        // The icon is scaled to the header icon width: a 64-pixel icon with a header width of 32
        // gives scale 0.5. It is centred on the header circle's x and ends mSampleHeaderIconBottom
        // above the bounds' top.
        const float scale = kLayout.mSampleHeaderIconWidth / float(mIcon->getWidth());
        const glm::vec2 size = glm::vec2(mIcon->getSize()) * scale;
        const float bottom = -kLayout.mSampleHeaderIconBottom;
        const float cx = kLayout.mSampleHeaderCircleRadius;
        mIconRect = Rectf(cx - size.x / 2.f, bottom - size.y, cx + size.x / 2.f, bottom);
    }
    if (mHeading)
        mHeadingRect = kLayout.layoutHeadingText(mHeading, kLayout.mSampleHeadingPos, mContentScale);
    mMolecularSim.setBounds(b);
}

void SampleView::setSample(std::shared_ptr<Sample> sample, DegradeFilter* filter) {
    // mSample takes its copy before the pointer is moved into the simulation.
    mSample = sample;
    mMolecularSim.setSample(std::move(sample), filter);
}

void SampleView::setIsLoupeView(bool isLoupe) {
    mIsLoupeView = isLoupe;
    if (mNewFragmentButton)
        mNewFragmentButton->setIsVisible(!isLoupe);
}

void SampleView::updateCallout() {
    const Rectf& f = mFrame;
    // If mLoupePos lies inside the frame, the hull is just the frame's rectangle.
    const std::vector<glm::vec2> points = {{f.x1, f.y1}, {f.x2, f.y1}, {f.x2, f.y2}, {f.x1, f.y2}, mLoupePos};
    mCallout = calcConvexHull(points);
    mCallout.setClosed(true);
}

void SampleView::close() {
    closePanels();
    if (mIsLoupeView) {
        mIsClosing = true;
        // A zero-size target at the loupe point; the next tick applies it, and the view's area
        // then falls below the removal threshold.
        mTargetFrame = Rectf(mLoupePos, mLoupePos);
        return;
    }
    // A lane view has no collapse animation and detaches at once.
    setParent(nullptr);
}

bool SampleView::hasArea() const {
    return mFrame.getWidth() != 0.f && mFrame.getHeight() != 0.f && mBounds.getWidth() != 0.f &&
           mBounds.getHeight() != 0.f;
}

bool SampleView::mouseInBounds(glm::vec2* out) const {
    if (!hasArea())
        return false;
    *out = transformPoint(getRootToChildMatrix(), getMouseLoc());
    return std::isfinite(out->x) && std::isfinite(out->y);
}

std::shared_ptr<GelViewHost> SampleView::gelView() const {
    return mGelView.lock();
}

bool SampleView::admitsGrowth(const Budget::Tally& growth) const {
    auto gel = gelView();
    // With no gel view or no sample, there is no budget to check, so growth is admitted.
    return !gel || !mSample || gel->admitsGrowth(*mSample, growth);
}

bool SampleView::pick(glm::vec2 p) const {
    if (mIsClosing)
        return false;
    if (mFrame.contains(p))
        return true;
    if (!mIsPinnedLoupe)
        return false;
    // The ring test and the callout area apply only to pinned loupes; an unpinned one is picked by
    // its frame alone.
    return glm::distance(p, mLoupePos) <= kLoupeRingRadius || mCallout.contains(p);
}

void SampleView::draw() {
    // Until its first tick a new loupe's frame is empty: nothing maps into its bounds.
    if (!hasArea())
        return;
    gl::ScopedColor restoreColor;
    if (mIsPinnedLoupe)
        drawLoupe();
    if (!mIsLoupeView)
        drawHeader();

    const Rectf& b = mBounds;
    if (!mCallout.empty() && mShowCallout) {
        gl::ScopedModelMatrix model;
        // The callout is kept in parent space, and this mapping brings it into the bounds space
        // that draw uses.
        gl::multModelMatrix(getRectMappingAsMatrix(mFrame, mBounds));
        gl::color(1, 1, 1, 0.25f);
        gl::drawSolid(mCallout);
        gl::color(1, 1, 1, 0.15f);
        gl::draw(mCallout);
    }

    gl::color(0, 0, 0, mHasKeyboardFocus ? 0.25f : 0.15f);
    // A drop shadow 4 units below the bounds, inset 2 on each side.
    gl::drawSolidRect(Rectf(b.x1 + 2.f, b.y1 + 4.f, b.x2 - 2.f, b.y2 + 4.f));

    int style = 0;
    glm::vec2 mouse;
    // Over a molecule the background keeps style 0. Elsewhere a press gives 2 and rollover alone
    // gives 1.
    const bool overMolecule = mouseInBounds(&mouse) && mMolecularSim.pickFragment(mouse) != -1;
    if (!overMolecule)
        style = mHasMouseDown ? 2 : mHasRollover ? 1 : 0;
    mMolecularSim.drawBackground(style);

    {
        // Molecules outside the bounds are clipped away.
        gl::ScopedScissor scissor(getScissorLowerLeftForBounds(), getScissorSizeForBounds());
        mMolecularSim.draw(mSelection, mRollover);
    }

    if (mHasKeyboardFocus) {
        gl::color(0, 0, 1, 0.1f);
        gl::drawStrokedRect(b.inflated(glm::vec2(-1.f)), 2.f);
    }
    const float grey = (mHasRollover || mHasKeyboardFocus) ? 0.4f : 0.8f;
    gl::color(grey, grey, grey);
    gl::drawStrokedRect(b);
}

void SampleView::drawLoupe() const {
    const glm::vec2 c = transformPoint(getRectMappingAsMatrix(mFrame, mBounds), mLoupePos);
    // The pointer is mapped into parent space to compare it with mLoupePos, which is kept there.
    const glm::vec2 pointer = transformPoint(getRootToParentMatrix(), getMouseLoc());
    const bool hot =
        (mHasRollover && glm::distance(pointer, mLoupePos) <= kLoupeRingRadius) || mHasKeyboardFocus;
    const float width = hot ? 1.5f : 1.1f;
    gl::color(0, 0, 0, hot ? 0.35f : 0.1f);
    // A darker copy 2 units lower serves as the ring's shadow.
    gl::drawStrokedCircle(c + glm::vec2(0, 2), kLoupeRingRadius, width);
    gl::color(1, 1, 1, hot ? 1.f : 0.6f);
    gl::drawStrokedCircle(c, kLoupeRingRadius, width);
}

void SampleView::drawHeader() {
    const Rectf& b = mBounds;
    const float r = kLayout.mSampleHeaderCircleRadius;
    gl::color(kLayout.mMicrotubeSelectColor);
    // The header circle sits above the bounds' top-left corner, one gap clear of it.
    gl::drawSolidCircle({b.x1 + r, b.y1 - r - kLayout.mSampleHeaderCircleGap}, r);
    gl::color(1, 1, 1);
    if (mIcon)
        gl::draw(mIcon, mIconRect);
    if (mHeading)
        gl::draw(mHeading, mHeadingRect);
}

} // namespace velmor
