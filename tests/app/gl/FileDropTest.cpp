/*
 * Drives the launched application through the harness's file-drop path at content scales 1 and 2,
 * and checks where dropped samples, gels and pictures end up. Each test launches a ClockedApp in
 * SetUp, writes its input files into the fixture's temporary root, then drops them at points
 * computed from the gel view's frame, lane width and tube rectangles. Samples fill lanes, a gel
 * file replaces the whole gel, GIFs become image views added to the view list, and failed loads
 * print a console line. The helpers read the application's gel view and view list directly to see
 * the outcome.
 */
#include "AppFixture.h"

#include "model/Sample.h"
#include "platform/core/FileIO.h"
#include "tests/app/TestGif.h"
#include "ui/ImageView.h"

#include <fstream>

namespace velmor::test {
namespace {

// Nine lanes with only the second holding a sample, so after loading lane 0 has no name and lane 1
// is "Second".
const char* kGelFile = R"({
   "Gel" : { "Samples" : [ {}, { "name" : "Second", "Fragments" : [ { "Bases" : 700, "Mass" : 50 } ] },
                            {}, {}, {}, {}, {}, {}, {} ] },
   "Velmor" : { "type" : "gel", "version" : "1.0" }
})";

// The name is pasted into the JSON text as it stands, so it must hold no quote or backslash.
std::string sampleFile(const std::string& name) {
    return R"({ "Velmor" : { "type" : "sample", "version" : "1.0" },
                "Sample" : { "name" : ")" +
           name + R"(", "Fragments" : [ { "Bases" : 1500, "Mass" : 80 } ] } })";
}

// Files dropped through the window layer, at content scale 1 and 2 (positions stay in points).
class FileDrop : public AppFixture, public ::testing::WithParamInterface<float> {
protected:
    // The test parameter is the content scale; one frame runs before any test drops a file.
    void SetUp() override {
        AppFixture::SetUp();
        mApp = &launch(GetParam());
        mHarness->runFrames(1);
    }

    // Written in binary mode so the bytes reach the file unchanged, with no newline translation.
    boost::filesystem::path write(const std::string& name, const std::string& text) {
        fs::path p = mRoot / name;
        std::ofstream(p.string(), std::ios::binary) << text;
        return p.string();
    }

    // The column centre of a lane, in window points: for lane 4 the x is the frame's left edge
    // plus 4.5 lane widths, and the y is the frame's vertical middle.
    glm::ivec2 columnPoint(int lane) const {
        const GelView& view = *mApp->mGelView;
        float x = view.mFrame.x1 + (float(lane) + 0.5f) * view.mGel->mLaneWidth;
        return glm::ivec2(glm::vec2(x, view.mFrame.getCenter().y));
    }

    // The tube rectangle is in the gel view's own coordinates, so it goes through the
    // child-to-root matrix rather than just adding the frame's corner.
    glm::ivec2 tubePoint(int lane) const {
        const GelView& view = *mApp->mGelView;
        return glm::ivec2(
            transformPoint(view.getChildToRootMatrix(), view.calcMicrotubeRect(lane).getCenter()));
    }

    // A lane with no sample and a sample with an empty name both give "".
    std::string laneName(int lane) const {
        auto s = mApp->mGelView->getSample(lane);
        return s ? s->mName : "";
    }

    // Lane 0 keeps the ladder; every other lane is cleared so each case starts from the same
    // state.
    void emptyLanesFromOne() {
        for (int lane = 1; lane < mApp->mGelView->mGel->mNumLanes; ++lane)
            mApp->mGelView->setSample(lane, nullptr);
    }

    // Kept in view-list order, so back() is the most recently added picture.
    std::vector<std::shared_ptr<ImageView>> imageViews() const {
        std::vector<std::shared_ptr<ImageView>> out;
        for (const auto& v : mApp->mViews.mViewList)
            if (auto image = std::dynamic_pointer_cast<ImageView>(v))
                out.push_back(image);
        return out;
    }

    ClockedApp* mApp = nullptr;
};

