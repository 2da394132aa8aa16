// The fragment editor as a lane view shows it: opening, rebinding and closing with the focus, the
// edit reports, and the preview molecule.
#include "model/SampleFragRef.h"
#include "platform/desktop/Assets.h"
#include "platform/gfx/Backend.h"
#include "platform/gfx/RecordingBackend.h"
#include "sample/FragmentView.h"
#include "sample/GelViewHost.h"
#include "sample/SampleSettingsView.h"
#include "sample/SampleView.h"
#include "ui/ColorPaletteView.h"
#include "ui/SliderView.h"
#include "ui/ViewCollection.h"

#include <glm/common.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace velmor {
namespace {

// Counts what the sample view reports to the gel, and the sample's size at each report.
class CountingHost : public GelViewHost {
public:
    // One entry per sampleDidChange call, holding fragment 0's base count at the moment of the
    // report (-1 for a null sample), so a test can tell whether the report came before or after
    // the write.
    std::vector<int> mBasesSeen;
    // The sample passed to the most recent report.
    std::shared_ptr<Sample> mLast;

    void sampleDidChange(std::shared_ptr<Sample> sample) override {
        mLast = sample;
        mBasesSeen.push_back(sample ? sample->mFragments.at(0).mBases : -1);
    }
    void gelDidChange() override {}
    void selectMicrotube(int) override {}
    void updateGelDetailViewContent(std::shared_ptr<SampleView>) override {}
};

// Builds a fragment with the given size, a fixed mass of 100 and the given dye; the default of -1
// is what the fixture's three DNA entries use, while its fourth entry passes dye 2 and is the one
// the tests treat as a dye entry.
Sample::Fragment frag(int bases, int dye = -1) {
    Sample::Fragment f;
    f.mBases = bases;
    f.mMass = 100.f;
    f.mDye = dye;
    return f;
}

// A lane view at (420, 0) of a stand-in gel whose frame sits at (208, 124) of the window; its
// molecules stand still so a pointer stays on one.
class LaneEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        setAssetDirectories({VELMOR_SOURCE_DIR "/assets"});
        // The gel's frame origin (208, 124) plus the lane's frame origin (420, 0) gives the (628,
        // 124) offset that windowPointOver and background add to turn lane points into window
        // points.
        mGel->setFrame(Rectf(208, 124, 598, 644));
        mGel->setBounds(Rectf(0, 0, 390, 520));
        mViews.addView(mGel);
        mSample->mFragments = {frag(1000), frag(2500), frag(4000), frag(0, 2)};
        mLane = std::make_shared<SampleView>();
        mLane->setup();
        // Routes the lane view's reports to the counting host.
        mLane->mGelView = mHost;
        mLane->mShowCallout = false;
        mLane->setBounds(Rectf(0, 0, 362, 520));
        mLane->setFrame(Rectf(420, 0, 782, 520));
        mLane->setParent(mGel);
        // The sample must be set before preroll so there are molecules to settle; a time scale of
        // 0 afterwards freezes them, so a point found over a molecule stays over it across ticks.
        mLane->setSample(mSample, nullptr);
        mLane->mMolecularSim.preroll();
        mLane->mMolecularSim.mTimeScale = 0;
    }
    void TearDown() override { resetAssetDirectories(); }

    // Null whenever the lane view has no editor open.
    std::shared_ptr<FragmentView> editor() const { return mLane->mFragEditor; }
    // Every view of an editor: itself, its sliders and its palette.
    static std::vector<std::shared_ptr<View>> partsOf(const FragmentView& e) {
        // The editor itself is listed separately by the tests that need it.
        std::vector<std::shared_ptr<View>> parts(e.mSliders.begin(), e.mSliders.end());
        parts.push_back(e.mColorPalette);
        return parts;
    }
    // A whole window point over a still molecule of fragment f, or false when none is found.
    bool windowPointOver(int f, glm::ivec2* out) const {
        // A part qualifies only if it belongs to f, is more than half faded in, is what
        // pickFragment actually returns at its rounded centre, and lies at least 5 points inside
        // the 362 by 520 lane bounds.
        const MolecularSim& sim = mLane->mMolecularSim;
        for (const auto& part : sim.mParts) {
            glm::vec2 p = glm::round(part.mLoc);
            if (part.mFrag == f && part.mFade > 0.5f && sim.pickFragment(p) == f &&
                Rectf(5, 5, 357, 515).contains(p)) {
                *out = glm::ivec2(p + glm::vec2(628, 124));
                // Adds (628, 124), the lane's origin in the window.
                return true;
            }
        }
        return false;
    }
    // A whole window point over the lane view's empty background.
    glm::ivec2 background() const {
        // Scans a 7-point grid over the lane bounds and returns the first point where pickFragment
        // finds no fragment.
        for (int y = 10; y < 510; y += 7)
            for (int x = 10; x < 352; x += 7)
                if (mLane->mMolecularSim.pickFragment(glm::vec2(x, y)) == -1)
                    return glm::ivec2(x, y) + glm::ivec2(628, 124);
        // A non-fatal failure, so the caller goes on with the point (0, 0).
        ADD_FAILURE() << "no empty background";
        return {0, 0};
    }
    // The move sets the rollover; the tick is where the lane view acts on the new focus.
    void hover(glm::ivec2 p) {
        mViews.mouseMove(MouseEvent(p, 0, 0));
        mViews.tick(0.1f);
    }

    gl::RecordingBackend mRecorder;
    // Declared after mRecorder, so it is destroyed before the recorder it holds.
    gl::ScopedBackend mBackend{mRecorder};
    ViewCollection mViews;
    std::shared_ptr<View> mGel = std::make_shared<View>();
    std::shared_ptr<CountingHost> mHost = std::make_shared<CountingHost>();
    std::shared_ptr<Sample> mSample = std::make_shared<Sample>();
    std::shared_ptr<SampleView> mLane;
};

