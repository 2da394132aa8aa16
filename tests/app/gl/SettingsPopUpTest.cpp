/*
 * Checks the app's settings pop-up: its rows and their layout, the line image beside them, and
 * what its rows, the settings button and presses outside it do. SetUp swaps the URL opener for one
 * that only records, and TearDown removes it. start() launches at a chosen scale, so a test can
 * change assets or scale first. Helpers click a view's centre in window points, reach rows by
 * index and find a check box's box. Outside presses and the Open and Save rows close the pop-up
 * only at the next update; the settings button closes it at once.
 */
#include "AppFixture.h"

#include "app/AppSettingsView.h"
#include "gel/GelRender.h"
#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"
#include "platform/desktop/UrlOpener.h"
#include "platform/gfx/Texture.h"
#include "ui/ButtonView.h"
#include "ui/CheckboxView.h"
#include "ui/Layout.h"
#include "tests/gel/GelRenderAccess.h"

using velmor::test::GelRenderAccess;

namespace velmor::test {
namespace {

using Kind = std::string;

// The application's settings pop-up, opened and closed through its button.
class SettingsPopUp : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Records URLs instead of opening them; one test checks that none was recorded.
        setUrlOpener([this](const std::string& url) { mOpenedUrls.push_back(url); });
    }
    void TearDown() override {
        // Cleared before the fixture tears down, because the recorder captures this.
        setUrlOpener(nullptr);
        AppFixture::TearDown();
    }

    // Launching here rather than in SetUp lets tests set the scale or the asset folders first.
    void start(float scale = 1) {
        mApp = &launch(scale);
        mHarness->runFrames(1);
    }

    void click(glm::ivec2 p) {
        mHarness->mouseMove(p);
        mHarness->mouseDown(p);
        mHarness->mouseUp(p);
    }
    glm::ivec2 centreOf(const View& v) const {
        // A row's frame is in its parent's coordinates, so the centre is mapped to the root and
        // rounded.
        return glm::ivec2(glm::round(transformPoint(v.getParentToRootMatrix(), v.mFrame.getCenter())));
    }
    void clickSettingsButton() { click(centreOf(*mApp->mSettingsButton)); }

    std::shared_ptr<AppSettingsView> open() {
        clickSettingsButton();
        EXPECT_TRUE(mApp->mSettingsView);
        return mApp->mSettingsView;
    }
    // Open means held by the app and still listed in the app's view collection.
    bool isOpen() const { return mApp->mSettingsView && mApp->mViews.isListed(mApp->mSettingsView); }

    // Rows are the pop-up's children in order, with index 0 nearest the button.
    std::shared_ptr<View> row(size_t i) const { return mApp->mSettingsView->mChildren.at(i); }
    std::shared_ptr<ButtonView> buttonRow(size_t i) const {
        // Null when the row is of another kind, which the tests then assert.
        return std::dynamic_pointer_cast<ButtonView>(row(i));
    }
    std::shared_ptr<CheckboxView> checkboxRow(size_t i) const {
        return std::dynamic_pointer_cast<CheckboxView>(row(i));
    }
    // The press point of a check box row: its box.
    glm::ivec2 boxOf(const CheckboxView& box) const {
        return glm::ivec2(glm::round(transformPoint(box.getChildToRootMatrix(), box.mBoxRect.getCenter())));
    }

    ClockedApp* mApp = nullptr;
    std::vector<std::string> mOpenedUrls;
};

// The size a label renders at, for telling rows apart by the text they were made with.
glm::ivec2 labelSize(const std::string& text, int scale) {
    // Rows are told apart by rendering the expected label and comparing sizes. The size is zero
    // when no texture is made.
    auto texture = kLayout.renderUI(text, scale);
    return texture ? texture->getSize() : glm::ivec2(0);
}