// JSON save files and older XML samples alike.
TEST_P(FileDrop, ASampleGoesUnderThePointerWhenThatLaneIsEmptyElseToTheFirstEmptyLane) {
    struct File {
        fs::path path;
        const char* name;
        int bases;
    };
    // Every file is tried against every case; the XML file must land exactly as the JSON one does.
    const File files[] = {
        {write("dropped.json", sampleFile("Dropped")), "Dropped", 1500},
        {write("older.xml", R"(<?xml version="1.0"?>
<Sample name="From XML"><Fragment><Bases value="2500"/><Mass value="60"/></Fragment></Sample>)"),
         "From XML", 2500},
    };
    // The lane is where the sample must land: a pointer on the ladder or outside the gel falls
    // back to lane 1, the first empty lane after emptyLanesFromOne.
    struct Case {
        const char* what;
        std::function<glm::ivec2()> where;
        int lane;
    } cases[] = {
        {"an empty lane's column", [&] { return columnPoint(4); }, 4},
        {"an empty lane's tube", [&] { return tubePoint(5); }, 5},
        {"the ladder's lane", [&] { return columnPoint(0); }, 1},
        {"the ladder's tube", [&] { return tubePoint(0); }, 1},
        {"outside the gel", [] { return glm::ivec2(1200, 700); }, 1},
    };
    for (const File& f : files) {
        for (const Case& c : cases) {
            emptyLanesFromOne();
            mHarness->dropFiles(c.where(), {f.path});
            // Only lanes 1 to 6 are checked; lane 0 is checked for the ladder below.
            for (int lane = 1; lane < 7; ++lane)
                EXPECT_EQ(laneName(lane), lane == c.lane ? f.name : "")
                    << f.name << ", " << c.what << ", lane " << lane;
            auto sample = mApp->mGelView->getSample(c.lane);
            ASSERT_TRUE(sample) << f.name << ", " << c.what;
            ASSERT_EQ(sample->mFragments.size(), 1u) << f.name << ", " << c.what;
            EXPECT_EQ(sample->mFragments[0].mBases, f.bases) << f.name << ", " << c.what;
            EXPECT_EQ(laneName(0), "1 kb DNA Ladder") << f.name << ", " << c.what;
        }
    }
}

// No line and no message: nothing of the gel's or the file's is lost.
TEST_P(FileDrop, WithEveryLaneFullTheSamplesAreDiscardedSilently) {
    auto file = write("dropped.json", sampleFile("Dropped"));
    auto second = write("second.json", sampleFile("Second"));
    for (int lane = 1; lane < 7; ++lane)
        mApp->mGelView->setSample(lane, std::make_shared<Sample>());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    mHarness->dropFiles(columnPoint(3), {file, second});
    mHarness->runFrames(2);
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "");
    const std::string verified = "Verified json save file, version '1.0', type 'sample'\n";
    // Two files give four header lines on standard output and nothing else, with nothing on
    // standard error.
    EXPECT_EQ(out, verified + verified + verified + verified);
    for (int lane = 0; lane < 7; ++lane) {
        EXPECT_NE(laneName(lane), "Dropped") << lane;
        EXPECT_NE(laneName(lane), "Second") << lane;
    }
    EXPECT_TRUE(mDialogs->getMessages().empty());
}

// Lane 3 under the pointer takes the first file, then B and C fill the first empty lanes, 1 and 2,
// and lane 4 stays empty.
TEST_P(FileDrop, ThreeSamplesAtOnceFillThePointedLaneThenTheFirstEmptyOnes) {
    mHarness->dropFiles(columnPoint(3), {write("a.json", sampleFile("A")), write("b.json", sampleFile("B")),
                                         write("c.json", sampleFile("C"))});
    EXPECT_EQ(laneName(3), "A");
    EXPECT_EQ(laneName(1), "B");
    EXPECT_EQ(laneName(2), "C");
    EXPECT_EQ(laneName(4), "");
}

TEST_P(FileDrop, AGelFileReplacesTheGelWhereverItLands) {
    // One point on a lane's column and one far from the gel; the result is the same either way.
    for (glm::ivec2 where : {columnPoint(2), glm::ivec2(1300, 20)}) {
        auto before = mApp->mGelView->mGel;
        mHarness->dropFiles(where, {write("g.json", kGelFile)});
        ASSERT_NE(mApp->mGelView->mGel, before);
        EXPECT_EQ(mApp->mGelView->mGel->mNumLanes, 9);
        EXPECT_EQ(laneName(0), "");
        EXPECT_EQ(laneName(1), "Second");
    }
}