TEST_F(LaneEditorTest, SelectingADnaFragmentOpensTheEditorBesideTheView) {
    EXPECT_FALSE(editor());
    mLane->selectFragment(1);
    auto e = editor();
    ASSERT_TRUE(e);
    // x 393 is the lane's 362-point width plus 31, and the width of 303 matches the bounds checked
    // next.
    EXPECT_EQ(e->mFrame, Rectf(393, 0, 696, 520));
    EXPECT_EQ(e->mBounds, Rectf(0, 0, 303, 520));
    EXPECT_EQ(e->mParent.lock(), mLane);
    EXPECT_EQ(e->mSampleView.lock(), mLane);
    EXPECT_EQ(e->mSample, mSample);
    EXPECT_EQ(e->mFrag, 1);
    EXPECT_TRUE(mViews.isListed(e));
    for (auto& v : partsOf(*e))
        EXPECT_TRUE(mViews.isListed(v));
    // Fragment 1 has 2,500 bases, so the size slider's label shows that count with comma grouping.
    EXPECT_EQ(e->mSliders[0]->mSlider.mMappedValueToString(e->mSliders[0]->mSlider.getMappedValue()),
              "2,500 bp");

    // Another fragment rebinds the same editor.
    mLane->selectFragment(2);
    EXPECT_EQ(editor(), e);
    EXPECT_EQ(e->mFrag, 2);
}

// Each step sets the selection and rollover directly, then ticks; the table shows the hovered
// fragment wins over the selected one, e.g. selected 0 with hovered 2 shows 2.
TEST_F(LaneEditorTest, FocusDecidesTheEditorAtEveryTick) {
    enum Panel { kNoPanel, kPanelShown, kPanelHidden };
    struct Step {
        int selected; // -1: none
        int hovered;  // -1: none
        int shown;    // -1: no editor
        Panel panel;  // the buffer-and-dyes panel
    };
    // Fragment 3 is a dye entry: no editor for it, the buffer-and-dyes panel instead, which
    // stays open but hidden while a DNA fragment has the focus.
    const Step steps[] = {
        {-1, -1, -1, kNoPanel},  {0, -1, 0, kNoPanel},      {0, 2, 2, kNoPanel},
        {0, -1, 0, kNoPanel},    {-1, 1, 1, kNoPanel},      {-1, -1, -1, kNoPanel},
        {1, 3, -1, kPanelShown}, {1, -1, 1, kPanelHidden},  {3, -1, -1, kPanelShown},
        {3, 0, 0, kPanelHidden}, {-1, -1, -1, kPanelShown},
    };
    for (const auto& s : steps) {
        mLane->mSelection->mSample = s.selected < 0 ? nullptr : mSample;
        mLane->mSelection->mFrag = s.selected;
        mLane->mRollover->mSample = s.hovered < 0 ? nullptr : mSample;
        mLane->mRollover->mFrag = s.hovered;
        // Kept so a step that closes the editor can check the closed one left the collection.
        auto before = editor();
        mViews.tick(0.1f);
        const auto& panel = mLane->mSettingsView;
        EXPECT_EQ(panel != nullptr, s.panel != kNoPanel) << s.selected << " " << s.hovered;
        if (panel) {
            EXPECT_TRUE(mViews.isListed(panel)) << s.selected << " " << s.hovered;
            EXPECT_EQ(panel->mIsVisible, s.panel == kPanelShown) << s.selected << " " << s.hovered;
        }
        if (s.shown < 0) {
            EXPECT_FALSE(editor()) << s.selected << " " << s.hovered;
            if (before) {
                EXPECT_FALSE(mViews.isListed(before)) << "a closed editor leaves the views";
            }
        } else {
            ASSERT_TRUE(editor()) << s.selected << " " << s.hovered;
            EXPECT_EQ(editor()->mFrag, s.shown);
        }
    }
}

