#include "AppFixture.h"

#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"
#include "platform/desktop/testing/GtkDialogDriver.h"

#include <cstdlib>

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
        GtkDialogDriver driver({DialogAnswer{true, saves / "run"}});
        mHarness->tapKey('s', kCommandDown);
        ASSERT_EQ(driver.getSeen().size(), 1u);
        EXPECT_EQ(driver.getSeen()[0].kind, "save");
    }
    fs::path file = (saves / "run.json").string(); // the panel added the extension
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(readFile(file), mApp->wrapJsonToSaveInFile(mApp->mGelView->mGel->toJson(), "gel").serialize());

    auto shown = mApp->mGelView->mGel;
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
    EXPECT_EQ(mApp->mModifierKeys, 0);
}

} // namespace
} // namespace velmor::test