TEST_P(FileDrop, AMalformedXmlFileDroppedOnALaneIsReportedAndLoadsNothing) {
    emptyLanesFromOne();
    auto file = write("broken.xml", R"(<Sample name="Cut"><Fragment><Bases value="2500"/>)");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    mHarness->dropFiles(columnPoint(3), {file});
    std::string err = ::testing::internal::GetCapturedStderr();
    std::string out = ::testing::internal::GetCapturedStdout();
    // XML load failures go to standard output, not standard error.
    EXPECT_EQ(out, "Failed to load .xml '" + quotePath(file) + "'\n");
    EXPECT_EQ(err, "");
    for (int lane = 1; lane < 7; ++lane)
        EXPECT_FALSE(mApp->mGelView->getSample(lane)) << lane;
}

// Each picture is centred on the drop point: the 60 by 20 one at (701, 300) spans 671 to 731
// across and 290 to 310 down, and the 10 by 30 one spans 696 to 706 and 285 to 315.
TEST_P(FileDrop, PicturesAreCentredOnTheDropPointTheLastOnTopWithTheFocus) {
    auto wide = write("wide.gif", solidGif(60, 20, {kGifRed}));
    auto tall = write("tall.gif", solidGif(10, 30, {kGifBlue}));
    mHarness->dropFiles({701, 300}, {wide, tall});
    auto images = imageViews();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->mFrame, Rectf(671, 290, 731, 310));
    EXPECT_EQ(images[1]->mFrame, Rectf(696, 285, 706, 315));
    EXPECT_EQ(mApp->mViews.mViewList.back(), images[1]);
    EXPECT_EQ(mApp->mViews.mKeyboardFocusView, images[1]);
    // Above every other view: the picture is what a press there finds.
    mHarness->dropFiles(columnPoint(2), {wide});
    glm::ivec2 onGel = columnPoint(2);
    EXPECT_EQ(mApp->mViews.pickView(glm::vec2(onGel)), imageViews().back());
}

TEST_P(FileDrop, APictureShowsTheFirstFrameOfAnAnimatedGif) {
    mHarness->dropFiles({1200, 300}, {write("anim.gif", solidGif(40, 40, {kGifRed, kGifGreen}))});
    mHarness->runFrames(1);
    // readPixels is in pixels, so the point is scaled by the content scale; the first frame of the
    // GIF is red.
    int scale = int(GetParam());
    ColorA c = testing::AppHarness::pixel(mHarness->readPixels(), glm::ivec2(1200, 300) * scale);
    EXPECT_GT(c.r, 0.9f);
    EXPECT_LT(c.g, 0.1f);
    EXPECT_LT(c.b, 0.1f);
}

TEST_P(FileDrop, BackspaceOrDeleteRemovesTheFocusedPictureOnlyWhileFocused) {
    auto file = write("p.gif", solidGif(20, 20, {kGifRed}));
    for (int key : {kKeyBackspace, kKeyDelete}) {
        mHarness->dropFiles({1200, 300}, {file});
        // A weak pointer, so the test's own reference does not keep the view alive.
        std::weak_ptr<ImageView> weak = imageViews().back();
        mHarness->tapKey(key);
        EXPECT_TRUE(weak.expired()) << key; // released as soon as the key was handled
        EXPECT_TRUE(imageViews().empty()) << key;
    }
    mHarness->dropFiles({1200, 300}, {file});
    // With the focus cleared, Backspace must leave the picture in place.
    mHarness->mouseDown({1300, 40}); // empty background clears the focus
    mHarness->mouseUp({1300, 40});
    mHarness->tapKey(kKeyBackspace);
    EXPECT_EQ(imageViews().size(), 1u);
}

TEST_P(FileDrop, APictureDraggedOutOfTheWindowIsRemovedOnRelease) {
    mHarness->dropFiles({1200, 300}, {write("p.gif", solidGif(60, 60, {kGifRed}))});
    std::weak_ptr<ImageView> weak = imageViews().back();
    mHarness->mouseMove({1200, 300});
    ::testing::internal::CaptureStdout();
    // The drag moves the 60-wide picture's centre from 1200 to -31, so it spans -61 to -1, wholly
    // left of the window.
    mHarness->mouseDragTo({1200, 300}, {-31, 300}); // the press is outside the corner handle
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "implicitly removing and deleting ImageView\n");
    EXPECT_TRUE(weak.expired());
    // One more frame runs after the view has gone.
    mHarness->runFrames(1);
}

// Instances are named Scale1 and Scale2 from the integer part of the scale.
INSTANTIATE_TEST_SUITE_P(Scales, FileDrop, ::testing::Values(1.f, 2.f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "Scale" + std::to_string(int(info.param));
                         });

} // namespace
} // namespace velmor::test
