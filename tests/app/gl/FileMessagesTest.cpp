// A save the user asked for that fails or is refused shows one message naming the file and why,
// besides its console line, once the window has drawn itself again; one that works shows none.
// An open or a drop that fails or is refused prints its loader's line and shows no message.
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

    // The lines of text other than the save-file header's, which loads print as they go.
    static std::string failureLines(const std::string& text) {
        std::string kept;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            end = end == std::string::npos ? text.size() : end + 1;
            const std::string line = text.substr(start, end - start);
            if (line.rfind("Verified json save file", 0) != 0)
                kept += line;
            start = end;
        }
        return kept;
    }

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
        // Not over the panel that has just closed: the window draws itself first.
        EXPECT_EQ(messages().size(), before) << c.name;
        mHarness->runFrames(1);
        EXPECT_EQ(messages().size(), before) << c.name;
        mHarness->runFrames(1);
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
    mHarness->runFrames(3);
    EXPECT_TRUE(fs::exists(mRoot / "fresh.json"));
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(mApp->mModifierKeys, 0);
}

// Each kind of file an open refuses prints its loader's line, a file refused by a budget the
// budget after it, and shows no message. The gel stays as it was.
TEST_F(FileMessages, AnOpenThatFailsPrintsTheLoadersLineAndShowsNoMessage) {
    const int64_t room = Budget::kMaxFragments - Budget::tally(*mApp->mGelView->mGel).mFragments;
    const std::string frags = std::to_string(Budget::kMaxFragments + 1) + " fragments, more than " +
                              std::to_string(Budget::kMaxFragments) + " in one gel";
    struct Case {
        const char* name;
        fs::path file;
        std::string line; // standard error for JSON, standard output for XML; none when empty
    };
    const fs::path over = write("over.json", wrapSample(test::sampleJson(int(room + 1), 1)));
    const fs::path overXml = write("over.xml", test::sampleXml(int(room + 1), 0));
    const fs::path broken = write("broken.json", "{ \"Velmor\" : ");
    const fs::path untyped = write("untyped.json", "{ \"Sample\" : {} }");
    const fs::path empty = write("empty.json", R"({ "Velmor" : { "type" : "sample", "version" : "1.0" } })");
    const fs::path noGel = write("nogel.json", R"({ "Velmor" : { "type" : "gel", "version" : "1.0" } })");
    const fs::path noSample = write("none.xml", "<Other/>");
    const fs::path brokenXml = write("broken.xml", "<Sample");
    const fs::path missing = mRoot / "missing.json";
    const Case cases[] = {
        {"over the fragment budget", over, "Failed to load .json '" + quotePath(over) + "': " + frags},
        {"XML over the fragment budget", overXml,
         "Failed to load .xml '" + quotePath(overXml) + "': " + frags},
        {"malformed", broken, "Failed to load .json '" + quotePath(broken) + "'"},
        {"malformed XML", brokenXml, "Failed to load .xml '" + quotePath(brokenXml) + "'"},
        {"no header", untyped, "Unknown json file type ''"},
        {"no sample payload", empty, ""},
        {"no gel payload", noGel, ""},
        {"no sample element", noSample, ""},
        {"missing", missing, "Failed to load .json '" + quotePath(missing) + "'"},
    };
    const auto gel = mApp->mGelView->mGel;
    const std::string saved = gel->toJson().serialize();
    for (const Case& c : cases) {
        mDialogs->pushAnswer(c.file);
        const std::string err = captured([&] {
            mHarness->tapKey('o', kCommandDown);
            mHarness->runFrames(2);
        });
        const bool xml = c.file.extension() == ".xml";
        const std::string line = c.line.empty() ? "" : c.line + "\n";
        EXPECT_EQ(failureLines(xml ? mOut : err), line) << c.name;
        EXPECT_EQ(failureLines(xml ? err : mOut), "") << c.name;
        EXPECT_TRUE(messages().empty()) << c.name;
        EXPECT_EQ(mApp->mGelView->mGel, gel) << c.name;
        EXPECT_EQ(gel->toJson().serialize(), saved) << c.name;
    }
}

// A drop prints a line for each file that failed and shows no message; good files land.
TEST_F(FileMessages, ADropPrintsALinePerFileThatFailedAndShowsNoMessage) {
    const fs::path good =
        write("good.json", wrapSample(R"({ "name" : "Good", "Fragments" : [ { "Bases" : 900 } ] })"));
    const fs::path broken = write("broken.xml", "<Sample");
    const fs::path picture = write("bad.png", "not a png");
    const fs::path gif = write("ok.gif", solidGif(4, 4, {kGifRed}));
    const fs::path ignored = write("notes.txt", "hello");
    const glm::ivec2 where(glm::vec2(mApp->mGelView->mFrame.x1 + 1.5f * mApp->mGelView->mGel->mLaneWidth,
                                     mApp->mGelView->mFrame.getCenter().y));
    const std::string err = captured([&] {
        mHarness->dropFiles(where, {good, broken, picture, gif, ignored});
        mHarness->runFrames(2);
    });
    ASSERT_TRUE(mApp->mGelView->getSample(1));
    EXPECT_EQ(mApp->mGelView->getSample(1)->mName, "Good");
    EXPECT_EQ(failureLines(mOut), "Failed to load .xml '" + quotePath(broken) + "'\n" +
                                      "Failed to load image '" + quotePath(picture) + "'\n");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(messages().empty());
}

} // namespace
} // namespace velmor::test
