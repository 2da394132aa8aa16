// The renderer's files through the watcher: broken and mended shaders, tuning reloads,
// registering again, and a released renderer left alone.
#include "GelRenderGlTest.h"

#include "gel/GelView.h"
#include "model/Gel.h"
#include "platform/core/FileWatch.h"
#include "platform/desktop/Assets.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <map>

using namespace velmor;
using namespace velmor::test;
namespace fs = std::filesystem;

namespace {

class GelRenderReload : public GlSuite {
protected:
    void SetUp() override {
        fs::create_directories(mFolder / "tuning");
        fs::copy(shippedAssets() / "shaders", mFolder / "shaders");
        fs::copy_file(shippedAssets() / "tuning" / "gel-render.json", mFolder / "tuning" / "gel-render.json");
        // File times come from this table, so a change is seen without waiting for the clock.
        mWatch = std::make_unique<FileWatch>([] { return std::time_t(1000); },
                                             [this](const fs::path& p) -> std::optional<FileStamp> {
                                                 if (!fs::exists(p))
                                                     return std::nullopt;
                                                 return FileStamp{.mModTimeNs = mTimes[p]};
                                             });
    }

    void write(const fs::path& relative, const std::string& text) {
        std::ofstream(mFolder / relative, std::ios::trunc) << text;
        ++mTimes[mFolder / relative];
    }

    std::unique_ptr<GelRender> makeWatched() {
        auto r = std::make_unique<GelRender>();
        r->setup({120, 100}, 1);
        r->registerFiles(*mWatch, mFolder);
        return r;
    }

    Surface8u renderSmile(GelRender& r) {
        Band b;
        b.mRect = Rectf(20, 40, 80, 50);
        b.mSmileHeight = 4;
        b.mSmileExp = 4;
        r.mBands = {b};
        r.render();
        return readTarget(r.mCompositeFbo);
    }

    TempDir mTemp;
    fs::path mFolder = mTemp.path().string();
    std::map<fs::path, std::time_t> mTimes;
    std::unique_ptr<FileWatch> mWatch;
};

} // namespace

TEST_F(GelRenderReload, BrokenShaderGivesNullAndRecoversWhenMended) {
    const std::string good = [&] {
        std::ifstream in(mFolder / "shaders" / "warp.frag");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    write("shaders/warp.frag", "#version 150\nthis is not glsl\n");
    ::testing::internal::CaptureStdout();
    auto r = makeWatched();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("FileWatch::loadShader: failed to load"), std::string::npos);
    EXPECT_FALSE(r->mWarpProg);
    EXPECT_TRUE(r->mBlur5Prog);
    Surface8u broken = renderSmile(*r);
    EXPECT_EQ(pixelAt(broken, 5, 95), ColorA(0, 1, 1, 1)); // the smile pass filled cyan

    write("shaders/warp.frag", good);
    r->mIsDirty = false;
    ::testing::internal::CaptureStdout();
    mWatch->scanFiles();
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(r->mWarpProg);
    EXPECT_TRUE(r->mIsDirty);
    Surface8u mended = renderSmile(*r);
    EXPECT_EQ(pixelAt(mended, 5, 95), ColorA(0, 0, 0, 1));
    EXPECT_EQ(pixelAt(mended, 50, 45), ColorA(1, 1, 1, 1));
}

TEST_F(GelRenderReload, TuningReloadMarksDirtyAndBadValueDoesNot) {
    ::testing::internal::CaptureStdout();
    auto r = makeWatched();
    r->mIsDirty = false;
    write("tuning/gel-render.json", R"({"H2ODistort": {"Faint": 0.25}})");
    mWatch->scanFiles();
    EXPECT_EQ(r->kTuning.mH2ODistortFaint, 0.25f);
    EXPECT_EQ(r->kTuning.mOvercookScaleX, 20);
    EXPECT_TRUE(r->mIsDirty);

    r->mIsDirty = false;
    write("tuning/gel-render.json",
          R"({"Overcook": {"Scale": {"x": 3, "y": "high"}}, "H2ODistort": {"Faint": 1}})");
    mWatch->scanFiles();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("loadJson, failed to load: "), std::string::npos);
    EXPECT_EQ(r->kTuning.mOvercookScaleX, 3);
    EXPECT_EQ(r->kTuning.mOvercookScaleY, 30);
    EXPECT_EQ(r->kTuning.mH2ODistortFaint, 0.25f);
    EXPECT_FALSE(r->mIsDirty);
}

