#include "platform/desktop/FileDialogs.h"
#include "platform/desktop/testing/GtkDialogDriver.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace velmor;
using velmor::testing::DialogAnswer;
using velmor::testing::GtkDialogDriver;
namespace fs = boost::filesystem;

namespace {

class GtkPanels : public ::testing::Test {
protected:
    static constexpr const char* kName = "Velmor panels";

    void SetUp() override {
        // Keeps GTK from looking for a settings daemon the test machine does not run.
        setenv("GSETTINGS_BACKEND", "memory", 0);
        setProgramName(kName); // before GTK starts, as the application does
        if (!GtkDialogDriver::displayAvailable())
            GTEST_SKIP() << "no display";
        setFileDialogs(makeGtkFileDialogs());
        setModalDialogEndedHandler([this] { ++mModalEnded; });
    }
    void TearDown() override {
        setProgramName("");
        setFileDialogs(nullptr);
        setModalDialogEndedHandler(nullptr);
    }

    TempDir mDir;
    int mModalEnded = 0;
};

} // namespace

TEST_F(GtkPanels, OpenOffersJsonAndXmlAndReturnsTheChoice) {
    const fs::path file = mDir.makeFile("ladder.xml");
    GtkDialogDriver driver({DialogAnswer{true, file}});
    EXPECT_EQ(getOpenFilePath({"json", "xml"}), file);
    ASSERT_EQ(driver.getSeen().size(), 1u);
    EXPECT_EQ(driver.getSeen()[0].kind, "open");
    EXPECT_EQ(driver.getSeen()[0].filterName, "json, xml");
    EXPECT_EQ(mModalEnded, 1);
}

TEST_F(GtkPanels, CancelGivesNothing) {
    GtkDialogDriver driver({DialogAnswer{false, {}}});
    EXPECT_FALSE(getOpenFilePath({"json", "xml"}).has_value());
    EXPECT_EQ(mModalEnded, 1);
}

TEST_F(GtkPanels, SaveAppendsJsonToABareName) {
    GtkDialogDriver driver({DialogAnswer{true, mDir.path() / "my gel"}});
    EXPECT_EQ(getSaveFilePath({"json"}), mDir.path() / "my gel.json");
    ASSERT_EQ(driver.getSeen().size(), 1u); // nothing existed: no question
    EXPECT_EQ(driver.getSeen()[0].kind, "save");
    EXPECT_EQ(driver.getSeen()[0].filterName, "json");
}

TEST_F(GtkPanels, ReplacingAsksFirstAndRefusalReturnsToTheChooser) {
    mDir.makeFile("gel.json", "old");
    // The chooser completes "gel" to the existing "gel.json" by itself, so the full name is
    // typed here; a bare name meeting an existing file is covered by resolveSavePath's test.
    GtkDialogDriver driver({DialogAnswer{true, mDir.path() / "gel.json"}, DialogAnswer{false, {}},
                            DialogAnswer{true, mDir.path() / "gel.json"}, DialogAnswer{true, {}}});
    EXPECT_EQ(getSaveFilePath({"json"}), mDir.path() / "gel.json");
    const auto& seen = driver.getSeen();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].kind, "save");
    EXPECT_EQ(seen[1].kind, "question");
    EXPECT_EQ(seen[2].kind, "save");
    EXPECT_EQ(seen[2].currentName, "gel.json"); // shown again with the refused name
    EXPECT_EQ(seen[3].kind, "question");
    EXPECT_EQ(mModalEnded, 1);
}

TEST_F(GtkPanels, AMessageShowsItsTextsAndEndsLikeAPanel) {
    GtkDialogDriver driver({DialogAnswer{true, {}}});
    showMessage("The gel could not be saved.", "/tmp/a.json: Permission denied");
    ASSERT_EQ(driver.getSeen().size(), 1u);
    EXPECT_EQ(driver.getSeen()[0].kind, "message");
    EXPECT_EQ(driver.getSeen()[0].text, "The gel could not be saved.");
    EXPECT_EQ(driver.getSeen()[0].secondaryText, "/tmp/a.json: Permission denied");
    EXPECT_EQ(mModalEnded, 1);
}

// A file name need not be UTF-8; the message still shows, its stray bytes replaced.
TEST_F(GtkPanels, AMessageNamingAFileThatIsNotUtf8StillShowsIt) {
    GtkDialogDriver driver({DialogAnswer{true, {}}});
    showMessage("The sample could not be saved.", "/tmp/caf\xe9.json: Permission denied");
    ASSERT_EQ(driver.getSeen().size(), 1u);
    EXPECT_EQ(driver.getSeen()[0].secondaryText, "/tmp/caf\uFFFD.json: Permission denied");
}

// GTK carries the program's name, and a message is titled with it.
TEST_F(GtkPanels, GtkAndItsMessagesCarryTheProgramName) {
    EXPECT_EQ(GtkDialogDriver::programName(), kName);
    GtkDialogDriver driver({DialogAnswer{true, {}}});
    showMessage("The gel could not be saved.", "/tmp/a.json: Permission denied");
    ASSERT_EQ(driver.getSeen().size(), 1u);
    EXPECT_EQ(driver.getSeen()[0].title, kName);
}
