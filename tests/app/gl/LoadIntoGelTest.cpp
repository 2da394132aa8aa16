/*
 * Checks how the app loads sample and gel files into the shown gel: which lane a sample goes to
 * with or without a position, what happens when no lane is free, and how a gel file replaces the
 * gel. SetUp writes a one-fragment sample file under the test root. The helpers give a lane's
 * centre in window points and the name of a lane's sample, empty when the lane has none.
 */
#include "AppFixture.h"

#include "model/Sample.h"

#include <fstream>

namespace velmor::test {
namespace {

// A single-fragment sample named Dropped; the tests find where it landed by that name.
const char* kSampleFile = R"({
   "Velmor" : { "type" : "sample", "version" : "1.0" },
   "Sample" : { "name" : "Dropped", "Fragments" : [ { "Bases" : 1500, "Mass" : 80 } ] }
})";

// Nine sample entries, of which only the second has a name and a fragment, plus a voltage of 100.
const char* kGelFile = R"({
   "Gel" : { "Samples" : [ {}, { "name" : "Second", "Fragments" : [ { "Bases" : 700, "Mass" : 50 } ] },
                            {}, {}, {}, {}, {}, {}, {} ], "Voltage" : 100 },
   "Velmor" : { "type" : "gel", "version" : "1.0" }
})";

class LoadIntoGel : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        mApp = &launch();
        mHarness->runFrames(1);
        mSampleFile = write("s.json", kSampleFile);
    }

    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = mRoot / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is returned.
        std::ofstream(p.string()) << text;
        return p;
    }

    // The window point in the middle of a lane's column, halfway down the gel.
    glm::vec2 laneCentre(int lane) const {
        const GelView& view = *mApp->mGelView;
        // The lane's middle measured from the frame's left edge: lane 4 with a width of 40 gives
        // x1 + 4.5 * 40 = x1 + 180.
        float x = view.mFrame.x1 + (float(lane) + 0.5f) * view.mGel->mLaneWidth;
        return {x, view.mFrame.getCenter().y};
    }

    std::string laneName(int lane) const {
        auto s = mApp->mGelView->getSample(lane);
        return s ? s->mName : "";
    }

    ClockedApp* mApp = nullptr;
    fs::path mSampleFile;
};

TEST_F(LoadIntoGel, WithoutAPositionASampleGoesToTheFirstEmptyLane) {
    // No position: the sample goes to lane 1, the first empty lane, because lane 0 holds the
    // ladder.
    mApp->load(mSampleFile, nullptr, nullptr);
    EXPECT_EQ(laneName(1), "Dropped");
    bool inLaneOne = false;
    for (const Band& b : mApp->mGelView->mGel->mBands)
        inLaneOne = inLaneOne || b.mLane == 1;
    EXPECT_TRUE(inLaneOne); // its bands were computed at once
}

TEST_F(LoadIntoGel, AtAPositionTheEmptyLaneUnderItIsChosen) {
    glm::vec2 p = laneCentre(4);
    mApp->load(mSampleFile, &p, nullptr);
    EXPECT_EQ(laneName(4), "Dropped");
    // Lane 1 stays empty, so the position rather than the order chose the lane.
    EXPECT_EQ(laneName(1), "");
}

TEST_F(LoadIntoGel, OverAnOccupiedLaneOrOutsideTheGelTheFirstEmptyLaneIsChosen) {
    glm::vec2 onLadder = laneCentre(0);
    mApp->load(mSampleFile, &onLadder, nullptr);
    EXPECT_EQ(laneName(1), "Dropped");
    // The first load filled lane 1, so a point outside the gel sends this one to lane 2.
    glm::vec2 outside(1200, 700);
    mApp->load(mSampleFile, &outside, nullptr);
    EXPECT_EQ(laneName(2), "Dropped");
}

// Neither a line nor a message, for a JSON sample or an older XML one.
TEST_F(LoadIntoGel, WithEveryLaneFullTheSampleIsDiscardedSilently) {
    // Six loads fill lanes 1 to 6, leaving no lane free after the ladder.
    for (int i = 1; i < 7; ++i)
        mApp->load(mSampleFile, nullptr, nullptr);
    const fs::path xml =
        write("s.xml", R"(<Sample name="X"><Fragment><Bases value="900"/></Fragment></Sample>)");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // A JSON sample and an XML sample are both turned away, with nothing printed to either stream.
    mApp->load(mSampleFile, nullptr, nullptr);
    mApp->load(xml, nullptr, nullptr);
    mHarness->runFrames(2);
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "");
    EXPECT_EQ(out.find("Failed"), std::string::npos) << out;
    for (int lane = 1; lane < 7; ++lane)
        EXPECT_EQ(laneName(lane), "Dropped") << lane;
    EXPECT_TRUE(mDialogs->getMessages().empty());
}

TEST_F(LoadIntoGel, AGelFileReplacesTheShownGelWithItsOwnLaneCount) {
    glm::vec2 p = laneCentre(3);
    mApp->load(write("g.json", kGelFile), &p, nullptr);
    const Gel& gel = *mApp->mGelView->mGel;
    EXPECT_EQ(gel.mNumLanes, 9);
    EXPECT_EQ(gel.mGelSize, glm::vec2(390, 520));
    // The file, not the drop position, decides the lanes: lane 0 is empty here and Second sits in
    // lane 1.
    EXPECT_EQ(laneName(0), "");
    EXPECT_EQ(laneName(1), "Second");
    EXPECT_EQ(gel.mVoltage, 100.f);
}

} // namespace
} // namespace velmor::test
