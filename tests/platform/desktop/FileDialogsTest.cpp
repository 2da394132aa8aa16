/*
 * Tests the file dialog front end and save path rules. A fixture installs FakeFileDialogs, which
 * answers from a queue and records each request, plus a handler counting ended modal dialogs; both
 * are removed afterwards. resolveSavePath is driven by chooser and confirm callbacks, so no real
 * dialog opens.
 */
#include "platform/desktop/FileDialogs.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace velmor;
namespace fs = boost::filesystem;

namespace {

class Dialogs : public testing::Test {
protected:
    Dialogs() {
        setFileDialogs(mFake);
        setModalDialogEndedHandler([this] { ++mModalEnded; });
    }
    ~Dialogs() override {
        setFileDialogs(nullptr);
        setModalDialogEndedHandler(nullptr);
    }

    std::shared_ptr<FakeFileDialogs> mFake = std::make_shared<FakeFileDialogs>();
    int mModalEnded = 0;
};

} // namespace

// Answers are used in queue order and an empty queue acts as a cancel. Each request records
// whether it was a save and its extension list.
TEST_F(Dialogs, FakeAnswersInOrderThenCancels) {
    mFake->pushAnswer(fs::path("/tmp/a.json"));
    mFake->pushAnswer(std::nullopt);
    EXPECT_EQ(getOpenFilePath({"json", "xml"}), fs::path("/tmp/a.json"));
    EXPECT_FALSE(getSaveFilePath({"json"}).has_value());
    EXPECT_FALSE(getOpenFilePath({"json", "xml"}).has_value()); // queue empty: cancel
    ASSERT_EQ(mFake->getRequests().size(), 3u);
    EXPECT_FALSE(mFake->getRequests()[0].save);
    EXPECT_EQ(mFake->getRequests()[0].extensions, (std::vector<std::string>{"json", "xml"}));
    EXPECT_TRUE(mFake->getRequests()[1].save);
    EXPECT_EQ(mFake->getRequests()[1].extensions, std::vector<std::string>{"json"});
}

// The handler runs after each dialog, cancelled ones included.
TEST_F(Dialogs, EveryPanelEndsWithTheModalHandler) {
    mFake->pushAnswer(fs::path("/tmp/b.xml"));
    getOpenFilePath({"json", "xml"});
    EXPECT_EQ(mModalEnded, 1);
    getSaveFilePath({"json"}); // cancelled
    EXPECT_EQ(mModalEnded, 2);
}

TEST(SavePath, DefaultExtension) {
    struct Case {
        const char* chosen;
        const char* expected;
    };
    for (const Case& c :
         {Case{"/home/u/gel", "/home/u/gel.json"}, Case{"/home/u/gel.json", "/home/u/gel.json"},
          Case{"/home/u/gel.txt", "/home/u/gel.txt"}, Case{"/home/u.d/gel", "/home/u.d/gel.json"},
          Case{"/home/u/my gel", "/home/u/my gel.json"}}) {
        // The extension is added only when the file name has none. A dot in a folder name ("u.d")
        // does not count, and an existing ".txt" is kept.
        EXPECT_EQ(withDefaultExtension(c.chosen, "json"), fs::path(c.expected)) << c.chosen;
    }
}

TEST(SavePath, ReplacingNeedsConsentForTheFinalName) {
    TempDir dir;
    dir.makeFile("gel.json");
    std::vector<fs::path> asked;
    std::vector<bool> hadPrevious;
    std::vector<std::optional<fs::path>> answers{dir.path() / "gel", dir.path() / "other"};
    size_t next = 0;
    // The chooser receives the previous choice, or null on the first call.
    auto choose = [&](const fs::path* previous) {
        hadPrevious.push_back(previous != nullptr);
        return answers.at(next++);
    };
    // "gel" becomes "gel.json", which exists: refused, so the chooser comes back.
    auto refuse = [&](const fs::path& p) {
        asked.push_back(p);
        return false;
    };
    // "gel" becomes "gel.json", which exists, so the confirm callback is asked and refuses. The
    // chooser then runs again; "other.json" does not exist and is returned without asking.
    EXPECT_EQ(resolveSavePath(choose, refuse, "json"), dir.path() / "other.json");
    EXPECT_EQ(asked, std::vector<fs::path>{dir.path() / "gel.json"});
    EXPECT_EQ(hadPrevious, (std::vector<bool>{false, true}));

    // Same chooser answers again; this time the first replacement is accepted, after exactly one
    // question.
    next = 0;
    asked.clear();
    auto accept = [&](const fs::path& p) {
        asked.push_back(p);
        return true;
    };
    EXPECT_EQ(resolveSavePath(choose, accept, "json"), dir.path() / "gel.json");
    EXPECT_EQ(asked.size(), 1u);
}

TEST(SavePath, CancelStopsWithoutAsking) {
    int asked = 0;
    auto cancel = [](const fs::path*) { return std::optional<fs::path>(); };
    // A cancelled choice returns no path without calling the confirm callback.
    EXPECT_FALSE(resolveSavePath(
                     cancel, [&](const fs::path&) { return ++asked > 0; }, "json")
                     .has_value());
    EXPECT_EQ(asked, 0);
}
