// The fragment editor of the selected lane editing the gel: each slider or palette edit
// recomputes the lane's bands and re-samples the pinned loupes inside the same mouse event.
#include "GelViewTestUtil.h"

#include "sample/FragmentView.h"
#include "sample/SampleView.h"
#include "ui/ColorPaletteView.h"
#include "ui/SliderView.h"

#include <glm/common.hpp>

namespace velmor {
namespace {

using test::dnaSample;

// The fixture loads mLane into lane 0, then selects that microtube and the lane's first fragment
// so the sample view and its fragment editor exist. A failed ASSERT in SetUp ends the test before
// it starts.
class GelEditorTest : public test::GelViewFixture {
protected:
    void SetUp() override {
        GelViewFixture::SetUp();
        mView->setSample(0, mLane);
        mView->selectMicrotube(0);
        ASSERT_TRUE(mView->mSampleView);
        mView->mSampleView->selectFragment(0);
        ASSERT_TRUE(editor());
    }

    std::shared_ptr<FragmentView> editor() const { return mView->mSampleView->mFragEditor; }
    // The first band of fragment f in lane 0.
    const Band* bandOf(int f) const {
        // Scans the current bands on every call, because edits recompute them; the tests call it
        // again after each edit instead of keeping an earlier result. It returns null when lane 0
        // has no band for f.
        for (const Band& b : mGel->mBands)
            if (b.mLane == 0 && b.mFragment == f)
                return &b;
        return nullptr;
    }
    // A whole window point of a widget's bounds space.
    static glm::ivec2 window(const View& v, glm::vec2 p) {
        // MouseEvent takes whole pixels, so the transformed point is rounded.
        return glm::ivec2(glm::round(transformPoint(v.getChildToRootMatrix(), p)));
    }
    // The size bar's point at fraction t.
    glm::vec2 sizeBar(float t) const {
        const Slider& s = editor()->mSliders[0]->mSlider;
        // Interpolates in x between the slider's two endpoints at the first endpoint's height;
        // with endpoints at x 10 and 110, t = 0.9 gives x 100.
        return {std::round(s.mEndpoint[0].x + t * (s.mEndpoint[1].x - s.mEndpoint[0].x)), s.mEndpoint[0].y};
    }

    // Two fragments, 1000 and 3000 bases, give two bands in lane 0.
    std::shared_ptr<Sample> mLane = dnaSample({1000, 3000});
};

TEST_F(GelEditorTest, SizeBarPressMovesTheBandInTheSameEvent) {
    const SliderView& size = *editor()->mSliders[0];
    ASSERT_TRUE(bandOf(0));
    const float before = bandOf(0)->mRect.y1;
    const float other = bandOf(1)->mRect.y1;
    glm::ivec2 p = window(size, sizeBar(0.9f));
    mCollection.mouseMove(MouseEvent(p, 0, 0));
    // The bands are checked right after the press, with no mouseUp, so the recompute has to happen
    // inside this event.
    mCollection.mouseDown(MouseEvent(p, kLeftDown, kLeftDown));
    const int bases = mLane->mFragments[0].mBases;
    // Near the top of the bar the size is a multiple of 100 and above 10,000 bases.
    EXPECT_EQ(bases % 100, 0);
    EXPECT_GT(bases, 10000);
    ASSERT_TRUE(bandOf(0));
    EXPECT_EQ(bandOf(0)->mBases, bases) << "recomputed before the event returned";
    EXPECT_LT(bandOf(0)->mRect.y1, before) << "a longer fragment runs a shorter way";
    // The second fragment's band must not move.
    EXPECT_EQ(bandOf(1)->mRect.y1, other);

    // Dragging back to 20% of the bar lowers the size, and the band follows within the drag event.
    mCollection.mouseDrag(MouseEvent(window(size, sizeBar(0.2f)), 0, kLeftDown));
    EXPECT_LT(mLane->mFragments[0].mBases, bases);
    EXPECT_EQ(bandOf(0)->mBases, mLane->mFragments[0].mBases);
}

TEST_F(GelEditorTest, EditsResampleThePinnedLoupes) {
    ASSERT_TRUE(bandOf(0));
    // The loupe is pinned at the centre of fragment 0's band, so it sees only that fragment.
    auto loupe = mView->addLoupe(bandOf(0)->mRect.getCenter());
    ASSERT_TRUE(loupe);
    ASSERT_EQ(loupe->mSample->mFragments.size(), 1u);
    const float mass = loupe->mSample->mFragments[0].mMass;

    // Calling the setter directly skips the mouse; doubling the mass must raise what the loupe
    // samples.
    editor()->mSliders[1]->mSlider.mSetter(mLane->mFragments[0].mMass * 2);
    ASSERT_EQ(loupe->mSample->mFragments.size(), 1u);
    EXPECT_GT(loupe->mSample->mFragments[0].mMass, mass);

    // The fragment runs elsewhere: the loupe at the old point no longer sees it.
    editor()->mSliders[0]->mSlider.mSetter(12000);
    EXPECT_TRUE(loupe->mSample->mFragments.empty());
}

TEST_F(GelEditorTest, PaletteAndMultimerEditsReachTheBands) {
    auto& palette = *editor()->mColorPalette;
    // Cell 6 of the palette, in window pixels.
    glm::ivec2 cell = window(palette, glm::round(palette.getCellRect(6).getCenter()));
    mCollection.mouseMove(MouseEvent(cell, 0, 0));
    mCollection.mouseDown(MouseEvent(cell, kLeftDown, kLeftDown));
    EXPECT_EQ(mLane->mFragments[0].mColor, FragmentView::getColorPalette()[6]);
    mCollection.mouseUp(MouseEvent(cell, kLeftDown, 0));

    size_t bands = mGel->mBands.size();
    // A nonzero second weight in the multimer graph asks for a dimer.
    editor()->mSliders[3]->mSlider.mGraphSetter({1, 1, 0, 0, 0, 0, 0});
    EXPECT_EQ(mGel->mBands.size(), bands + 1) << "the dimer adds a band";
}

TEST_F(GelEditorTest, DeselectingTheLaneTakesEveryEditorViewOut) {
    auto e = editor();
    // The parts are collected before deselecting, because the editor's members are reached only
    // through it.
    std::vector<std::shared_ptr<View>> parts(e->mSliders.begin(), e->mSliders.end());
    parts.push_back(e->mColorPalette);
    parts.push_back(e);
    mView->selectMicrotube(-1);
    for (auto& v : parts)
        EXPECT_FALSE(mCollection.isListed(v));
    std::weak_ptr<FragmentView> weak = e;
    e.reset();
    parts.clear();
    // Once the local references are dropped the editor is destroyed, so nothing else kept it alive
    // after deselection.
    EXPECT_TRUE(weak.expired());
}

} // namespace
} // namespace velmor
