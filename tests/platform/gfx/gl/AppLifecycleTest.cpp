/*
 * Tests the App lifecycle under velmor::testing::AppHarness and runApp. LoggingApp appends one
 * line per slot to the shared gLog, recording what it could see of the window and context at that
 * moment. Each test compares the log with an expected sequence, using eventsOnly when per-frame
 * lines would get in the way. The harness drives frames, mouse, keys, focus, drops, minimising and
 * content scale, and the tests check timing, coordinates and modifier tracking. gLog is global, so
 * every test clears it first, and clears it again after launch when only later events matter.
 */
#include "DrawApp.h"

#include "platform/gfx/GlContext.h"
#include "platform/gfx/Texture.h"

#include <sstream>

using namespace velmor;
using namespace velmor::test;

namespace {

// Shared by every LoggingApp; nothing clears it except the tests themselves.
std::vector<std::string> gLog;

// Logs every slot with what it could see of the window and context.
class LoggingApp : public App {
public:
    // Records that no window exists yet while the constructor runs.
    LoggingApp() { gLog.push_back(std::string("construct window=") + (getWindow() ? "yes" : "no")); }
    ~LoggingApp() override {
        // The texture member is released after this body runs, which needs the context to still be
        // current.
        gLog.push_back(std::string("destroy context=") + (gl::detail::currentContext() ? "yes" : "no"));
    }
    void setup() override {
        gLog.push_back(std::string("setup context=") + (gl::detail::currentContext() ? "yes" : "no"));
        mTexture = gl::Texture2d::create(Surface8u(2, 2, true)); // released in the destructor
    }
    void update() override { gLog.push_back("update " + std::to_string(getElapsedFrames())); }
    void draw() override { gLog.push_back("draw"); }
    void resize() override {
        std::ostringstream s;
        // Logs both the window size in points and the GL viewport, which differ by the content
        // scale.
        s << "resize " << getWindowWidth() << "x" << getWindowHeight() << " viewport "
          << gl::state().viewport.size.x << "x" << gl::state().viewport.size.y;
        gLog.push_back(s.str());
    }
    void mouseDown(MouseEvent e) override { log("down", e); }
    void mouseUp(MouseEvent e) override { log("up", e); }
    void mouseMove(MouseEvent e) override { log("move", e); }
    void mouseDrag(MouseEvent e) override { log("drag", e); }
    void keyDown(KeyEvent e) override { logKey("keyDown", e); }
    void keyUp(KeyEvent e) override { logKey("keyUp", e); }
    void fileDrop(FileDropEvent e) override {
        std::ostringstream s;
        s << "drop " << e.getPos().x << "," << e.getPos().y;
        for (auto& f : e.getFiles())
            s << " " << f.string();
        gLog.push_back(s.str());
    }
    void cleanup() override { gLog.push_back("cleanup"); }

private:
    void log(const char* what, const MouseEvent& e) {
        std::ostringstream s;
        // Modifiers are printed in hex, so the expected strings in the tests are hex as well.
        s << what << " " << e.getX() << "," << e.getY() << " init=" << e.getInitiator()
          << " mods=" << std::hex << e.getModifiers();
        gLog.push_back(s.str());
    }
    void logKey(const char* what, const KeyEvent& e) {
        std::ostringstream s;
        s << what << " " << e.getCode() << " char=" << e.getCharUtf32() << " mods=" << std::hex
          << e.getModifiers();
        gLog.push_back(s.str());
    }
    gl::Texture2dRef mTexture;
};

// Frame lines are dropped when a test looks at input only.
std::vector<std::string> eventsOnly() {
    std::vector<std::string> out;
    for (auto& l : gLog)
        if (l.rfind("update", 0) != 0 && l != "draw")
            out.push_back(l);
    return out;
}

} // namespace

