/*
 * Checks how the app routes keyboard and mouse input. It covers the Ctrl shortcuts that toggle the
 * gel renderer and the hover loupe, and the modifier mask the app keeps and hands to the gel view
 * through a function. It also covers the order in which a key reaches the focus view and then the
 * gel view. Two test views record what they get: one stores the events and can take itself out of
 * its collection while it handles a key; the other replaces the app's gel view and writes to a
 * shared log. Further tests cover focus on a background press, the settings close flag and mouse
 * coordinates.
 */
#include "AppFixture.h"

#include "gel/GelRender.h"
#include "platform/core/FileIO.h"
#include "ui/ButtonView.h"

namespace velmor::test {
namespace {

// Who received which key, in order: "focus down l", "gel up l".
using KeyLog = std::vector<std::string>;

std::string logEntry(const char* who, const char* what, const KeyEvent& event) {
    // The key code is cast to char, so the entry ends in the typed letter only for single-byte
    // codes.
    return std::string(who) + " " + what + " " + char(event.getCode());
}

// Records the keys it receives; optionally leaves the collection from inside its handler.
class KeyRecorderView : public View {
public:
    std::vector<KeyEvent> mDowns, mUps;
    // When set, keyDown drops the keyboard focus and then removes this view from its collection.
    bool mRemoveSelfOnKeyDown = false;
    KeyLog* mLog = nullptr;
    // Runs inside keyDown, after the log line and before any removal, so a test can read app state
    // at the moment the focus view handles the key.
    std::function<void()> mOnKeyDown;

    void keyDown(KeyEvent event) override {
        if (mLog)
            mLog->push_back(logEntry("focus", "down", event));
        if (mOnKeyDown)
            mOnKeyDown();
        if (mRemoveSelfOnKeyDown && mCollection) {
            ViewCollection* views = mCollection;
            // Focus is dropped before removal; the test that sets the flag expects no focus view
            // afterwards.
            views->setKeyboardFocusView(nullptr);
            views->removeView(std::static_pointer_cast<View>(shared_from_this()));
        }
        // Touches the view after it left the collection: only the caller's hold keeps it alive.
        mDowns.push_back(event);
    }
    void keyUp(KeyEvent event) override {
        if (mLog)
            mLog->push_back(logEntry("focus", "up", event));
        mUps.push_back(event);
    }
};

// A gel view that logs the keys it is handed.
class KeyLoggingGelView : public GelView {
public:
    // Holds the log by reference and writes to it only from the two key handlers.
    explicit KeyLoggingGelView(KeyLog& log) : mLog(log) {}
    // No call to the base handlers: this view only logs, so any effect a key still has comes from
    // the app's shortcuts.
    void keyDown(KeyEvent event) override { mLog.push_back(logEntry("gel", "down", event)); }
    void keyUp(KeyEvent event) override { mLog.push_back(logEntry("gel", "up", event)); }
    KeyLog& mLog;
};

class InputRouting : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        mApp = &launch();
        mHarness->runFrames(1);
    }
    ClockedApp* mApp = nullptr;
};

TEST_F(InputRouting, CommandRTwiceReturnsTheRendererToItsFirstState) {
    ASSERT_TRUE(mApp->mGelView->mGelRender); // on at start-up, as configured
    mHarness->tapKey('r', kCommandDown);
    mHarness->runFrames(1);
    EXPECT_FALSE(mApp->mGelView->mGelRender);

    // Switched on again, the renderer registers its files anew and loads them at once.
    ::testing::internal::CaptureStdout();
    // Stdout is captured around the second toggle alone, because the file load line is printed
    // while that key press is handled.
    mHarness->tapKey('r', kCommandDown);
    std::string out = ::testing::internal::GetCapturedStdout();
    mHarness->runFrames(1);
    EXPECT_TRUE(mApp->mGelView->mGelRender);
    // The load line for the renderer's tuning file under the overloaded asset path must appear in
    // the captured output.
    std::string line =
        "FileWatch::doLoad " + quotePath(mApp->mOverloadedAssetPath / "tuning" / "gel-render.json");
    EXPECT_NE(out.find(line), std::string::npos) << out;
}

TEST_F(InputRouting, CommandLTwiceReturnsLoupeOnHoverToItsFirstState) {
    bool first = mApp->mGelView->mLoupeOnHover;
    mHarness->tapKey('l', kCommandDown);
    EXPECT_EQ(mApp->mGelView->mLoupeOnHover, !first);
    mHarness->tapKey('l', kCommandDown | kShiftDown); // other modifiers do not matter
    EXPECT_EQ(mApp->mGelView->mLoupeOnHover, first);
}

