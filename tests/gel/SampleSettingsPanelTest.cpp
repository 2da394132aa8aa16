#include "GelViewTestUtil.h"

#include "gel/GelRender.h"
#include "gel/GelSettingsView.h"
#include "sample/BufferView.h"
#include "sample/SampleSettingsView.h"
#include "sample/SampleView.h"
#include "tests/ui/UiTestUtil.h"
#include "ui/SliderView.h"
#include "tests/gel/GelRenderAccess.h"

using velmor::test::GelRenderAccess;

namespace velmor {
namespace {

using test::at;
using test::dnaSample;

// Lane 1 selected: its (empty) sample view stands at (420, 0) of the gel, (628, 124) of the
// window; a click on it where no molecule is toggles the buffer-and-dyes panel, which stands
// 393 points further right.
class SampleSettingsPanelTest : public test::GelViewFixture {
protected:
    void SetUp() override {
        test::GelViewFixture::SetUp();
        mView->setSample(1, dnaSample({}));
        mView->selectMicrotube(1);
        mLaneView = mView->mSampleView;
    }
    void clickLaneView() {
        mCollection.mouseDown(at(700, 400));
        mCollection.mouseUp(at(700, 400));
    }
    std::shared_ptr<SampleView> mLaneView;
};

TEST_F(SampleSettingsPanelTest, BackgroundClicksOpenAndCloseIt) {
    ASSERT_TRUE(mLaneView);
    EXPECT_EQ(mLaneView->mFrame, Rectf(420, 0, 782, 520));
    clickLaneView();
    auto panel = mLaneView->mSettingsView;
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->mFrame, Rectf(393, 0, 696, 520));
    EXPECT_EQ(panel->mBounds, Rectf(0, 0, 303, 520));
    EXPECT_EQ(transformPoint(panel->getChildToRootMatrix(), {0, 0}), glm::vec2(1021, 124));
    // Between the buffer editor and the dye sliders only the panel itself is hit.
    EXPECT_EQ(mCollection.pickView({1021 + 150, 124 + 300}), panel);
    // Right above its lane view, its children after it.
    auto it = std::find(mCollection.mViewList.begin(), mCollection.mViewList.end(), mLaneView);
    ASSERT_NE(it, mCollection.mViewList.end());
    EXPECT_EQ(*std::next(it), panel);
    EXPECT_EQ(panel->mBufferView->mSample, mView->getSample(1));

    std::weak_ptr<SampleSettingsView> weakPanel = panel;
    std::weak_ptr<BufferView> weakEditor = panel->mBufferView;
    panel.reset();
    clickLaneView();
    EXPECT_EQ(mLaneView->mSettingsView, nullptr);
    EXPECT_TRUE(weakPanel.expired());
    EXPECT_TRUE(weakEditor.expired());

    clickLaneView();
    ASSERT_TRUE(mLaneView->mSettingsView);
    EXPECT_TRUE(mCollection.isListed(mLaneView->mSettingsView));
}

TEST_F(SampleSettingsPanelTest, OrangeGChangesTheBandsAtOnce) {
    clickLaneView();
    auto panel = mLaneView->mSettingsView;
    ASSERT_TRUE(panel);
    auto countLaneBands = [&] {
        return std::count_if(mGel->mBands.begin(), mGel->mBands.end(),
                             [](const Band& b) { return b.mLane == 1; });
    };
    ASSERT_EQ(countLaneBands(), 0);
    // Bar x 139..274, y 429..452 of the panel: 13 points in is 12 ng.
    mCollection.mouseDown(at(1021 + 139 + 13, 124 + 440));
    mCollection.mouseUp(at(1021 + 139 + 13, 124 + 440));
    const auto sample = mView->getSample(1);
    EXPECT_EQ(sample->getDye(3), 12.f);
    EXPECT_GT(countLaneBands(), 0);
    // The renderer receives them at the next drawn frame.
    mView->updateGelImage();
    EXPECT_EQ(mView->mGelRender->getBands().size(), mGel->mBands.size());
}

TEST_F(SampleSettingsPanelTest, SelectingAFragmentOrTheGelPanelClosesIt) {
    clickLaneView();
    std::weak_ptr<SampleSettingsView> panel = mLaneView->mSettingsView;
    ASSERT_FALSE(panel.expired());
    mView->getSample(1)->mFragments.push_back(test::dnaFrag(500));
    mLaneView->selectFragment(0);
    EXPECT_TRUE(panel.expired());
    mLaneView->tick(0.1f);
    EXPECT_FALSE(mLaneView->mSettingsToggle);
    EXPECT_EQ(mLaneView->mSettingsView, nullptr);

    mLaneView->selectFragment(-1);
    clickLaneView();
    panel = mLaneView->mSettingsView;
    ASSERT_FALSE(panel.expired());
    // The gel panel deselects the lane: its sample view and panel leave together.
    mView->toggleSettingsView();
    EXPECT_EQ(mView->mSampleView, nullptr);
    mLaneView.reset();
    EXPECT_TRUE(panel.expired());
    ASSERT_TRUE(mView->mSettingsView);
    mView->selectMicrotube(1);
    EXPECT_EQ(mView->mSettingsView, nullptr);
}

TEST_F(SampleSettingsPanelTest, HiddenWhileADnaFragmentHasTheFocus) {
    auto sample = mView->getSample(1);
    sample->mFragments.push_back(test::dnaFrag(500));
    sample->setDye(2, 10.f);
    clickLaneView();
    auto panel = mLaneView->mSettingsView;
    ASSERT_TRUE(panel);
    // The pointer leaves, so the lane view does not pick the hovered fragment itself.
    mCollection.mouseMove(MouseEvent({5, 5}, 0, 0));
    struct Step {
        int rollover;
        bool visible;
    };
    for (Step s : {Step{0, false}, Step{-1, true}, Step{1, true}}) {
        *mView->mRollover = SampleFragRef(sample, s.rollover);
        mLaneView->tick(0.1f);
        ASSERT_EQ(mLaneView->mSettingsView, panel);
        EXPECT_EQ(panel->mIsVisible, s.visible) << s.rollover;
        EXPECT_EQ(panel->mBufferView->mIsVisible, s.visible) << s.rollover;
    }
}

} // namespace
} // namespace velmor