TEST(Launcher, RunsSlotsInOrderAndDestroysWithTheContextCurrent) {
    gLog.clear();
    {
        velmor::testing::AppHarness h;
        h.launch<LoggingApp>([](App::Settings* s) {
            EXPECT_EQ(s->window.size, glm::ivec2(640, 480));
            EXPECT_EQ(s->frameRate, 60);
            EXPECT_TRUE(s->window.resizable);
            EXPECT_TRUE(s->window.highDensity);
            gLog.push_back("prepareSettings");
        });
        h.runFrames(2);
        // At 60 frames per second two frames read as 2/60 seconds, so the harness clock advances
        // by whole frames, not wall time.
        EXPECT_DOUBLE_EQ(h.app().getElapsedSeconds(), 2.0 / 60);
        EXPECT_EQ(App::get(), &h.app());
    }
    // The app is reachable through App::get() only while the harness lives; leaving the block
    // clears it.
    EXPECT_EQ(App::get(), nullptr);
    // prepareSettings runs before construction and setup sees a current context. update counts
    // frames from 0, and cleanup comes before the destructor.
    std::vector<std::string> want = {
        "prepareSettings", "construct window=no", "setup context=yes", "update 0", "draw", "update 1", "draw",
        "cleanup",         "destroy context=yes"};
    EXPECT_EQ(gLog, want);
}

TEST(Launcher, SettingsCanAskToQuitBeforeAnythingIsMade) {
    gLog.clear();
    // setShouldQuit in the settings callback stops runApp before the app is built. The exit code
    // is 0 and the log stays empty.
    int code = runApp<LoggingApp>("quits", [](App::Settings* s) { s->setShouldQuit(); });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(gLog.empty());
}

TEST(Launcher, QuitEndsTheRealLoop) {
    struct QuitApp : App {
        int frames = 0;
        void update() override {
            if (++frames == 3)
                quit();
        }
    };
    // The window is hidden. The third update calls quit, and runApp must then return 0 instead of
    // looping on.
    EXPECT_EQ(runApp<QuitApp>("quit", [](App::Settings* s) { s->window.visible = false; }), 0);
}

// Without a display no window can be made. Run in a fresh process, where the window system
// has not been started yet.
TEST(LauncherDeathTest, AWindowThatCannotBeMadeEndsWithAMessageAndNonZero) {
    // The threadsafe style re-runs the test binary for the death test, so the window system starts
    // fresh under the unusable DISPLAY.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the child, the exit code is runApp's own only if the constructor ran without a window and
    // the destructor without a context, with no setup between them. Any other order exits with 99
    // and misses the expected code 1.
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":31999", 1);
            gLog.clear();
            int code = runApp<LoggingApp>("nowindow", [](App::Settings* s) { s->window.visible = false; });
            bool ordered = gLog == std::vector<std::string>({"construct window=no", "destroy context=no"});
            std::exit(ordered ? code : 99);
        },
        ::testing::ExitedWithCode(1), "nowindow: Cannot");
}

TEST(Harness, MouseInPointsAtScaleTwoWithDragSynthesised) {
    gLog.clear();
    // At scale 2 a 100x80 window has a 200x160 framebuffer, while mouse positions stay in points.
    velmor::testing::AppHarness h(2);
    h.launch<LoggingApp>([](App::Settings* s) { s->setWindowSize(100, 80); });
    EXPECT_EQ(h.app().getWindowSize(), glm::ivec2(100, 80));
    EXPECT_EQ(h.app().getWindowContentScale(), 2);
    EXPECT_EQ(h.app().getWindow()->getFramebufferSize(), glm::ivec2(200, 160));
    gLog.clear();
    h.mouseMove({10, 20});
    h.mouseDown({10, 20});
    h.mouseDown({11, 20}, kRightDown); // a second button while one is held: ignored
    h.mouseMove({-5, 30});             // drags keep coming outside the window
    h.mouseUp({-5, 30}, kRightDown);
    h.mouseUp({-5, 30});
    // The right-button press adds no second down. Because the left button is still held, the move
    // to 11,20 arrives as a drag. Releasing the right button adds nothing, and a single up follows
    // when the left button is let go.
    std::vector<std::string> want = {"move 10,20 init=0 mods=0", "down 10,20 init=1 mods=1",
                                     "drag 11,20 init=0 mods=1", "drag -5,30 init=0 mods=1",
                                     "up -5,30 init=1 mods=0"};
    EXPECT_EQ(eventsOnly(), want);
}

