// A save, open or drop the user asked for that fails or is refused shows one message naming each
// file and why, besides the console lines; one that works shows none.
#include "AppFixture.h"

#include "model/Budget.h"
#include "model/Sample.h"
#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"
#include "tests/app/TestGif.h"
#include "tests/model/ModelText.h"

#include <cstring>

namespace velmor::test {
namespace {

using Message = FakeFileDialogs::Message;

class FileMessages : public LaunchedAppFixture {
protected:
    // Runs f with both console streams captured; returns what went to standard error.
    template <typename F> std::string captured(F f) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        f();
        std::string err = ::testing::internal::GetCapturedStderr();
        mOut = ::testing::internal::GetCapturedStdout();
        return err;
    }

    const std::vector<Message>& messages() const { return mDialogs->getMessages(); }

    std::string mOut;
};

// Root writes read-only files unless the save refuses them itself, which it does.
TEST_F(FileMessages, ASaveOntoAReadOnlyFileShowsOneMessageAndKeepsTheFile) {
    const fs::path gelFile = write("gel.json", "old gel");
    const fs::path sampleFile = write("sample.json", "old sample");
    fs::permissions(gelFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(sampleFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    mApp->mGelView->selectMicrotube(0);
    struct Case {
        const char* name;
        fs::path file;
        unsigned modifiers;
        const char* heading;
    };
    const Case cases[] = {
        {"Ctrl-S", gelFile, kCommandDown, "The gel could not be saved."},
        {"Ctrl-Alt-S", sampleFile, kCommandDown | kOptionDown, "The sample could not be saved."},
    };
    const std::string denied = std::strerror(EACCES);
    for (const Case& c : cases) {
        const size_t before = messages().size();
        mDialogs->pushAnswer(c.file);
        const std::string err = captured([&] { mHarness->tapKey('s', c.modifiers); });
        EXPECT_EQ(err, "Failed to save .json '" + quotePath(c.file) + "': " + denied + "\n") << c.name;
        ASSERT_EQ(messages().size(), before + 1) << c.name;
        EXPECT_EQ(messages().back().primary, c.heading) << c.name;
        EXPECT_EQ(messages().back().secondary, c.file.string() + ": " + denied) << c.name;
    }
    EXPECT_EQ(readFile(gelFile), "old gel");
    EXPECT_EQ(readFile(sampleFile), "old sample");

    // A save that works, a cancelled panel and a cancelled save show nothing.
    mDialogs->pushAnswer(mRoot / "fresh.json");
    mHarness->tapKey('s', kCommandDown);
    mHarness->tapKey('s', kCommandDown);
    mHarness->tapKey('o', kCommandDown);
    EXPECT_TRUE(fs::exists(mRoot / "fresh.json"));
    EXPECT_EQ(messages().size(), 2u);
    mHarness->runFrames(1);
    EXPECT_EQ(mApp->mModifierKeys, 0);
}

// Each kind of file an open refuses: the console line as before, and one message naming the file
// and the cause. The gel stays as it was.
TEST_F(FileMessages, AnOpenThatFailsShowsOneMessageNamingTheFileAndTheCause) {
    const int64_t room = Budget::kMaxFragments - Budget::tally(*mApp->mGelView->mGel).mFragments;
    const std::string frags =
        std::to_string(Budget::kMaxFragments + 1) + " fragments, more than " + std::to_string(Budget::kMaxFragments) + " in one gel";
    struct Case {
        const char* name;
        fs::path file;
        std::string line; // standard error for JSON, standard output for XML
        std::string cause;
    };
    const fs::path over = write("over.json", wrapSample(test::sampleJson(int(room + 1), 1)));
    const fs::path overXml = write("over.xml", test::sampleXml(int(room + 1), 0));
    const fs::path broken = write("broken.json", "{ \"Velmor\" : ");
    const fs::path untyped = write("untyped.json", "{ \"Sample\" : {} }");
    const fs::path empty = write("empty.json", R"({ "Velmor" : { "type" : "sample", "version" : "1.0" } })");
    const fs::path noSample = write("none.xml", "<Other/>");
    const fs::path missing = mRoot / "missing.json";
    const Case cases[] = {
        {"over the fragment budget", over, "Failed to load .json '" + quotePath(over) + "': " + frags, frags},
        {"XML over the fragment budget", overXml,
         "Failed to load .xml '" + quotePath(overXml) + "': " + frags, frags},
        {"malformed", broken, "Failed to load .json '" + quotePath(broken) + "'", "JSON parse error"},
        {"no header", untyped, "Unknown json file type ''", "not a sample or gel file"},
        {"no payload", empty, "", "holds no sample"},
        {"no sample element", noSample, "", "holds no sample"},
        {"missing", missing, "Failed to load .json '" + quotePath(missing) + "'", std::strerror(ENOENT)},
    };
    const auto gel = mApp->mGelView->mGel;
    const std::string saved = gel->toJson().serialize();
    for (const Case& c : cases) {
        const size_t before = messages().size();
        mDialogs->pushAnswer(c.file);
        const std::string err = captured([&] { mHarness->tapKey('o', kCommandDown); });
        const bool xml = c.file.extension() == ".xml";
        if (!c.line.empty()) {
            EXPECT_NE((xml ? mOut : err).find(c.line + "\n"), std::string::npos)
                << c.name << ": " << mOut << err;
        }
        ASSERT_EQ(messages().size(), before + 1) << c.name;
        EXPECT_EQ(messages().back().primary, "The file could not be opened.") << c.name;
        const std::string& details = messages().back().secondary;
        EXPECT_EQ(details.rfind(c.file.string() + ": ", 0), 0u) << c.name << ": " << details;
        EXPECT_NE(details.find(c.cause), std::string::npos) << c.name << ": " << details;
        EXPECT_EQ(details.find('\n'), std::string::npos) << c.name << ": " << details;
        EXPECT_EQ(mApp->mGelView->mGel, gel) << c.name;
        EXPECT_EQ(gel->toJson().serialize(), saved) << c.name;
    }
}

// A drop lists only the files that failed, each once, in one message; good files land.
TEST_F(FileMessages, ADropListsEachFileThatFailedInOneMessage) {
    const fs::path good =
        write("good.json", wrapSample(R"({ "name" : "Good", "Fragments" : [ { "Bases" : 900 } ] })"));
    const fs::path broken = write("broken.xml", "<Sample");
    const fs::path picture = write("bad.png", "not a png");
    const fs::path gif = write("ok.gif", solidGif(4, 4, {kGifRed}));
    const fs::path ignored = write("notes.txt", "hello");
    const glm::ivec2 where(glm::vec2(mApp->mGelView->mFrame.x1 + 1.5f * mApp->mGelView->mGel->mLaneWidth,
                                     mApp->mGelView->mFrame.getCenter().y));
    captured([&] { mHarness->dropFiles(where, {good, broken, picture, gif, ignored}); });
    ASSERT_TRUE(mApp->mGelView->getSample(1));
    EXPECT_EQ(mApp->mGelView->getSample(1)->mName, "Good");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].primary, "2 dropped files could not be opened.");
    const std::string& details = messages()[0].secondary;
    const size_t newline = details.find('\n');
    ASSERT_NE(newline, std::string::npos) << details;
    EXPECT_EQ(details.rfind(broken.string() + ": XML parse error", 0), 0u) << details;
    EXPECT_EQ(details.find(picture.string() + ": ", newline + 1), newline + 1) << details;
    EXPECT_EQ(details.find('\n', newline + 1), std::string::npos) << details;

    // One file that fails: the heading says so.
    captured([&] { mHarness->dropFiles(where, {broken}); });
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].primary, "A dropped file could not be opened.");

    // Files that all load show nothing.
    captured([&] { mHarness->dropFiles(where, {good}); });
    EXPECT_EQ(messages().size(), 2u);
}

// A drop of more files than a message can hold names the first ones and counts the rest.
TEST_F(FileMessages, AMessageListsAtMostTwentyFilesAndCountsTheRest) {
    std::vector<fs::path> files;
    for (int i = 0; i < 23; ++i)
        files.push_back(write("bad" + std::to_string(i) + ".json", "{"));
    captured([&] { mHarness->dropFiles({10, 10}, files); });
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].primary, "23 dropped files could not be opened.");
    const std::string& details = messages()[0].secondary;
    EXPECT_EQ(std::count(details.begin(), details.end(), '\n'), 20) << details;
    EXPECT_NE(details.find(files[19].string() + ": "), std::string::npos);
    EXPECT_EQ(details.find(files[20].string()), std::string::npos);
    EXPECT_EQ(details.substr(details.rfind('\n') + 1), "and 3 more");
}

} // namespace
} // namespace velmor::test