// The labels are compared byte for byte, spaces included.
TEST(SettingsPopUpLabels, AreTheExactBytes) {
    EXPECT_EQ(std::string(AppSettingsView::kRenderLabel), "Render");
    EXPECT_EQ(std::string(AppSettingsView::kLoupeLabel), "Loupe on hover");
    EXPECT_EQ(std::string(AppSettingsView::kSaveSampleLabel), " Save Selected Sample\xE2\x80\xA6 ");
    EXPECT_EQ(std::string(AppSettingsView::kSaveGelLabel), " Save Gel\xE2\x80\xA6 ");
    EXPECT_EQ(std::string(AppSettingsView::kOpenLabel), " Open\xE2\x80\xA6 ");
}

TEST_F(SettingsPopUp, RowsStackUpwardFromTheButtonWithAndWithoutASelectedLane) {
    start();
    // The button's frame at scale 1; the rows below are placed relative to its top edge at y 720.
    ASSERT_EQ(mApp->mSettingsButton->mFrame, Rectf(16, 720, 48, 752));
    struct Expected {
        Kind kind;
        const char* label;
    };
    const std::vector<Expected> withoutLane = {{"check", AppSettingsView::kRenderLabel},
                                               {"check", AppSettingsView::kLoupeLabel},
                                               {"button", AppSettingsView::kSaveGelLabel},
                                               {"button", AppSettingsView::kOpenLabel}};
    std::vector<Expected> withLane = withoutLane;
    // With a lane selected, Save Selected Sample is inserted as row 2, between the check boxes and
    // Save Gel.
    withLane.insert(withLane.begin() + 2, {"button", AppSettingsView::kSaveSampleLabel});
    for (bool laneSelected : {false, true}) {
        // -1 selects no lane; the pop-up reads the selection when it opens.
        mApp->mGelView->selectMicrotube(laneSelected ? 0 : -1);
        auto popUp = open();
        ASSERT_TRUE(popUp);
        // The pop-up is a 1-by-1 frame at its origin, and its rows lie above it.
        EXPECT_EQ(popUp->mFrame, Rectf(0, 0, 1, 1));
        EXPECT_EQ(popUp->mBounds, Rectf(0, 0, 1, 1));
        const auto& expected = laneSelected ? withLane : withoutLane;
        ASSERT_EQ(popUp->mChildren.size(), expected.size()) << laneSelected;
        for (size_t i = 0; i < expected.size(); ++i) {
            const std::string what = std::to_string(i) + (laneSelected ? " with a lane" : "");
            auto r = row(i);
            EXPECT_TRUE(mApp->mViews.isListed(r)) << what;
            // Bottom edges 32, 60, 88... points above the button's top edge.
            EXPECT_EQ(r->mFrame.x1, 0.f) << what;
            // Row i's bottom edge is -(32 + 28 * i): row 3 sits at -116.
            EXPECT_EQ(r->mFrame.y2, -(32.f + 28.f * float(i))) << what;
            if (expected[i].kind == "check") {
                auto box = checkboxRow(i);
                ASSERT_TRUE(box) << what;
                EXPECT_EQ(box->mLabel->getSize(), labelSize(expected[i].label, 1)) << what;
            } else {
                auto button = buttonRow(i);
                ASSERT_TRUE(button) << what;
                EXPECT_EQ(button->mImage->getSize(), labelSize(expected[i].label, 1)) << what;
                EXPECT_EQ(button->mFillColor, ColorA(0.95f, 0.95f, 0.95f, 1)) << what;
                EXPECT_EQ(button->mCornerRadius, 2.f) << what;
                // Only the Save Selected Sample row has an enabled function.
                EXPECT_EQ(button->mEnabledFunction != nullptr,
                          expected[i].label == AppSettingsView::kSaveSampleLabel)
                    << what;
            }
        }
        // Row 0 ends 32 points above the button: window y 688.
        EXPECT_EQ(transformPoint(row(0)->getParentToRootMatrix(), row(0)->mFrame.getLowerLeft()),
                  glm::vec2(16, 688));
        // The button closes the pop-up at once, before the next pass of the loop opens it again.
        clickSettingsButton();
        EXPECT_FALSE(mApp->mSettingsView);
    }
    // The ellipsis is one glyph: three full stops render differently.
    EXPECT_NE(labelSize(" Open... ", 1), labelSize(AppSettingsView::kOpenLabel, 1));
}