TEST(Harness, KeysCarryTrackedModifiers) {
    gLog.clear();
    velmor::testing::AppHarness h;
    h.launch<LoggingApp>();
    gLog.clear();
    h.tapKey('o', kCommandDown);
    h.keyDown(kKeyLAlt);
    h.keyUp(kKeyLAlt);
    h.tapKey('a', kShiftDown);
    // tapKey presses the modifier's own key first and releases it last, and every event in between
    // carries the modifier. Letters arrive as lower-case codes, 111 and 97. Only a key down
    // carries a character: 65 for 'a' under shift, 0 when the command modifier is held.
    std::vector<std::string> want = {"keyDown 306 char=0 mods=40", "keyDown 111 char=0 mods=40",
                                     "keyUp 111 char=0 mods=40",   "keyUp 306 char=0 mods=0",
                                     "keyDown 308 char=0 mods=10", "keyUp 308 char=0 mods=0",
                                     "keyDown 304 char=0 mods=8",  "keyDown 97 char=65 mods=8",
                                     "keyUp 97 char=0 mods=8",     "keyUp 304 char=0 mods=0"};
    EXPECT_EQ(eventsOnly(), want);
}

TEST(Harness, FocusLossReleasesHeldModifiers) {
    gLog.clear();
    velmor::testing::AppHarness h;
    h.launch<LoggingApp>();
    gLog.clear();
    h.keyDown(kKeyLCtrl);
    // Losing focus sends a key up for the held modifier, so the later explicit release has nothing
    // left to send and logs nothing.
    h.loseFocus();
    h.app().releaseModifierKeys(); // nothing left to release
    h.runFrames(1);
    std::vector<std::string> want = {"keyDown 306 char=0 mods=40", "keyUp 306 char=0 mods=0"};
    EXPECT_EQ(eventsOnly(), want);
}

TEST(Harness, DropTakesTheGivenPositionAndKeepsFileOrder) {
    gLog.clear();
    velmor::testing::AppHarness h(2);
    h.launch<LoggingApp>();
    gLog.clear();
    // The drop position is taken as given, in points, even at scale 2.
    h.dropFiles({30, 40}, {"/b.png", "/a.json"});
    ASSERT_FALSE(eventsOnly().empty());
    EXPECT_EQ(eventsOnly().back(), "drop 30,40 /b.png /a.json");
}

TEST(Harness, SetWindowSizeTakesEffectAtOnceAndResizesOnTheNextFrame) {
    gLog.clear();
    velmor::testing::AppHarness h;
    h.launch<LoggingApp>();
    h.app().setWindowSize(300, 200);
    // The new size shows at once, through the free function as well. The resize slot waits for the
    // next frame.
    EXPECT_EQ(getWindowSize(), glm::ivec2(300, 200));
    gLog.clear();
    h.runFrames(1);
    EXPECT_EQ(eventsOnly(), std::vector<std::string>({"resize 300x200 viewport 300x200"}));
    gLog.clear();
    // A scale change calls resize straight away, without a frame. The viewport doubles while the
    // point size stays the same.
    h.setContentScale(2);
    EXPECT_EQ(eventsOnly(), std::vector<std::string>({"resize 300x200 viewport 600x400"}));
    h.runFrames(1);
    EXPECT_EQ(h.readPixels().getSize(), glm::ivec2(600, 400));
}

TEST(Harness, NoDrawingWhileMinimised) {
    struct CountingApp : App {
        int updates = 0, draws = 0;
        void update() override { ++updates; }
        void draw() override { ++draws; }
    };
    velmor::testing::AppHarness h;
    auto& app = h.launch<CountingApp>();
    h.runFrames(2);
    h.setMinimized(true);
    h.runFrames(3);
    // Two normal frames plus three minimised ones give five updates but only the first two draws.
    EXPECT_EQ(app.updates, 5);
    EXPECT_EQ(app.draws, 2);
    h.setMinimized(false);
    h.runFrames(1);
    EXPECT_EQ(app.draws, 3);
}

TEST(Harness, ContentScaleIsAWholeNumber) {
    gLog.clear();
    // A scale of 1.6 becomes the whole number 2. A 50x40 window gets a 100x80 framebuffer, and the
    // mouse position 7,9 arrives unchanged.
    velmor::testing::AppHarness h(1.6f);
    h.launch<LoggingApp>([](App::Settings* s) { s->setWindowSize(50, 40); });
    EXPECT_EQ(getWindowContentScale(), 2);
    EXPECT_EQ(h.app().getWindow()->getFramebufferSize(), glm::ivec2(100, 80));
    gLog.clear();
    h.mouseMove({7, 9});
    EXPECT_EQ(eventsOnly(), std::vector<std::string>({"move 7,9 init=0 mods=0"}));
}
