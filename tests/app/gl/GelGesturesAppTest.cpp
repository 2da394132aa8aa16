/*
 * Drives the launched app's gel view through the harness's mouse and key input. The fixture
 * launches the app, runs one frame and makes a saves folder. Its helpers turn gel-local points
 * into window pixels by adding the gel frame's upper-left corner, so each event lands where the
 * view expects it. One test makes a fragment with a right press and drags its band. A
 * parameterised test saves the start-up gel, starts a tube or band drag, reopens that file with
 * Ctrl-O through the faked dialog, and checks that the drag ends and that later moves leave the
 * new gel's lanes alone.
 */
#include "AppFixture.h"

#include "tests/model/FragmentTestUtil.h"

namespace velmor::test {
namespace {

// Gestures on the gel through the window's input, and a gel opened with Ctrl-O (the panel faked)
// in the middle of one.
class GelGesturesApp : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        mApp = &launch();
        mHarness->runFrames(1);
        fs::create_directories(mSaves);
    }
    glm::ivec2 window(glm::vec2 gelPoint) const {
        // Gel point to window pixel: gel point (10, 20) with the frame's corner at (100, 50) gives
        // (110, 70). The ivec2 conversion truncates any fraction.
        return glm::ivec2(gelPoint + mApp->mGelView->mFrame.getUpperLeft());
    }
    glm::ivec2 tube(int lane) const { return window(mApp->mGelView->calcMicrotubeRect(lane).getCenter()); }
    glm::ivec2 lane(int i, float y) const {
        // x is the middle of the lane's column: lane 3 with a lane width of 40 gives 3.5 * 40 =
        // 140. y is taken as gel-local already.
        return window({(float(i) + 0.5f) * mApp->mGelView->mGel->mLaneWidth, y});
    }

    ClockedApp* mApp = nullptr;
    fs::path mSaves = mRoot / "saves";
};

TEST_F(GelGesturesApp, RightClickMakesAFragmentAndItsBandFollowsTheDrag) {
    GelView& gel = *mApp->mGelView;
    mHarness->mouseMove(lane(3, 300));
    mHarness->mouseDown(lane(3, 300), kRightDown);
    auto sample = gel.getSample(3);
    ASSERT_TRUE(sample);
    ASSERT_EQ(sample->mFragments.size(), 1u);
    // Kept to compare with the size after the band has been dragged upward.
    const int bases = sample->mFragments[0].mBases;
    mHarness->mouseMove(lane(3, 250));
    mHarness->mouseMove(lane(3, 200));
    mHarness->mouseUp(lane(3, 200), kRightDown);
    // Higher up means larger.
    EXPECT_GT(sample->mFragments[0].mBases, bases);
    EXPECT_EQ(gel.mDragMode, GelView::DragMode::None);
    mHarness->runFrames(1);
    EXPECT_EQ(gel.mSelectedMicrotube, 3);
}

struct OpenMidDrag {
    const char* name;
    bool tube; // else a band
};

// gtest calls this to print a parameter in failure messages; the case's name is enough to tell
// them apart.
void PrintTo(const OpenMidDrag& c, std::ostream* os) {
    *os << c.name;
}

class GelOpenedMidDrag : public GelGesturesApp, public ::testing::WithParamInterface<OpenMidDrag> {};

TEST_P(GelOpenedMidDrag, TheDragEndsAndTheNewGelKeepsItsLanes) {
    const OpenMidDrag c = GetParam();
    GelView& view = *mApp->mGelView;
    // The file holds the start-up gel: the ladder in lane 0 only.
    const fs::path file = mSaves / "gel.json";
    // The faked dialog answers the next save panel with this path, converted to a boost path
    // through its string.
    mDialogs->pushAnswer(boost::filesystem::path(file.string()));
    mHarness->tapKey('s', kCommandDown);
    ASSERT_TRUE(fs::exists(file));

    auto dragged = std::make_shared<Sample>();
    dragged->mFragments = {dnaFrag(3000), dnaFrag(500)};
    view.setSample(2, dragged);
    // A tube drag starts on lane 2's tube. A band drag starts on the slowest band of the sample's
    // first fragment, the 3000-base one.
    const glm::ivec2 from =
        c.tube ? tube(2) : window(view.mGel->getSlowestBandInFragment(2, 0)->mRect.getCenter());
    mHarness->mouseMove(from);
    mHarness->mouseDown(from);
    mHarness->mouseMove(c.tube ? tube(4) : lane(2, 150));
    mHarness->runFrames(1);
    // The drag must be live before the open, or the checks after it would prove nothing.
    ASSERT_NE(view.mDragMode, GelView::DragMode::None);

    auto oldGel = view.mGel;
    mDialogs->pushAnswer(boost::filesystem::path(file.string()));
    mHarness->tapKey('o', kCommandDown);
    ASSERT_NE(view.mGel, oldGel);
    EXPECT_EQ(view.mDragMode, GelView::DragMode::None);
    // Copied now, so the moves below can be shown to change none of the loaded lanes.
    const auto lanes = view.mGel->mSamples;

    // The rest of the gesture arrives after the open. With the drag ended, it must move nothing
    // into lanes 5 or 6.
    mHarness->mouseMove(c.tube ? tube(5) : lane(5, 400));
    mHarness->mouseMove(c.tube ? tube(6) : lane(6, 450));
    mHarness->mouseUp(c.tube ? tube(6) : lane(6, 450));
    mHarness->runFrames(2);
    EXPECT_EQ(view.mDragMode, GelView::DragMode::None);
    EXPECT_EQ(view.mGel->mSamples, lanes);
    // -1 means the dragged sample sits in none of the new gel's lanes.
    EXPECT_EQ(view.mGel->getLaneForSample(dragged), -1);
    ASSERT_TRUE(view.getSample(0));
    for (int i = 1; i < view.mGel->mNumLanes; ++i)
        EXPECT_FALSE(view.getSample(i) && !view.getSample(i)->mFragments.empty()) << i;
    // The sample dragged in the old gel was left as the drag last had it.
    EXPECT_EQ(dragged->mFragments.size(), 2u);
}

// The lambda names each instance after its parameter, so the tests read .../tube and .../band.
INSTANTIATE_TEST_SUITE_P(Drags, GelOpenedMidDrag,
                         ::testing::Values(OpenMidDrag{"tube", true}, OpenMidDrag{"band", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmor::test
