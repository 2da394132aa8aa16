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
#include "tests/gel/GelRenderAccess.h"

using namespace velmor;
using namespace velmor::test;
namespace fs = boost::filesystem;

namespace {

class GelRenderReload : public GlSuite {
protected:
    // Copies the shipped shaders and the tuning file into a private temporary folder, so the tests
    // can rewrite them without touching the shipped assets.
    void SetUp() override {
        fs::create_directories(mFolder / "tuning");
        fs::copy(shippedAssets() / "shaders", mFolder / "shaders");
        fs::copy_file(shippedAssets() / "tuning" / "gel-render.json", mFolder / "tuning" / "gel-render.json");
        // File times come from this table, so a change is seen without waiting for the clock.
        mWatch = std::make_unique<FileWatch>([] { return std::time_t(1000); },
                                             [this](const fs::path& p) -> std::optional<FileStamp> {
                                                 // A path that is gone gives no stamp, which the
                                                 // missing-tuning test relies on.
                                                 if (!fs::exists(p))
                                                     return std::nullopt;
                                                 // A path never written through write() gets time 0,
                                                 // because std::map::operator[] inserts a zero value.
                                                 return FileStamp{.mModTimeNs = mTimes[p]};
                                             });
    }

    // The stream is a temporary, so it is closed and flushed before the stamp moves on. A first
    // write moves a file from 0 to 1, which differs from the stamp taken when the file was
    // registered.
    void write(const fs::path& relative, const std::string& text) {
        std::ofstream((mFolder / relative).string(), std::ios::trunc) << text;
        ++mTimes[mFolder / relative];
    }

    // registerFiles reads the files at once: the tests inspect the programs right after this
    // returns, before any scan.
    std::unique_ptr<GelRender> makeWatched() {
        auto r = std::make_unique<GelRender>();
        r->setup({120, 100}, 1);
        r->registerFiles(*mWatch, mFolder);
        return r;
    }

    // Replaces the renderer's bands with one band, (20, 40) to (80, 50) with smile height and
    // exponent 4, renders it, and reads back the composite.
    Surface8u renderSmile(GelRender& r) {
        Band b;
        b.mRect = Rectf(20, 40, 80, 50);
        b.mSmileHeight = 4;
        b.mSmileExp = 4;
        GelRenderAccess::bands(r) = {b};
        r.render();
        return readTarget(r.getComposite());
    }

    // mTemp must stay declared before mFolder, because members are initialised in declaration
    // order and mFolder reads mTemp.path().
    TempDir mTemp;
    fs::path mFolder = mTemp.path();
    std::map<fs::path, std::time_t> mTimes;
    // Built in SetUp rather than here, since its stamp lambda captures this.
    std::unique_ptr<FileWatch> mWatch;
};

} // namespace

// The good source is read before it is overwritten, so it can be written back later.
TEST_F(GelRenderReload, BrokenShaderGivesNullAndRecoversWhenMended) {
    const std::string good = [&] {
        std::ifstream in((mFolder / "shaders" / "warp.frag").string());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Broken before the renderer exists, so the very first load fails.
    write("shaders/warp.frag", "#version 150\nthis is not glsl\n");
    ::testing::internal::CaptureStdout();
    auto r = makeWatched();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("FileWatch::loadShader: failed to load"), std::string::npos);
    EXPECT_FALSE(GelRenderAccess::warp(*r));
    EXPECT_TRUE(GelRenderAccess::blur5(*r));
    Surface8u broken = renderSmile(*r);
    EXPECT_EQ(pixelAt(broken, 5, 95), ColorA(0, 1, 1, 1)); // the smile pass filled cyan

    write("shaders/warp.frag", good);
    // Cleared so that the isDirty check after the scan shows the reload itself set it.
    GelRenderAccess::setDirty(*r, false);
    ::testing::internal::CaptureStdout();
    mWatch->scanFiles();
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(GelRenderAccess::warp(*r));
    EXPECT_TRUE(r->isDirty());
    Surface8u mended = renderSmile(*r);
    EXPECT_EQ(pixelAt(mended, 5, 95), ColorA(0, 0, 0, 1));
    EXPECT_EQ(pixelAt(mended, 50, 45), ColorA(1, 1, 1, 1));
}