TEST_F(LaneEditorTest, HoveringAMoleculeShowsItsFragmentAndLeavingReturns) {
    glm::ivec2 over2;
    // Found before selecting anything; the frozen molecules keep the point valid for the whole
    // test.
    ASSERT_TRUE(windowPointOver(2, &over2));
    mLane->selectFragment(0);
    hover(over2);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->mFrag, 2);

    // Off the molecule: back to the selection.
    hover(background());
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->mFrag, 0);

    // Nothing selected: leaving the molecule closes the editor and takes it out of the views.
    mLane->selectFragment(-1);
    hover(over2);
    auto shown = editor();
    ASSERT_TRUE(shown);
    auto parts = partsOf(*shown);
    hover(background());
    EXPECT_FALSE(editor());
    EXPECT_FALSE(mViews.isListed(shown));
    for (auto& v : parts)
        EXPECT_FALSE(mViews.isListed(v));
}

// Four edits through four different widgets (size, mass, the multimer graph and the colour) must
// give exactly four reports.
TEST_F(LaneEditorTest, EveryEditReportsTheSampleOnce) {
    mLane->selectFragment(0);
    auto e = editor();
    ASSERT_TRUE(e);
    auto& size = e->mSliders[0]->mSlider;
    size.mSetter(3000.4f);
    // 3000.4 is stored as 3000 bases, and the report recorded 3000, so it was sent after the
    // rounded write.
    EXPECT_EQ(mHost->mBasesSeen, std::vector<int>{3000}) << "reported after the write";
    EXPECT_EQ(mHost->mLast, mSample);
    e->mSliders[1]->mSlider.mSetter(20.f);
    e->mSliders[3]->mSlider.mGraphSetter({0.5f, 0.5f});
    e->mColorPalette->mSetter(FragmentView::getColorPalette()[5]);
    EXPECT_EQ(mHost->mBasesSeen.size(), 4u);

    // A real press on the size bar: one report, a multiple of 100 stored.
    mHost->mBasesSeen.clear();
    const Slider& s = e->mSliders[0]->mSlider;
    // A point 40% of the way along the size bar, x rounded so the window point below is whole.
    glm::vec2 bar(std::round(s.mEndpoint[0].x + 0.4f * (s.mEndpoint[1].x - s.mEndpoint[0].x)),
                  s.mEndpoint[0].y);
    glm::ivec2 w(glm::round(transformPoint(e->mSliders[0]->getChildToRootMatrix(), bar)));
    mViews.mouseMove(MouseEvent(w, 0, 0));
    mViews.mouseDown(MouseEvent(w, kLeftDown, kLeftDown));
    ASSERT_EQ(mHost->mBasesSeen.size(), 1u);
    // A real press goes through the slider's 100-bp step, unlike the direct setter above.
    EXPECT_EQ(mSample->mFragments[0].mBases % 100, 0);
    EXPECT_EQ(mHost->mBasesSeen[0], mSample->mFragments[0].mBases);
    // Dragging 20 points right adds exactly one more report with a larger size.
    mViews.mouseDrag(MouseEvent(w + glm::ivec2(20, 0), 0, kLeftDown));
    EXPECT_EQ(mHost->mBasesSeen.size(), 2u);
    EXPECT_GT(mHost->mBasesSeen[1], mHost->mBasesSeen[0]);
}

TEST_F(LaneEditorTest, AStaleEditorNeitherReadsNorReports) {
    mLane->selectFragment(2);
    auto e = editor();
    ASSERT_TRUE(e);
    // A gesture elsewhere removes the edited fragment before the lane view's next tick.
    mSample->removeFragment(2);
    // The second removal takes out what was fragment 3, leaving two fragments, so the editor's
    // index 2 names nothing.
    mSample->removeFragment(2);
    ASSERT_EQ(mSample->mFragments.size(), 2u);
    for (auto& s : e->mSliders)
        s->tick(0.1f);
    e->mColorPalette->tick(0.1f);
    // With the index past the end, the setter neither writes fragment 0 (still 1000) nor reports.
    e->mSliders[0]->mSlider.mSetter(5000);
    EXPECT_TRUE(mHost->mBasesSeen.empty());
    EXPECT_EQ(mSample->mFragments[0].mBases, 1000);
    {
        gl::RecordingBackend rec;
        gl::ScopedBackend scope(rec);
        e->draw();
        // No mesh means no molecule preview for a fragment that no longer exists.
        EXPECT_EQ(rec.count(gl::PrimitiveKind::Mesh), 0u);
    }
    // The tick closes it: the selection no longer names a fragment.
    mViews.tick(0.1f);
    EXPECT_FALSE(editor());
    EXPECT_FALSE(mViews.isListed(e));
}