TEST_F(InputRouting, LettersWithoutCommandAreNoShortcut) {
    bool render = mApp->mGelView->mGelRender != nullptr;
    bool loupe = mApp->mGelView->mLoupeOnHover;
    mHarness->tapKey('r');
    mHarness->tapKey('l', kOptionDown);
    EXPECT_EQ(mApp->mGelView->mGelRender != nullptr, render);
    EXPECT_EQ(mApp->mGelView->mLoupeOnHover, loupe);
}

TEST_F(InputRouting, OptionAloneSetsItsBitThenClearsIt) {
    mHarness->keyDown(kKeyLAlt);
    EXPECT_EQ(mApp->mModifierKeys, 0x10);
    ASSERT_TRUE(mApp->mGelView->mModifierKeysFunction);
    // The gel view reads the same mask through this function, as an unsigned value.
    EXPECT_EQ(mApp->mGelView->mModifierKeysFunction(), 0x10u);
    mHarness->keyUp(kKeyLAlt);
    EXPECT_EQ(mApp->mModifierKeys, 0);
    EXPECT_EQ(mApp->mGelView->mModifierKeysFunction(), 0u);
}

TEST_F(InputRouting, LosingTheWindowFocusReleasesHeldModifiers) {
    mHarness->keyDown(kKeyLCtrl);
    EXPECT_EQ(mApp->mModifierKeys, 0x40);
    mHarness->loseFocus(); // the release happens elsewhere and never reaches the window
    EXPECT_EQ(mApp->mModifierKeys, 0);
    EXPECT_EQ(mApp->mGelView->mModifierKeysFunction(), 0u);
}

TEST_F(InputRouting, ModifierBitsAccumulateAndButtonsAreMaskedOut) {
    mHarness->keyDown(kKeyLShift);
    mHarness->keyDown(kKeyLCtrl);
    EXPECT_EQ(mApp->mModifierKeys, 0x08 | 0x40);
    // Between the modifier presses and their releases, a mouse button and a letter pass through;
    // neither may change the mask.
    mHarness->mouseDown({5, 5});
    mHarness->keyDown('a');
    EXPECT_EQ(mApp->mModifierKeys, 0x08 | 0x40);
    mHarness->keyUp('a');
    mHarness->mouseUp({5, 5});
    mHarness->keyUp(kKeyLCtrl);
    mHarness->keyUp(kKeyLShift);
    EXPECT_EQ(mApp->mModifierKeys, 0);
}

TEST_F(InputRouting, AShortcutKeyStillReachesTheFocusView) {
    auto recorder = std::make_shared<KeyRecorderView>();
    mApp->mViews.addView(recorder);
    mApp->mViews.setKeyboardFocusView(recorder);
    mHarness->tapKey('r', kCommandDown);
    // Ctrl down, R down, R up, Ctrl up.
    ASSERT_EQ(recorder->mDowns.size(), 2u);
    // Index 1 is the R press; index 0 was the Ctrl press.
    EXPECT_EQ(recorder->mDowns[1].getCode(), 'r');
    // The focus view gets the shortcut key with its modifier still marked.
    EXPECT_TRUE(recorder->mDowns[1].isMetaDown());
    EXPECT_EQ(recorder->mUps.size(), 2u);
}

TEST_F(InputRouting, AKeyGoesToTheFocusViewThenToTheGelView) {
    KeyLog log;
    // The app forwards keys to whatever mGelView holds, so a logging view placed there records the
    // order of delivery.
    mApp->mGelView = std::make_shared<KeyLoggingGelView>(log);
    auto recorder = std::make_shared<KeyRecorderView>();
    recorder->mLog = &log;
    mApp->mViews.addView(recorder);
    mApp->mViews.setKeyboardFocusView(recorder);
    mHarness->tapKey('x');
    // Each of down and up goes first to the focus view, then to the gel view.
    EXPECT_EQ(log, (KeyLog{"focus down x", "gel down x", "focus up x", "gel up x"}));
}

TEST_F(InputRouting, AKeyWithoutAFocusViewReachesOnlyTheGelView) {
    KeyLog log;
    mApp->mGelView = std::make_shared<KeyLoggingGelView>(log);
    ASSERT_EQ(mApp->mViews.mKeyboardFocusView, nullptr);
    mHarness->tapKey('x');
    EXPECT_EQ(log, (KeyLog{"gel down x", "gel up x"}));
}