TEST_F(GelRenderReload, TuningReloadMarksDirtyAndBadValueDoesNot) {
    ::testing::internal::CaptureStdout();
    auto r = makeWatched();
    GelRenderAccess::setDirty(*r, false);
    // Only Faint is given, so ScaleX keeps its 20.
    write("tuning/gel-render.json", R"({"H2ODistort": {"Faint": 0.25}})");
    mWatch->scanFiles();
    EXPECT_EQ(r->getTuning().mH2ODistortFaint, 0.25f);
    EXPECT_EQ(r->getTuning().mOvercookScaleX, 20);
    EXPECT_TRUE(r->isDirty());

    GelRenderAccess::setDirty(*r, false);
    // Y is a string, so the load logs a failure. Per the checks below, X still takes 3, Y keeps
    // 30, Faint keeps 0.25 rather than 1, and the renderer is not marked dirty.
    write("tuning/gel-render.json",
          R"({"Overcook": {"Scale": {"x": 3, "y": "high"}}, "H2ODistort": {"Faint": 1}})");
    mWatch->scanFiles();
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("loadJson, failed to load: "), std::string::npos);
    EXPECT_EQ(r->getTuning().mOvercookScaleX, 3);
    EXPECT_EQ(r->getTuning().mOvercookScaleY, 30);
    EXPECT_EQ(r->getTuning().mH2ODistortFaint, 0.25f);
    EXPECT_FALSE(r->isDirty());
}

TEST_F(GelRenderReload, SettingUpAgainKeepsProgramsAndTuning) {
    ::testing::internal::CaptureStdout();
    auto r = makeWatched();
    const gl::GlslProgRef blur5 = GelRenderAccess::blur5(*r), warp = GelRenderAccess::warp(*r);
    GelRenderAccess::tuning(*r).mOvercookScaleY = 99;
    r->setup({60, 50}, 2); // a resize: nothing is read or compiled again
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(GelRenderAccess::blur5(*r), blur5);
    EXPECT_EQ(GelRenderAccess::warp(*r), warp);
    EXPECT_EQ(r->getTuning().mOvercookScaleY, 99);
    // The composite keeps its 120 by 100 size after the second setup.
    EXPECT_EQ(r->getComposite()->getSize(), glm::ivec2(120, 100));
    EXPECT_TRUE(r->isDirty());
    // A file changed afterwards still reaches the resized renderer.
    write("tuning/gel-render.json", R"({"Overcook": {"Scale": {"y": 12}}})");
    mWatch->scanFiles();
    EXPECT_EQ(r->getTuning().mOvercookScaleY, 12);
}

