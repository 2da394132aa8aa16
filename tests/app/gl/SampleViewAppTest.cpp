/*
 * Checks what the app shows over and beside the gel: the hover loupe held with Ctrl, the sample
 * view that opens when a lane's tube is clicked, and the fragment editor that follows the hovered
 * band. The fixture launches the app and runs a frame. window() turns gel-local points into window
 * pixels. The sample view test reads back the window's pixels and counts, inside the view's
 * expected rectangle, those that show the molecule background and those that show some other
 * colour.
 */
#include "AppFixture.h"

#include "sample/FragmentView.h"
#include "sample/SampleView.h"
#include "ui/Layout.h"
#include "ui/SliderView.h"

namespace velmor::test {
namespace {

class SampleViewApp : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        mApp = &launch();
        mHarness->runFrames(1);
    }
    glm::ivec2 window(glm::vec2 gelPoint) const {
        return glm::ivec2(gelPoint + mApp->mGelView->mFrame.getUpperLeft());
    }
    ClockedApp* mApp = nullptr;
};

TEST_F(SampleViewApp, CtrlShowsTheHoverLoupeAndItsReleaseHidesIt) {
    GelView& gel = *mApp->mGelView;
    const Band& band = gel.mGel->mBands.at(0);
    mHarness->mouseMove(window(band.mRect.getCenter()));
    mHarness->runFrames(1);
    // Hovering alone, without Ctrl, shows no loupe.
    EXPECT_FALSE(gel.mHoverGelDetailView);

    mHarness->keyDown(kKeyLCtrl);
    // The Ctrl press alone opens the loupe, with no frame or mouse move needed.
    ASSERT_TRUE(gel.mHoverGelDetailView);
    EXPECT_FALSE(gel.mHoverGelDetailView->mSample->mFragments.empty());
    // Kept so its frame and listing can still be checked after the gel view lets go of it.
    auto hover = gel.mHoverGelDetailView;
    mHarness->runFrames(1);
    // The size is checked only after a frame has run.
    EXPECT_EQ(hover->mFrame.getSize(), kLayout.mGelDetailViewSize);

    mHarness->keyUp(kKeyLCtrl);
    EXPECT_FALSE(gel.mHoverGelDetailView);
    mHarness->runFrames(1);
    // After a frame the loupe has left its collection too, not only the gel view.
    EXPECT_FALSE(hover->mCollection->isListed(hover));

    // Over the tube row: none, even with Ctrl held.
    mHarness->mouseMove(window(gel.calcMicrotubeRect(0).getCenter()));
    mHarness->keyDown(kKeyLCtrl);
    EXPECT_FALSE(gel.mHoverGelDetailView);
    mHarness->keyUp(kKeyLCtrl);
}

// Pixels of a window rectangle (every second one) that show the molecule background, and those
// that show something else than the background or the window's white.
struct RegionCounts {
    int background = 0;
    int other = 0;
};

RegionCounts countRegion(const Surface8u& pixels, const Rectf& r) {
    const Color bg = kLayout.mMoleculeBackgroundColor;
    RegionCounts n;
    // Skips 4 pixels at each edge and samples every second pixel: a 100-point-wide rectangle gives
    // 46 columns, from x1 + 4 to x1 + 94.
    for (float y = r.y1 + 4; y < r.y2 - 4; y += 2)
        for (float x = r.x1 + 4; x < r.x2 - 4; x += 2) {
            const ColorA c = testing::AppHarness::pixel(pixels, glm::ivec2(x, y));
            // The distance is the sum of the three channel differences, and under 0.02 counts as
            // background. White sums to 3, so pixels within 0.02 of white count as neither.
            const float fromBg = std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b);
            const float fromWhite = 3.f - c.r - c.g - c.b;
            if (fromBg < 0.02f)
                ++n.background;
            else if (fromWhite > 0.02f)
                ++n.other;
        }
    return n;
}