TEST_F(GelRenderReload, SettingUpAgainKeepsProgramsAndTuning) {
    ::testing::internal::CaptureStdout();
    auto r = makeWatched();
    const gl::GlslProgRef blur5 = r->mBlur5Prog, warp = r->mWarpProg;
    r->mTuning.mOvercookScaleY = 99;
    r->setup({60, 50}, 2); // a resize: nothing is read or compiled again
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(r->mBlur5Prog, blur5);
    EXPECT_EQ(r->mWarpProg, warp);
    EXPECT_EQ(r->kTuning.mOvercookScaleY, 99);
    EXPECT_EQ(r->mCompositeFbo->getSize(), glm::ivec2(120, 100));
    EXPECT_TRUE(r->mIsDirty);
    // A file changed afterwards still reaches the resized renderer.
    write("tuning/gel-render.json", R"({"Overcook": {"Scale": {"y": 12}}})");
    mWatch->scanFiles();
    EXPECT_EQ(r->kTuning.mOvercookScaleY, 12);
}

TEST_F(GelRenderReload, GelViewRegistersEachRendererOnce) {
    setAssetDirectories({VELMOR_SOURCE_DIR "/assets"});
    ::testing::internal::CaptureStdout();
    auto gel = std::make_shared<Gel>();
    gel->setLayout(60, 50, 2, 5);
    auto view = std::make_shared<GelView>();
    view->setRenderFiles(mWatch.get(), mFolder);
    view->setup(gel);
    ASSERT_TRUE(view->mGelRender);
    const gl::GlslProgRef warp = view->mGelRender->mWarpProg;
    EXPECT_TRUE(warp);
    EXPECT_EQ(mWatch->getNumRegistrations(), 6u); // one vertex file, four fragment files, one tuning file
    // Another gel only resizes the renderer.
    auto other = std::make_shared<Gel>();
    other->setLayout(80, 60, 3, 5);
    view->setGel(other);
    EXPECT_EQ(view->mGelRender->mWarpProg, warp);
    EXPECT_EQ(view->mGelRender->mSize, glm::ivec2(80, 60));
    // A renderer switched on again is new and loads its files at once.
    view->enableGelRender(false);
    view->enableGelRender(true);
    ASSERT_TRUE(view->mGelRender);
    EXPECT_TRUE(view->mGelRender->mWarpProg);
    EXPECT_NE(view->mGelRender->mWarpProg, warp);
    mWatch->scanFiles();
    EXPECT_EQ(mWatch->getNumRegistrations(), 6u);
    ::testing::internal::GetCapturedStdout();
    view.reset();
    resetAssetDirectories();
}

TEST_F(GelRenderReload, ReleasedRendererIsNeverCalledBack) {
    ::testing::internal::CaptureStdout();
    auto r = makeWatched();
    const size_t registered = mWatch->getNumRegistrations();
    r.reset();
    write("shaders/blur5.frag", "#version 150\nbroken\n");
    write("tuning/gel-render.json", R"({"H2ODistort": {"Faint": 0.1}})");
    mWatch->scanFiles(); // would write into freed memory (caught by the sanitizer build)
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(registered, 6u);
    EXPECT_EQ(mWatch->getNumRegistrations(), 0u);
}

TEST_F(GelRenderReload, SharedVertexFileRebuildsOnlyThePairRegisteredLast) {
    ::testing::internal::CaptureStdout();
    auto r = makeWatched();
    const gl::GlslProgRef blur5 = r->mBlur5Prog, blur13 = r->mBlur13Prog, warp = r->mWarpProg;
    write("shaders/passthrough.vert", [&] {
        std::ifstream in(mFolder / "shaders" / "passthrough.vert");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    mWatch->scanFiles();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(r->mBlur5Prog, blur5);
    EXPECT_EQ(r->mBlur13Prog, blur13);
    ASSERT_TRUE(r->mWarpProg);
    EXPECT_NE(r->mWarpProg, warp);
}

TEST_F(GelRenderReload, MissingTuningFileKeepsTheDefaultsUntilItIsCreated) {
    fs::remove(mFolder / "tuning" / "gel-render.json");
    ::testing::internal::CaptureStdout();
    auto r = makeWatched();
    EXPECT_EQ(r->kTuning.mOvercookScaleX, 20);
    EXPECT_EQ(r->kTuning.mH2ODistortFaint, 0.5f);
    r->mIsDirty = false;
    mWatch->scanFiles();
    EXPECT_FALSE(r->mIsDirty);
    write("tuning/gel-render.json", R"({"overcook": {"scale": {"X": 7}}})");
    mWatch->scanFiles();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(r->kTuning.mOvercookScaleX, 7); // keys match in any case
    EXPECT_EQ(r->kTuning.mOvercookScaleY, 30);
    EXPECT_TRUE(r->mIsDirty);
}