TEST_F(InputRouting, TheShortcutRunsBeforeTheFocusViewAndTheGelViewSeeItsKey) {
    KeyLog log;
    auto gelView = std::make_shared<KeyLoggingGelView>(log);
    mApp->mGelView = gelView;
    auto recorder = std::make_shared<KeyRecorderView>();
    recorder->mLog = &log;
    bool loupeSeenByFocus = false;
    // Reads the loupe flag at the moment the focus view handles the key; true proves the shortcut
    // ran first.
    recorder->mOnKeyDown = [&] { loupeSeenByFocus = gelView->mLoupeOnHover; };
    mApp->mViews.addView(recorder);
    mApp->mViews.setKeyboardFocusView(recorder);
    // Starts with the loupe off, so the shortcut's toggle reads as true.
    gelView->enableLoupeOnHover(false);
    mHarness->keyDown(kKeyLCtrl);
    // Drops the Ctrl entries, leaving only the L key in the log.
    log.clear();
    mHarness->keyDown('l');
    EXPECT_TRUE(loupeSeenByFocus);
    EXPECT_EQ(log, (KeyLog{"focus down l", "gel down l"}));
    mHarness->keyUp('l');
    mHarness->keyUp(kKeyLCtrl);
    EXPECT_TRUE(gelView->mLoupeOnHover); // no shortcut on release
}

TEST_F(InputRouting, ACloseFlagWithThePopUpClosedIsClearedAtTheNextUpdate) {
    // The flag is set while no pop-up is open, and one update must reset it.
    mApp->mCloseSettingsViewOnUpdate = true;
    mHarness->runFrames(1);
    EXPECT_FALSE(mApp->mCloseSettingsViewOnUpdate);
}

TEST_F(InputRouting, AFocusViewMayRemoveItselfWhileHandlingAKey) {
    // Its own allocation, apart from the control block, so a use after release is seen.
    std::shared_ptr<KeyRecorderView> recorder(new KeyRecorderView);
    recorder->mRemoveSelfOnKeyDown = true;
    mApp->mViews.addView(recorder);
    mApp->mViews.setKeyboardFocusView(recorder);
    std::weak_ptr<KeyRecorderView> weak = recorder;
    recorder.reset(); // only the collection holds it now
    // keyDown removes the view while still writing to mDowns afterwards. The dispatch must hold
    // its own reference until the handler returns, and release it then.
    mHarness->keyDown('x');
    EXPECT_TRUE(weak.expired()); // released once the dispatch let go of it
    EXPECT_EQ(mApp->mViews.mKeyboardFocusView, nullptr);
    // The release is still sent after the focus view is gone.
    mHarness->keyUp('x');
}

TEST_F(InputRouting, APressOnTheBackgroundClearsTheFocus) {
    auto recorder = std::make_shared<KeyRecorderView>();
    // Frame spanning x 1000 to 1100 and y 600 to 700: the press at (1050, 650) falls inside it and
    // the one at (1200, 40) falls outside.
    recorder->setFrame(Rectf(1000, 600, 1100, 700));
    mApp->mViews.addView(recorder);
    mApp->mViews.setKeyboardFocusView(recorder);

    // A press on a view leaves the focus alone.
    mHarness->mouseDown({1050, 650});
    mHarness->mouseUp({1050, 650});
    EXPECT_EQ(mApp->mViews.mKeyboardFocusView, recorder);

    // A press on no view: no view takes the press, and the focus is cleared.
    mHarness->mouseDown({1200, 40});
    EXPECT_EQ(mApp->mViews.mMouseDownView, nullptr);
    EXPECT_EQ(mApp->mViews.mKeyboardFocusView, nullptr);
    EXPECT_FALSE(recorder->mHasKeyboardFocus);
    mHarness->mouseUp({1200, 40});
}

TEST_F(InputRouting, MouseEventsReachTheViewsInWindowPoints) {
    glm::vec2 centre = mApp->mHelpButton->mFrame.getCenter();
    mHarness->mouseMove(glm::ivec2(centre));
    EXPECT_EQ(mApp->mViews.mRolloverView, mApp->mHelpButton);
    // The location is the window point itself, after truncation to whole pixels.
    EXPECT_EQ(mApp->mViews.mMouseLoc, glm::vec2(glm::ivec2(centre)));
    mHarness->mouseDown({300, 300});
    EXPECT_EQ(mApp->mViews.mMouseDownView, mApp->mGelView);
    mHarness->mouseUp({300, 300});
}

} // namespace
} // namespace velmor::test