TEST_F(SampleViewApp, ClickingLaneZerosTubeShowsItsMoleculesBesideTheGel) {
    GelView& gel = *mApp->mGelView;
    // The sample view's expected window rectangle: its layout size, placed the layout gap to the
    // right of the gel's bounds, then shifted by the gel frame's corner.
    const Rectf beside = Rectf(glm::vec2(0), kLayout.mSampleViewSize) +
                         glm::vec2(gel.mBounds.x2 + kLayout.mGelToSampleViewGap, 0) +
                         gel.mFrame.getUpperLeft();
    mHarness->runFrames(2);
    RegionCounts before = countRegion(mHarness->readPixels(), beside);
    // Nothing but white is there before a tube is clicked.
    EXPECT_EQ(before.background + before.other, 0);

    const glm::ivec2 tube = window(gel.calcMicrotubeRect(0).getCenter());
    mHarness->mouseMove(tube);
    mHarness->mouseDown(tube);
    mHarness->mouseUp(tube);
    ASSERT_EQ(gel.mSelectedMicrotube, 0);
    ASSERT_TRUE(gel.mSampleView);
    EXPECT_EQ(gel.mSampleView->mSample, gel.mGel->mSamples.at(0));
    EXPECT_EQ(gel.mSampleView->mFrame + gel.mFrame.getUpperLeft(), beside);
    // Molecules are born one per fragment and frame.
    mHarness->runFrames(40);
    EXPECT_FALSE(gel.mSampleView->mMolecularSim.mParts.empty());

    RegionCounts after = countRegion(mHarness->readPixels(), beside);
    // Over 1000 background samples and over 100 of other colours show the view drawn with
    // molecules on it.
    EXPECT_GT(after.background, 1000);
    EXPECT_GT(after.other, 100);
}

// Hovering a band shows its fragment in the editor with the fragment's own size: the ladder's
// 250 and 750 bp bands read so, though the size knob stands on its 100 bp grid.
TEST_F(SampleViewApp, HoveringALadderBandShowsItsFragmentsOwnSize) {
    GelView& gel = *mApp->mGelView;
    // The tube centre is mapped through the view's child-to-root matrix and rounded, not
    // truncated.
    const glm::ivec2 tube(
        glm::round(transformPoint(gel.getChildToRootMatrix(), gel.calcMicrotubeRect(0).getCenter())));
    mHarness->mouseMove(tube);
    mHarness->mouseDown(tube);
    mHarness->mouseUp(tube);
    mHarness->runFrames(1);
    ASSERT_TRUE(gel.mSampleView);
    const auto ladder = gel.getSample(0);
    struct Case {
        int bases;
        float knob;
        const char* text;
    };
    // Bases, where the size knob stands, and the text shown. 250 puts the knob at 300 and 750 at
    // 800, yet the text gives the fragment's own size.
    const Case cases[] = {
        {250, 300, "250 bp"}, {750, 800, "750 bp"}, {1500, 1500, "1,500 bp"}, {10000, 10000, "10,000 bp"}};
    for (const Case& c : cases) {
        int frag = -1;
        // Finds the ladder fragment with these bases; if several match, the last one wins.
        for (size_t i = 0; i < ladder->mFragments.size(); ++i)
            if (ladder->mFragments[i].mBases == c.bases)
                frag = int(i);
        ASSERT_NE(frag, -1) << c.bases;
        const Band* band = gel.mGel->getSlowestBandInFragment(0, frag);
        ASSERT_TRUE(band) << c.bases;
        mHarness->mouseMove(window(band->mRect.getCenter()));
        mHarness->runFrames(1);
        const auto editor = gel.mSampleView->mFragEditor;
        ASSERT_TRUE(editor) << c.bases;
        ASSERT_EQ(editor->mFrag, frag) << c.bases;
        const Slider& size = editor->mSliders.at(0)->mSlider;
        // The slider's own formatter is applied to its mapped value, giving the text the editor
        // shows.
        EXPECT_EQ(size.mMappedValueToString(size.getMappedValue()), c.text) << c.bases;
        EXPECT_EQ(size.getMappedValue(), c.knob) << c.bases;
        EXPECT_EQ(ladder->mFragments[size_t(frag)].mBases, c.bases) << "hovering writes nothing";
    }
}

} // namespace
} // namespace velmor::test
