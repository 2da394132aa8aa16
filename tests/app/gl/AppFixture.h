#pragma once

#include "app/VelmorApp.h"
#include "gel/GelView.h"
#include "model/Gel.h"
#include "model/GelSimTuning.h"
#include "platform/desktop/Assets.h"
#include "platform/desktop/FileDialogs.h"
#include "platform/gfx/testing/AppHarness.h"
#include "sample/MolecularSim.h"
#include "tests/app/ScopedSrcRoot.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <fstream>
#include <memory>
#include <optional>

namespace velmor::test {

namespace fs = boost::filesystem;

// The clock the watcher of a ClockedApp reads, in whole seconds; tests move it by hand.
inline std::time_t gClockNow = 1000;

// The application with its watcher on the test's clock, so reload cadence needs no sleeping.
class ClockedApp : public VelmorApp {
public:
    ClockedApp() {
        mFileWatch = FileWatch([] { return gClockNow; }, &FileWatch::statFile);
        mFileWatch.setInterval(1.f);
    }
};

// Launches the application on a private copy of the reloadable files (VELMORSRCROOT points
// beside it), so tests can rewrite the tuning files; interface images and the ladder come from
// the source tree's asset folder as in the program.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(mRoot / "src");
        fs::create_directories(mRoot / "assets");
        fs::path shipped = fs::path(VELMOR_SOURCE_DIR) / "assets";
        fs::copy(shipped / "tuning", mRoot / "assets" / "tuning", fs::copy_options::recursive);
        fs::copy(shipped / "shaders", mRoot / "assets" / "shaders", fs::copy_options::recursive);
        mSrcRoot.emplace((mRoot / "src").c_str());
        gClockNow = 1000;
        // The build tree has a folder "assets" of its own (the asset tests' binaries) nearer to
        // the test executable than the source tree's.
        setAssetDirectories({boost::filesystem::path(VELMOR_SOURCE_DIR) / "assets"});
        // An unanswered real panel would block the test.
        setFileDialogs(mDialogs);
    }

    void TearDown() override {
        mHarness.reset();
        setFileDialogs(nullptr);
        mSrcRoot.reset();
        // The tuning records are global: later tests start from the compiled-in values.
        GelSim::gTuning = GelSim::Tuning();
        MolecularSim::gTuning = MolecularSimTuning();
        resetAssetDirectories();
    }

    ClockedApp& launch(float contentScale = 1) {
        mHarness = std::make_unique<testing::AppHarness>(contentScale);
        return mHarness->launch<ClockedApp>([](App::Settings* s) { VelmorApp::prepareSettings(s); });
    }

    fs::path tuningPath(const std::string& name) const { return mRoot / "assets" / "tuning" / name; }

    std::shared_ptr<FakeFileDialogs> mDialogs = std::make_shared<FakeFileDialogs>();
    std::unique_ptr<testing::AppHarness> mHarness;
    TempDir mTemp;
    fs::path mRoot = mTemp.path();
    std::optional<ScopedSrcRoot> mSrcRoot;
};

// The application launched with one frame run, and files of the test's own written beside it.
class LaunchedAppFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        mApp = &launch();
        mHarness->runFrames(1);
    }

    fs::path write(const std::string& name, const std::string& text) {
        fs::path p = mRoot / name;
        std::ofstream(p.string(), std::ios::binary) << text;
        return p;
    }

    ClockedApp* mApp = nullptr;
};

} // namespace velmor::test