TEST_F(LaneEditorTest, BackspaceWithTheEditorOpenLeavesNoStaleBinding) {
    mLane->selectFragment(2);
    glm::ivec2 over2;
    ASSERT_TRUE(windowPointOver(2, &over2));
    hover(over2);
    ASSERT_TRUE(editor());
    // With fragment 2 both selected and hovered, the key removes one fragment (4 down to 3) and
    // clears the selection.
    mLane->keyDown(KeyEvent(8, 0, 0));
    EXPECT_EQ(mSample->mFragments.size(), 3u);
    EXPECT_FALSE(editor()) << "clearing the selection closes the editor at once";
    mViews.tick(0.1f);
    mViews.draw();
    // The following tick may reopen an editor from the rollover; if it does, its fragment must
    // resolve.
    if (auto e = editor()) {
        EXPECT_NE(e->getFragment(), nullptr) << "an open editor names a live fragment";
    }
}

TEST_F(LaneEditorTest, ClosingTheLaneViewTakesTheEditorOut) {
    mLane->selectFragment(1);
    auto e = editor();
    ASSERT_TRUE(e);
    auto parts = partsOf(*e);
    // Closing the lane view also drops its editor pointer and unlists the editor, its sliders, its
    // palette and the lane view itself.
    mLane->close();
    EXPECT_FALSE(mLane->mFragEditor);
    EXPECT_FALSE(mViews.isListed(e));
    for (auto& v : parts)
        EXPECT_FALSE(mViews.isListed(v));
    EXPECT_FALSE(mViews.isListed(mLane));
}

TEST_F(LaneEditorTest, DroppingTheLaneViewWithoutClosingReleasesBoth) {
    mLane->selectFragment(1);
    std::weak_ptr<FragmentView> weakEditor = editor();
    std::weak_ptr<SampleView> weakLane = mLane;
    ASSERT_FALSE(weakEditor.expired());
    // After the collection and the test release the lane view, both weak pointers expire, so
    // nothing else keeps the editor or the lane alive.
    mViews.removeView(mLane);
    mLane.reset();
    EXPECT_TRUE(weakLane.expired());
    EXPECT_TRUE(weakEditor.expired());
}

TEST_F(LaneEditorTest, PreviewDrawsTheRepresentativeMoleculeAtTheBoxCentre) {
    mLane->selectFragment(1);
    auto e = editor();
    ASSERT_TRUE(e);
    const MolecularSim::Part* rep = mLane->mMolecularSim.getRepresentativeOfFrag(1);
    ASSERT_TRUE(rep);
    gl::RecordingBackend rec;
    {
        gl::ScopedBackend scope(rec);
        e->draw();
    }
    auto meshes = rec.recordsOf(gl::PrimitiveKind::Mesh);
    ASSERT_EQ(meshes.size(), 1u);
    // Maps the mesh's local origin into the editor's view space; (117, 111) is the centre of the
    // 80-point preview box spanning (77, 71) to (157, 151).
    glm::vec2 centre = meshes[0].toView(glm::vec2(0, 0));
    EXPECT_NEAR(centre.x, 117.f, 1e-3f);
    EXPECT_NEAR(centre.y, 111.f, 1e-3f);
    // Drawn after the box, before the heading.
    const auto& all = rec.records();
    ASSERT_GE(all.size(), 2u);
    // Second to last: the preview is drawn after the box and before the heading texture.
    EXPECT_EQ(all[all.size() - 2].kind(), gl::PrimitiveKind::Mesh);

    // No visible molecule: no preview.
    for (auto& part : mLane->mMolecularSim.mParts)
        if (part.mFrag == 1)
            part.mFade = 0;
    rec.reset();
    {
        gl::ScopedBackend scope(rec);
        e->draw();
    }
    EXPECT_EQ(rec.count(gl::PrimitiveKind::Mesh), 0u);
    // The box's two filled rounded rects are still drawn without the preview.
    EXPECT_EQ(rec.count(gl::PrimitiveKind::SolidRoundedRect), 2u);
}

} // namespace
} // namespace velmor
