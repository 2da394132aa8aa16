/*
 * Runs the app's save and open through the real GTK file panels. A driver answers each panel as it
 * appears and records its kind, title, text and filter. SetUp forces an in-memory GSettings
 * backend, skips when no display is available, installs GTK-backed file dialogs and launches the
 * app. Each test queues answers, sends Ctrl-S, Ctrl-O or a file drop, and then checks the files
 * written, stderr and the panels seen. A failure message panel appears only after later frames.
 */
#include "AppFixture.h"

#include "model/Budget.h"
#include "model/Sample.h"
#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"
#include "platform/desktop/testing/GtkDialogDriver.h"
#include "tests/model/ModelText.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace velmor::test {
namespace {

using velmor::testing::DialogAnswer;
using velmor::testing::GtkDialogDriver;

// The application's save and open through the real GTK panels, answered from inside them.
class RealPanels : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // Keeps GTK from looking for a settings daemon the test machine does not run.
        setenv("GSETTINGS_BACKEND", "memory", 0);
        if (!GtkDialogDriver::displayAvailable())
            GTEST_SKIP() << "no display";
        // Installed before launch, so the app that is launched uses the GTK dialogs.
        setFileDialogs(makeGtkFileDialogs());
        mApp = &launch();
        mHarness->runFrames(1);
    }

    ClockedApp* mApp = nullptr;
};

TEST_F(RealPanels, AGelSavedAndOpenedAgain) {
    boost::filesystem::path saves = mTemp.makeDir("saves");
    mApp->mGelView->mGel->mVoltage = 77;
    {
        // The driver lives only for this block. Its answer names the save path without an
        // extension.
        GtkDialogDriver driver({DialogAnswer{true, saves / "run"}});
        mHarness->tapKey('s', kCommandDown);
        ASSERT_EQ(driver.getSeen().size(), 1u);
        EXPECT_EQ(driver.getSeen()[0].kind, "save");
    }
    fs::path file = saves / "run.json"; // the panel added the extension
    ASSERT_TRUE(fs::exists(file));
    // The file must match the app's own wrapping of the gel's JSON as a gel file.
    EXPECT_EQ(readFile(file), mApp->wrapJsonToSaveInFile(mApp->mGelView->mGel->toJson(), "gel").serialize());

    auto shown = mApp->mGelView->mGel;
    // Changed in memory only, so reading 77 back after the open proves that the file was loaded.
    shown->mVoltage = 5;
    {
        GtkDialogDriver driver({DialogAnswer{true, saves / "run.json"}});
        mHarness->tapKey('o', kCommandDown);
        ASSERT_EQ(driver.getSeen().size(), 1u);
        EXPECT_EQ(driver.getSeen()[0].kind, "open");
        EXPECT_EQ(driver.getSeen()[0].filterName, "json, xml");
    }
    ASSERT_NE(mApp->mGelView->mGel, shown);
    EXPECT_EQ(mApp->mGelView->mGel->mVoltage, 77.f);
    mHarness->runFrames(1);
    // Ctrl went down before a panel took over; the mask must still read zero once the frame has
    // run.
    EXPECT_EQ(mApp->mModifierKeys, 0);
}

// Root may write a read-only file; the save refuses it all the same, and says so in a message
// titled with the program's name, once the panels are gone and the window has drawn itself.
TEST_F(RealPanels, ASaveOntoAReadOnlyFileEndsInAMessage) {
    const fs::path file = mTemp.makeFile("kept.json", "old");
    // Removes every write bit; owner, group and others keep read only.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        // Three answers: the path, yes to the replace question, and one for the message panel that
        // follows.
        GtkDialogDriver driver({DialogAnswer{true, file}, DialogAnswer{true, {}}, DialogAnswer{true, {}}});
        ::testing::internal::CaptureStderr();
        mHarness->tapKey('s', kCommandDown);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "Failed to save .json '" + quotePath(file) + "': " + std::strerror(EACCES) + "\n");
        const auto& seen = driver.getSeen();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].kind, "save");
        EXPECT_EQ(seen[1].kind, "question"); // replace it?
        // One frame later there is still no message; it appears on the second frame.
        mHarness->runFrames(1);
        EXPECT_EQ(seen.size(), 2u);
        mHarness->runFrames(1);
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[2].kind, "message");
        EXPECT_EQ(seen[2].title, "Velmor");
        EXPECT_EQ(seen[2].text, "The gel could not be saved.");
        EXPECT_EQ(seen[2].secondaryText, file.string() + ": " + std::strerror(EACCES));
    }
    // The file keeps its old text.
    EXPECT_EQ(readFile(file), "old");
    mHarness->runFrames(1);
    EXPECT_EQ(mApp->mModifierKeys, 0);
}

// The budget's line, and no message (one would be dismissed and seen here).
TEST_F(RealPanels, AnOpenPastABudgetEndsInItsLineAlone) {
    // Fragments still allowed under the budget. A sample with room + 1 fragments takes the gel one
    // past the maximum, as the expected error line shows.
    const int64_t room = Budget::kMaxFragments - Budget::tally(*mApp->mGelView->mGel).mFragments;
    const fs::path file =
        mTemp.makeFile("big.json", R"({ "Velmor" : { "type" : "sample", "version" : "1.0" }, "Sample" : )" +
                                       test::sampleJson(int(room + 1), 1) + "}");
    // Serialised before the open, to show that the refused load left the gel unchanged.
    const std::string saved = mApp->mGelView->mGel->toJson().serialize();
    // The second answer would meet a message panel, which must never appear.
    GtkDialogDriver driver({DialogAnswer{true, file}, DialogAnswer{true, {}}});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    mHarness->tapKey('o', kCommandDown);
    mHarness->runFrames(2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "Failed to load .json '" + quotePath(file) +
                       "': " + std::to_string(Budget::kMaxFragments + 1) + " fragments, more than " +
                       std::to_string(Budget::kMaxFragments) + " in one gel\n");
    const auto& seen = driver.getSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, "open");
    EXPECT_EQ(mApp->mGelView->mGel->toJson().serialize(), saved);
}

TEST_F(RealPanels, ADropOntoAFullGelShowsNoDialog) {
    // An empty sample in every lane after the ladder leaves no lane for a drop.
    for (int lane = 1; lane < mApp->mGelView->mGel->mNumLanes; ++lane)
        mApp->mGelView->setSample(lane, std::make_shared<Sample>());
    const std::string sample = R"({ "Velmor" : { "type" : "sample", "version" : "1.0" }, "Sample" : {} })";
    const fs::path a = mTemp.makeFile("a.json", sample);
    const fs::path b = mTemp.makeFile("b.json", sample);
    // An answer is queued for any panel that might appear; none may be seen.
    GtkDialogDriver driver({DialogAnswer{true, {}}});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    mHarness->dropFiles({300, 300}, {a, b});
    mHarness->runFrames(2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(driver.getSeen().empty());
}

} // namespace
} // namespace velmor::test