TEST_F(GelRenderReload, GelViewRegistersEachRendererOnce) {
    // Points the assets at the source tree, and is undone by resetAssetDirectories at the end.
    setAssetDirectories({VELMOR_SOURCE_DIR "/assets"});
    ::testing::internal::CaptureStdout();
    auto gel = std::make_shared<Gel>();
    gel->setLayout(60, 50, 2, 5);
    auto view = std::make_shared<GelView>();
    view->setRenderFiles(mWatch.get(), mFolder);
    view->setup(gel);
    ASSERT_TRUE(view->mGelRender);
    const gl::GlslProgRef warp = GelRenderAccess::warp(*view->mGelRender);
    EXPECT_TRUE(warp);
    EXPECT_EQ(mWatch->getNumRegistrations(), 6u); // one vertex file, four fragment files, one tuning file
    // Another gel only resizes the renderer.
    auto other = std::make_shared<Gel>();
    other->setLayout(80, 60, 3, 5);
    // setGel with a new layout resizes the same renderer, so warp keeps its program.
    view->setGel(other);
    EXPECT_EQ(GelRenderAccess::warp(*view->mGelRender), warp);
    EXPECT_EQ(view->mGelRender->getSize(), glm::ivec2(80, 60));
    // A renderer switched on again is new and loads its files at once.
    view->enableGelRender(false);
    view->enableGelRender(true);
    ASSERT_TRUE(view->mGelRender);
    EXPECT_TRUE(GelRenderAccess::warp(*view->mGelRender));
    EXPECT_NE(GelRenderAccess::warp(*view->mGelRender), warp);
    mWatch->scanFiles();
    // Still six after the re-enable: the released renderer's registrations are gone and only the
    // new renderer's six remain.
    EXPECT_EQ(mWatch->getNumRegistrations(), 6u);
    ::testing::internal::GetCapturedStdout();
    // The view is released before the asset directories are reset.
    view.reset();
    resetAssetDirectories();
}

TEST_F(GelRenderReload, ReleasedRendererIsNeverCalledBack) {
    ::testing::internal::CaptureStdout();
    auto r = makeWatched();
    const size_t registered = mWatch->getNumRegistrations();
    // Dropping the renderer must remove all six of its registrations before the next scan.
    r.reset();
    write("shaders/blur5.frag", "#version 150\nbroken\n");
    write("tuning/gel-render.json", R"({"H2ODistort": {"Faint": 0.1}})");
    mWatch->scanFiles(); // would write into freed memory (caught by the sanitizer build)
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(registered, 6u);
    EXPECT_EQ(mWatch->getNumRegistrations(), 0u);
}

// Many programs share passthrough.vert, but a change to it rebuilds only warp. blur5 and blur13
// keep the programs they had.
TEST_F(GelRenderReload, SharedVertexFileRebuildsOnlyThePairRegisteredLast) {
    ::testing::internal::CaptureStdout();
    auto r = makeWatched();
    const gl::GlslProgRef blur5 = GelRenderAccess::blur5(*r), blur13 = GelRenderAccess::blur13(*r), warp = GelRenderAccess::warp(*r);
    // The lambda runs before write opens the file with trunc, so the same text is written back and
    // only the stamp changes.
    write("shaders/passthrough.vert", [&] {
        std::ifstream in((mFolder / "shaders" / "passthrough.vert").string());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    mWatch->scanFiles();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(GelRenderAccess::blur5(*r), blur5);
    EXPECT_EQ(GelRenderAccess::blur13(*r), blur13);
    ASSERT_TRUE(GelRenderAccess::warp(*r));
    EXPECT_NE(GelRenderAccess::warp(*r), warp);
}

TEST_F(GelRenderReload, MissingTuningFileKeepsTheDefaultsUntilItIsCreated) {
    // With the file gone before registration, the renderer starts from its defaults: ScaleX 20 and
    // Faint 0.5.
    fs::remove(mFolder / "tuning" / "gel-render.json");
    ::testing::internal::CaptureStdout();
    auto r = makeWatched();
    EXPECT_EQ(r->getTuning().mOvercookScaleX, 20);
    EXPECT_EQ(r->getTuning().mH2ODistortFaint, 0.5f);
    GelRenderAccess::setDirty(*r, false);
    // A file that is still missing gives no change, so dirty stays false.
    mWatch->scanFiles();
    EXPECT_FALSE(r->isDirty());
    // Creating the file gives it a stamp where there was none, so the next scan loads it. The keys
    // are lower case here, and Y keeps its 30.
    write("tuning/gel-render.json", R"({"overcook": {"scale": {"X": 7}}})");
    mWatch->scanFiles();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(r->getTuning().mOvercookScaleX, 7); // keys match in any case
    EXPECT_EQ(r->getTuning().mOvercookScaleY, 30);
    EXPECT_TRUE(r->isDirty());
}