TEST_F(SettingsPopUp, TheLineSitsLeftOfTheRowsAtBothScales) {
    // Each pass launches anew and resets the harness at its end.
    for (float scale : {1.f, 2.f}) {
        start(scale);
        auto popUp = open();
        ASSERT_TRUE(popUp && popUp->mLineImage) << scale;
        // The image scale follows the launch scale, while the line's rectangle in points stays the
        // same.
        EXPECT_EQ(popUp->mLineImageScale, int(scale));
        EXPECT_EQ(popUp->mLineRect, Rectf(-4, -175, 6, -10)) << scale;
        mHarness.reset();
    }
}

TEST_F(SettingsPopUp, WithoutTheLineImageTheRowsStillWork) {
    // An asset folder holding everything but the line.
    fs::path assets = mRoot / "other-assets";
    // Copies the source assets, so the two line images can be removed from the copy alone.
    fs::copy(fs::path(VELMOR_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    fs::remove(assets / "app-settings-line.png");
    fs::remove(assets / "app-settings-line@2x.png");
    // Set before start(), so the app loads its assets from the copy.
    setAssetDirectories({boost::filesystem::path(assets.string())});
    start();
    ::testing::internal::CaptureStderr();
    auto popUp = open();
    std::string err = ::testing::internal::GetCapturedStderr();
    // The missing image is reported on stderr, yet the pop-up still opens.
    EXPECT_NE(err.find("ERROR loading"), std::string::npos) << err;
    ASSERT_TRUE(popUp);
    EXPECT_FALSE(popUp->mLineImage);
    ASSERT_EQ(popUp->mChildren.size(), 4u);
    // The first check box still works: its press turns the renderer off.
    click(boxOf(*checkboxRow(0)));
    EXPECT_FALSE(mApp->mGelView->mGelRender);
    mHarness->runFrames(1); // drawing without the line
    EXPECT_TRUE(isOpen());
}

TEST_F(SettingsPopUp, RenderAndLoupeSwitchTheGelViewAndKeepThePopUpOpen) {
    start();
    auto popUp = open();
    auto render = checkboxRow(0);
    auto loupe = checkboxRow(1);
    ASSERT_TRUE(render && loupe);
    ASSERT_TRUE(mApp->mGelView->mGelRender);
    // The Render box drops the renderer at once, and the pop-up stays open.
    click(boxOf(*render));
    EXPECT_FALSE(mApp->mGelView->mGelRender);
    mHarness->runFrames(1);
    EXPECT_TRUE(isOpen());
    click(boxOf(*render));
    ASSERT_TRUE(mApp->mGelView->mGelRender);
    // Made at once and rendered with the next frame: it holds the gel's bands and nothing waits.
    mHarness->runFrames(1);
    ASSERT_TRUE(mApp->mGelView->mGelRender);
    // The same band count as the gel shows that the renderer was filled from it.
    EXPECT_EQ(mApp->mGelView->mGelRender->getBands().size(), mApp->mGelView->mGel->mBands.size());
    EXPECT_FALSE(mApp->mGelView->mGelRender->isDirty());

    bool loupeBefore = mApp->mGelView->mLoupeOnHover;
    click(boxOf(*loupe));
    EXPECT_EQ(mApp->mGelView->mLoupeOnHover, !loupeBefore);
    click(boxOf(*loupe));
    EXPECT_EQ(mApp->mGelView->mLoupeOnHover, loupeBefore);
    mHarness->runFrames(1);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(mApp->mSettingsView, popUp);
}

TEST_F(SettingsPopUp, TheBoxesFollowTheShortcuts) {
    start();
    open();
    mHarness->tapKey('r', kCommandDown);
    // The box shows the renderer's new state, off, with no frame in between.
    EXPECT_EQ(checkboxRow(0)->getShownValue(), mApp->mGelView->mGelRender != nullptr);
    EXPECT_FALSE(checkboxRow(0)->getShownValue());
    mHarness->tapKey('l', kCommandDown);
    EXPECT_EQ(checkboxRow(1)->getShownValue(), mApp->mGelView->mLoupeOnHover);
    mHarness->runFrames(1);
    EXPECT_TRUE(isOpen());
}

TEST_F(SettingsPopUp, OpenAsksOnceInsideTheClickAndThePopUpGoesAtTheNextUpdateWhateverTheAnswer) {
    start();
    fs::path file = mRoot / "s.json";
    std::ofstream(file)
        << R"({ "Velmor" : { "type" : "sample", "version" : "1.0" }, "Sample" : { "name" : "Opened" } })";
    // Both passes must close the pop-up, whether a path was answered or not.
    for (bool cancel : {true, false}) {
        open();
        // Only the second pass queues a path.
        if (!cancel)
            mDialogs->pushAnswer(boost::filesystem::path(file.string()));
        size_t asked = mDialogs->getRequests().size();
        // Without a selected lane, row 3 is Open.
        click(centreOf(*buttonRow(3)));
        EXPECT_EQ(mDialogs->getRequests().size(), asked + 1) << cancel;
        EXPECT_FALSE(mDialogs->getRequests().back().save);
        EXPECT_TRUE(isOpen()) << "closed only at the update";
        // Weak, so the check after the frame shows that nothing else still holds the pop-up.
        std::weak_ptr<AppSettingsView> weak = mApp->mSettingsView;
        mHarness->runFrames(1);
        EXPECT_FALSE(mApp->mSettingsView) << cancel;
        EXPECT_TRUE(weak.expired()) << cancel;
    }
    // Only the answered pass loaded anything; its sample went to lane 1, the first empty lane.
    auto s = mApp->mGelView->getSample(1);
    EXPECT_TRUE(s && s->mName == "Opened");
}

TEST_F(SettingsPopUp, SaveGelWritesTheGelsFile) {
    start();
    open();
    fs::path file = mRoot / "gel.json";
    mDialogs->pushAnswer(boost::filesystem::path(file.string()));
    // Without a selected lane, row 2 is Save Gel.
    click(centreOf(*buttonRow(2)));
    EXPECT_EQ(readFile(file), mApp->wrapJsonToSaveInFile(mApp->mGelView->mGel->toJson(), "gel").serialize());
    mHarness->runFrames(1);
    EXPECT_FALSE(mApp->mSettingsView);
}

TEST_F(SettingsPopUp, SaveSelectedSampleSavesTheLaneChosenAtOpening) {
    start();
    mApp->mGelView->selectMicrotube(0);
    open();
    // With lane 0 selected, row 2 is Save Selected Sample.
    auto saveSample = buttonRow(2);
    EXPECT_EQ(saveSample->getState(), ButtonView::State::Normal);
    fs::path file = mRoot / "sample.json";
    mDialogs->pushAnswer(boost::filesystem::path(file.string()));
    click(centreOf(*saveSample));
    EXPECT_EQ(readFile(file),
              mApp->wrapJsonToSaveInFile(mApp->mGelView->getSample(0)->toJson(), "sample").serialize());
    mHarness->runFrames(1);
    EXPECT_FALSE(mApp->mSettingsView);

    // Deselected while open: the row looks disabled, a click asks nothing, and the pop-up closes.
    open();
    saveSample = buttonRow(2);
    // Deselected after the row was made; the row's state follows at once.
    mApp->mGelView->selectMicrotube(-1);
    EXPECT_EQ(saveSample->getState(), ButtonView::State::Disabled);
    size_t asked = mDialogs->getRequests().size();
    click(centreOf(*saveSample));
    // The click reaches no dialog.
    EXPECT_EQ(mDialogs->getRequests().size(), asked);
    mHarness->runFrames(1);
    EXPECT_FALSE(mApp->mSettingsView);
}

TEST_F(SettingsPopUp, APressOutsideClosesItAtTheNextUpdateAfterThePressDidItsWork) {
    start();
    struct Case {
        const char* what;
        std::function<glm::ivec2()> where;
        bool closes;
    } cases[] = {
        {"a row", [&] { return boxOf(*checkboxRow(1)); }, false},
        {"between rows 0 and 1",
         [&] {
             // Rows stack upward, so row 1's bottom edge lies above row 0's top edge. The gap must
             // be more than a point tall.
             float gapTop = row(1)->mFrame.y2, gapBottom = row(0)->mFrame.y1;
             EXPECT_LT(gapTop + 1, gapBottom);
             // Window y is the button's top edge at 720 plus the gap's midpoint. x 20 is 4 points
             // right of the rows' left edge at 16.
             return glm::ivec2(20, int(720 + (gapTop + gapBottom) / 2));
         },
         true},
        {"the gel", [&] { return glm::ivec2(glm::round(mApp->mGelView->mFrame.getCenter())); }, true},
        {"the help button", [&] { return centreOf(*mApp->mHelpButton); }, true},
        {"empty background", [] { return glm::ivec2(1200, 60); }, true},
    };
    for (const Case& c : cases) {
        auto popUp = open();
        glm::ivec2 p = c.where();
        // Press and release apart, so no click action runs.
        mHarness->mouseMove(p);
        mHarness->mouseDown(p);
        // The press itself sets the flag, and only for points outside the rows.
        EXPECT_EQ(mApp->mCloseSettingsViewOnUpdate, c.closes) << c.what;
        EXPECT_TRUE(isOpen()) << c.what << ": nothing closes before the update";
        // Released far away, so the pressed view gets no click.
        mHarness->mouseUp({1300, 20});
        mHarness->runFrames(1);
        EXPECT_EQ(isOpen(), !c.closes) << c.what;
        if (isOpen())
            clickSettingsButton();
        EXPECT_FALSE(mApp->mSettingsView) << c.what;
    }
    // No case reached anything that opens a URL, the help button included.
    EXPECT_TRUE(mOpenedUrls.empty());
}

TEST_F(SettingsPopUp, TheSettingsButtonTogglesWithoutTheFlag) {
    start();
    glm::ivec2 button = centreOf(*mApp->mSettingsButton);
    std::weak_ptr<AppSettingsView> first = open();
    std::weak_ptr<View> firstRow = row(0);
    // A press on the button sets no close flag; its release closes the pop-up at once.
    mHarness->mouseDown(button);
    EXPECT_FALSE(mApp->mCloseSettingsViewOnUpdate);
    mHarness->mouseUp(button);
    EXPECT_FALSE(mApp->mSettingsView);
    // The pop-up and its rows are released, not merely hidden.
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(firstRow.expired());
    mHarness->runFrames(1);

    // A new one each time; a press on the button released elsewhere changes nothing.
    auto second = open();
    EXPECT_NE(second, nullptr);
    mHarness->mouseDown(button);
    // Pressed on the button but released elsewhere, so nothing toggles.
    mHarness->mouseUp({600, 20});
    mHarness->runFrames(1);
    EXPECT_EQ(mApp->mSettingsView, second);
    EXPECT_TRUE(isOpen());
    // Closed by a click; a stray press then released elsewhere must not reopen it.
    clickSettingsButton();
    mHarness->mouseDown(button);
    mHarness->mouseUp({600, 20});
    mHarness->runFrames(1);
    EXPECT_FALSE(mApp->mSettingsView);
}

TEST_F(SettingsPopUp, CommandOAndCommandSCloseItAtTheFirstUpdateAfterThePanel) {
    start();
    // Adding Shift to Ctrl still fires both shortcuts.
    for (unsigned mods : {unsigned(kCommandDown), unsigned(kCommandDown | kShiftDown)}) {
        for (int key : {'o', 's'}) {
            open();
            mHarness->tapKey(key, mods);
            // The panel runs inside the key press, but the pop-up stays until the next update.
            EXPECT_TRUE(isOpen());
            mHarness->runFrames(1);
            EXPECT_FALSE(mApp->mSettingsView) << char(key);
        }
    }
    // Four panels in all, one for each key and modifier set.
    EXPECT_EQ(mDialogs->getRequests().size(), 4u);
}

} // namespace
} // namespace velmor::test
