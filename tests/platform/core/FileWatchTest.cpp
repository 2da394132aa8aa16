/*
 * Tests FileWatch, which keeps one registration per path with a callback and a weakly held owner,
 * takes each path's stamp (modification time in nanoseconds and size) when it loads it, and calls
 * back again whenever a scan finds a stamp that differs from the stored one. Most tests inject a
 * hand-set clock and stamp function through FakeDisk, so scans happen without waiting.
 * FileWatchDiskTest and its subclasses use real files. update() scans only once the interval has
 * passed, while scanFiles() scans at once. loadJson and loadShader build on load, and their
 * progress and failure reports on stdout are captured and checked line by line.
 */
#include "platform/core/FileWatch.h"

#include "platform/core/Exception.h"
#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <fstream>

#include <algorithm>
#include <map>
#include <set>

namespace velmor {
namespace {

namespace fs = std::filesystem;
using Path = FileWatch::Path;

// A clock and a file system the test sets by hand, so nothing ever sleeps.
struct FakeDisk {
    // The injected clock; tests advance it by hand.
    std::time_t now = 1000;
    std::map<Path, std::time_t> times; // whole seconds; a path is there when it has a time
    // Reached through operator[], so a path without an entry gets 0 nanoseconds and 0 bytes.
    std::map<Path, int64_t> nanos;     // added to the time
    std::map<Path, uintmax_t> sizes;
    std::set<Path> broken; // querying these throws, as a vanished folder might

    // Both lambdas capture this, so the FakeDisk must outlive the watch; in the fixtures disk is
    // declared before watch and is therefore built first and destroyed last.
    FileWatch makeWatch() {
        return FileWatch([this] { return now; },
                         [this](const Path& p) -> std::optional<FileStamp> {
                             // Checked before the lookup, so a broken path throws even when it has
                             // a time.
                             if (broken.count(p))
                                 throw fs::filesystem_error(
                                     "permission denied", p,
                                     std::make_error_code(std::errc::permission_denied));
                             auto it = times.find(p);
                             if (it == times.end())
                                 return std::nullopt;
                             FileStamp stamp;
                             // Whole seconds scaled to nanoseconds plus the extra: 100 s with 5000
                             // ns gives 100000005000.
                             stamp.mModTimeNs = int64_t(it->second) * 1000000000 + nanos[p];
                             stamp.mSize = sizes[p];
                             return stamp;
                         });
    }
};

struct Counter {
    int calls = 0;
    std::vector<Path> paths;
    // Captures this, so the Counter must outlive every call through the callback.
    FileWatch::Callback callback() {
        return [this](const Path& p) {
            ++calls;
            paths.push_back(p);
        };
    }
};

class FileWatchTest : public ::testing::Test {
protected:
    FakeDisk disk;
    FileWatch watch = disk.makeWatch();
    // Registrations stay live only while an owner lives; this one lasts the whole test.
    std::shared_ptr<int> owner = std::make_shared<int>(0);
};

TEST_F(FileWatchTest, FirstUpdateScansAtOnceThenEveryTwoSecondsOfTheClock) {
    // (clock, whether this update scans) with the default interval of 1 s.
    const std::vector<std::pair<std::time_t, bool>> steps = {
        {1000, true}, {1000, false}, {1001, false}, {1002, true}, {1003, false}, {1004, true}, {1010, true}};
    disk.times["a.json"] = 1;
    Counter c;
    watch.load("a.json", owner, c.callback());
    std::time_t fileTime = 1;
    // Default interval 1 s, strictly exceeded: the first update scans at 1000; at 1001, 1 s has
    // passed, so there is no scan; at 1002, 2 s have passed since 1000, so it scans; then 1004 and
    // 1010 scan.
    for (auto [now, scans] : steps) {
        disk.now = now;
        // The file changes before every update, so each scan that runs reloads, and the call count
        // shows exactly which updates scanned.
        disk.times["a.json"] = ++fileTime; // a change every frame: each scan reloads
        int before = c.calls;
        watch.update();
        EXPECT_EQ(c.calls - before, scans ? 1 : 0) << "clock " << now;
        if (scans) {
            EXPECT_EQ(watch.getLastScanTime(), now);
        }
    }
}

TEST_F(FileWatchTest, LongerIntervalIsStrictlyExceeded) {
    // With 3 s, an update at 1003 (3 s after the scan at 1000) does not scan and one at 1004 does.
    watch.setInterval(3.f);
    disk.now = 1000;
    watch.update();
    EXPECT_EQ(watch.getLastScanTime(), 1000);
    disk.now = 1003;
    watch.update();
    EXPECT_EQ(watch.getLastScanTime(), 1000);
    disk.now = 1004;
    watch.update();
    EXPECT_EQ(watch.getLastScanTime(), 1004);
}

// A file differing in any way from what was loaded is reloaded: a copy put back from an older
// backup has an older time, and an edit within the same second differs below the second or in size.
TEST_F(FileWatchTest, AnyDifferenceFromTheLoadedFileReloads) {
    struct Case {
        const char* name;
        std::time_t time;
        int64_t nanos;
        uintmax_t size;
        int loads;
    };
    const Case cases[] = {
        {"newer", 101, 0, 10, 1},
        {"unchanged", 100, 0, 10, 0},
        {"older copy", 99, 0, 10, 1},
        {"same second, later", 100, 5000, 10, 1},
        {"same time, longer", 100, 0, 11, 1},
        {"much newer", 5000, 0, 10, 1},
    };
    for (const Case& tc : cases) {
        // A fresh watch per case, with the disk reset to the same stamp, so each case starts from
        // a single registration load.
        FileWatch w = disk.makeWatch();
        disk.times["t.json"] = 100;
        disk.nanos["t.json"] = 0;
        disk.sizes["t.json"] = 10;
        Counter c;
        w.load("t.json", owner, c.callback());
        ASSERT_EQ(c.calls, 1); // loaded at registration
        disk.times["t.json"] = tc.time;
        disk.nanos["t.json"] = tc.nanos;
        disk.sizes["t.json"] = tc.size;
        w.scanFiles();
        EXPECT_EQ(c.calls - 1, tc.loads) << tc.name;
        // The second scan proves the stamp stored by the reload matches the disk, so nothing loads
        // twice.
        w.scanFiles();
        EXPECT_EQ(c.calls - 1, tc.loads) << tc.name << ": loaded again without a change";
    }
}

TEST_F(FileWatchTest, SecondSaveInTheSameSecondIsNotLost) {
    disk.times["t.json"] = 100;
    Counter c;
    watch.load("t.json", owner, c.callback());
    disk.times["t.json"] = 101; // first save
    watch.scanFiles();
    EXPECT_EQ(c.calls, 2);
    // The stamp goes from 101000000000 to 101400000000 ns, a difference below the second.
    disk.nanos["t.json"] = 400000000; // second save, same second
    watch.scanFiles();
    EXPECT_EQ(c.calls, 3);
    watch.scanFiles();
    EXPECT_EQ(c.calls, 3);
}

// The stamp is the file's as it was before the load read it, so an edit landing during the load is
// seen at the next scan, at registration and at a reload alike.
TEST_F(FileWatchTest, EditDuringALoadIsLoadedAtTheNextScan) {
    disk.times["t.json"] = 100;
    int calls = 0;
    // The stamp is taken before this callback runs, so the nanosecond bump it makes stays
    // different from the stored stamp. Registration stores 100 s and bumps by 1000; the first scan
    // sees the change and reloads (calls 2), storing 100 s + 1000 ns and bumping again; the second
    // scan reloads (calls 3) without a bump; the third finds nothing.
    watch.load("t.json", owner, [&](const Path&) {
        if (++calls <= 2)
            disk.nanos["t.json"] += 1000; // saved again while being read
    });
    ASSERT_EQ(calls, 1);
    watch.scanFiles();
    EXPECT_EQ(calls, 2);
    watch.scanFiles();
    EXPECT_EQ(calls, 3);
    watch.scanFiles();
    EXPECT_EQ(calls, 3);
}

TEST_F(FileWatchTest, DeletedFileIsSkippedAndLoadedAgainWhenRestoredDifferent) {
    disk.times["t.json"] = 100;
    Counter c;
    watch.load("t.json", owner, c.callback());
    // With no time the stamp function returns nullopt; the scan skips the path without printing.
    disk.times.erase("t.json");
    testing::internal::CaptureStdout();
    watch.scanFiles();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(c.calls, 1);
    // The stored stamp was not cleared while the file was absent, so an identical stamp is no
    // change.
    disk.times["t.json"] = 100; // back just as it was loaded: not a change
    watch.scanFiles();
    EXPECT_EQ(c.calls, 1);
    disk.times["t.json"] = 50; // an older copy
    watch.scanFiles();
    EXPECT_EQ(c.calls, 2);
}

TEST_F(FileWatchTest, FileRegisteredBeforeItExistsLoadsAtTheFirstScanAfterCreation) {
    Counter c;
    testing::internal::CaptureStdout();
    // Registration reports the load attempt even though the file is missing, but does not call
    // back.
    watch.load("dir/late.json", owner, c.callback());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FileWatch::doLoad \"dir/late.json\"\n");
    EXPECT_EQ(c.calls, 0);
    watch.scanFiles();
    EXPECT_EQ(c.calls, 0);
    disk.times["dir/late.json"] = 7;
    testing::internal::CaptureStdout();
    watch.scanFiles();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FileWatch::doLoad \"dir/late.json\"\n");
    ASSERT_EQ(c.calls, 1);
    EXPECT_EQ(c.paths[0], Path("dir/late.json"));
}

TEST_F(FileWatchTest, LatestRegistrationOfAPathReplacesTheEarlier) {
    disk.times["t.json"] = 100;
    Counter first, second;
    watch.load("t.json", owner, first.callback());
    // The same path registered again replaces the first callback; the first keeps only its
    // registration-time call.
    watch.load("t.json", owner, second.callback());
    EXPECT_EQ(watch.getNumRegistrations(), 1u);
    disk.times["t.json"] = 101;
    watch.scanFiles();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 2);
}

TEST_F(FileWatchTest, SharedCallbackRunsOncePerLoadedFile) {
    disk.times["a"] = 1;
    disk.times["b"] = 1;
    int calls = 0;
    // The path-list overload takes a callback without arguments; the missing path is skipped, so
    // registration calls back twice, and a later change to b calls once more.
    watch.load(std::vector<Path>{"a", "b", "missing"}, owner, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    disk.times["b"] = 2;
    watch.scanFiles();
    EXPECT_EQ(calls, 3);
}

TEST_F(FileWatchTest, ReleasedOwnerIsNeverCalledBackAndItsRegistrationIsDropped) {
    disk.times["gone.json"] = 100;
    disk.times["kept.json"] = 100;
    auto shortLived = std::make_shared<int>(0);
    Counter gone, kept;
    watch.load("gone.json", shortLived, gone.callback());
    watch.load("kept.json", owner, kept.callback());
    // The owner is gone before the scan, so the changed gone.json is not loaded and its
    // registration is removed.
    shortLived.reset();
    disk.times["gone.json"] = 101;
    disk.times["kept.json"] = 101;
    watch.scanFiles();
    EXPECT_EQ(gone.calls, 1);
    EXPECT_EQ(kept.calls, 2);
    EXPECT_EQ(watch.getNumRegistrations(), 1u);
}

TEST_F(FileWatchTest, OwnerReleasedBeforeRegistrationIsNotCalledEvenOnce) {
    disk.times["t.json"] = 100;
    // The shared_ptr is a temporary, so the weak_ptr has already expired when load is called.
    std::weak_ptr<int> dead = std::make_shared<int>(0);
    Counter c;
    watch.load("t.json", dead, c.callback());
    EXPECT_EQ(c.calls, 0);
}

TEST_F(FileWatchTest, ThrowingClientIsReportedOnOneLineAndKeepsItsRegistration) {
    disk.times["t.json"] = 100;
    int calls = 0;
    testing::internal::CaptureStdout();
    watch.load("t.json", owner, [&](const Path&) {
        ++calls;
        // The newline in the message is printed as a space, keeping the report to one line.
        throw Exception("bad\nvalue");
    });
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FileWatch::doLoad \"t.json\"\nFileWatch::doLoad, client failed: bad value, \"t.json\"\n");
    disk.times["t.json"] = 101;
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(watch.scanFiles());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(watch.getNumRegistrations(), 1u);
}

TEST_F(FileWatchTest, FileSystemErrorsNeverLeaveUpdate) {
    disk.times["a"] = 1;
    disk.times["z"] = 1;
    Counter a, z;
    watch.load("a", owner, a.callback());
    watch.load("z", owner, z.callback());
    // Querying "a" now throws a filesystem_error from the stamp function; update must contain it.
    disk.broken.insert("a");
    disk.times["z"] = 2;
    EXPECT_NO_THROW(watch.update());
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(z.calls, 2); // the scan went on past the broken entry
    disk.broken.clear();
    disk.times["a"] = 3;
    // The first update already scanned at 1000, so the clock moves past the interval for the next
    // one to scan.
    disk.now += 5;
    watch.update();
    EXPECT_EQ(a.calls, 2);
}

TEST_F(FileWatchTest, ClientMayRegisterDuringAScan) {
    Counter late;
    int calls = 0; // "a" does not exist yet: its first load happens inside the scan
    watch.load("a", owner, [&](const Path&) {
        ++calls;
        // Replacing the registration of the path being scanned, from inside its own callback.
        watch.load("a", owner, [&](const Path&) { ++calls; }); // re-registers itself
        watch.load("b", owner, late.callback());
    });
    disk.times["a"] = 2;
    // b exists when it is registered, so its callback runs once at registration.
    disk.times["b"] = 1;
    EXPECT_NO_THROW(watch.scanFiles());
    EXPECT_EQ(calls, 2); // the scan's load, then the replacement's load at registration
    EXPECT_EQ(late.calls, 1);
    disk.times["a"] = 3;
    watch.scanFiles();
    EXPECT_EQ(calls, 3); // only the replacement runs now
    // One registration each for a and b; the replaced one for a is gone.
    EXPECT_EQ(watch.getNumRegistrations(), 2u);
}

// The real file system, with modification times set rather than waited for.
class FileWatchDiskTest : public ::testing::Test {
protected:
    Path write(const std::string& name, const std::string& text, std::time_t time) {
        Path p = mDir / name;
        // The temporary stream is flushed and closed at the end of this statement, before setTime,
        // so no later write moves the modification time off the value set.
        std::ofstream(p) << text;
        setTime(p, time);
        return p;
    }
    static void setTime(const Path& p, std::time_t time) {
        // utimbuf holds the access time and then the modification time; both are set to the same
        // whole second.
        struct utimbuf t {
            time, time
        };
        ASSERT_EQ(::utime(p.c_str(), &t), 0);
    }
    TempDir mTemp;
    // TempDir's path is turned into a string and then into a FileWatch::Path.
    Path mDir = mTemp.path().string();
    std::shared_ptr<int> mOwner = std::make_shared<int>(0);
};

TEST_F(FileWatchDiskTest, ReloadsChangedFileAndSurvivesRemovalAndBadPaths) {
    // Default-constructed, so this watch reads the real clock and the real file system.
    FileWatch watch;
    Path p = write("t.json", "{}", 1000);
    Counter c, underFile;
    testing::internal::CaptureStdout();
    watch.load(p, mOwner, c.callback());
    // A path beneath a regular file can never exist; querying it must not throw out of the scans,
    // and it is never loaded.
    watch.load(p / "not-a-folder", mOwner, underFile.callback());
    EXPECT_EQ(c.calls, 1);
    setTime(p, 2000);
    watch.scanFiles();
    EXPECT_EQ(c.calls, 2);
    fs::remove(p);
    EXPECT_NO_THROW(watch.scanFiles());
    EXPECT_NO_THROW(watch.update());
    // Recreated with a different time, so the next scan reloads it.
    write("t.json", "{}", 3000);
    watch.scanFiles();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.calls, 3);
    EXPECT_EQ(underFile.calls, 0);
}

// On disk: a rewrite within the same second, and an older copy moved over the file as a backup
// restore does, are both reloaded.
TEST_F(FileWatchDiskTest, SameSecondEditsAndRestoredOlderCopiesReload) {
    FileWatch watch;
    // Both writes end with the time set to the same second, so only the size tells them apart: 24
    // bytes, then 23 for the "175" text.
    Path p = write("t.json", "{\"SampleMassHigh\": 17.5}", 1000);
    std::vector<std::string> seen;
    testing::internal::CaptureStdout();
    watch.load(p, mOwner, [&](const Path& path) { seen.push_back(readFile(path)); });
    std::ofstream(p) << "{\"SampleMassHigh\": 175}";
    setTime(p, 1000); // the same whole second as before
    watch.scanFiles();
    Path backup = write("backup.json", "{\"SampleMassHigh\": 1}", 500);
    // The rename brings an older time (500), which still differs from the stored stamp and
    // reloads; the next scan finds nothing new.
    fs::rename(backup, p);
    watch.scanFiles();
    watch.scanFiles();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(seen, (std::vector<std::string>{"{\"SampleMassHigh\": 17.5}", "{\"SampleMassHigh\": 175}",
                                              "{\"SampleMassHigh\": 1}"}));
}

// A stand-in tuning record read the way the tuning loaders read theirs: key by key, an absent
// key keeping its value, a bad value stopping the load there.
struct Tuning {
    // Distinct defaults, so a test can tell which fields a load changed.
    float mMassMax = 1, mMassMin = 2, mTail = 3;
    void load(const JsonTree& tree) {
        // Read in this order, so a throwing conversion leaves earlier fields applied and later
        // ones untouched.
        for (auto [key, field] : {std::pair{"Slider.MassMax", &mMassMax},
                                  std::pair{"Slider.MassMin", &mMassMin}, std::pair{"Tail", &mTail}})
            if (tree.hasChild(key))
                *field = tree.getChild(key).getValue<float>();
    }
};

class JsonWatchTest : public FileWatchDiskTest {
protected:
    FakeDisk disk;
    FileWatch watch = disk.makeWatch();
    Tuning tuning;

    // Writes real content for loadJson to read but sets the stamp only on the fake disk, which is
    // what the watch checks.
    Path touch(const std::string& text, std::time_t time) {
        Path p = write("sim.json", text, time);
        disk.times[p] = time;
        return p;
    }
    std::string registerTuning(const Path& p) {
        testing::internal::CaptureStdout();
        // loadJson parses the file and hands the resulting tree to this callback.
        watch.loadJson(p, mOwner, [this](JsonTree tree) { tuning.load(tree); });
        return testing::internal::GetCapturedStdout();
    }
    std::string scan() {
        testing::internal::CaptureStdout();
        watch.scanFiles();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(JsonWatchTest, DottedKeysInAnyCaseLoadTheSameValue) {
    for (const char* text : {R"({"Slider": {"MassMax": 500}})", R"({"slider": {"massmax": 500}})",
                             R"({"SLIDER": {"MassMAX": 500.0}, "Other": 1})"}) {
        Tuning fresh;
        // Earlier texts set mMassMax, so each text starts from the defaults.
        tuning = fresh;
        Path p = touch(text, 10);
        // Only the load line is printed: no failure report.
        EXPECT_EQ(registerTuning(p), "FileWatch::doLoad " + quotePath(p) + "\n") << text;
        EXPECT_EQ(tuning.mMassMax, 500) << text;
        EXPECT_EQ(tuning.mMassMin, 2) << text; // absent: kept
    }
}

TEST_F(JsonWatchTest, SyntaxErrorKeepsEveryValueAndIsReportedAtEachChange) {
    Path p = touch(R"({"Slider": {"MassMax": 500}})", 10);
    registerTuning(p);
    touch(R"({"Slider": {"MassMax": 7,,}})", 11);
    for (std::time_t t : {11, 12}) {
        // Only the fake time moves; the file keeps the bad text, so each new time is a change that
        // fails again.
        disk.times[p] = t;
        std::string out = scan();
        std::string prefix = "FileWatch::doLoad " + quotePath(p) + "\nloadJson, failed to load: ";
        EXPECT_EQ(out.substr(0, prefix.size()), prefix) << out;
        std::string suffix = ", " + quotePath(p) + "\n";
        EXPECT_EQ(out.substr(out.size() - suffix.size()), suffix) << out;
        // Each change gives exactly two lines: the load line and one failure report.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
        EXPECT_EQ(tuning.mMassMax, 500);
    }
}

TEST_F(JsonWatchTest, BadValueStopsTheLoadKeepingWhatWasApplied) {
    // MassMax converts, MassMin's string throws, and Tail comes after it in Tuning's order.
    Path p = touch(R"({"Slider": {"MassMax": 9, "MassMin": "lots"}, "Tail": 4})", 10);
    std::string out = registerTuning(p);
    EXPECT_NE(out.find("\nloadJson, failed to load: "), std::string::npos) << out;
    EXPECT_NE(out.find("lots"), std::string::npos) << out; // the conversion error's own text
    EXPECT_EQ(tuning.mMassMax, 9);                         // read before the failure
    EXPECT_EQ(tuning.mMassMin, 2);
    EXPECT_EQ(tuning.mTail, 3); // never reached
    EXPECT_EQ(watch.getNumRegistrations(), 1u);
}

TEST_F(JsonWatchTest, OtherFailuresAreReportedWithThePathOnly) {
    Path p = touch("{}", 10);
    testing::internal::CaptureStdout();
    // A thrown value that is not an exception is reported without a reason, naming only the path.
    watch.loadJson(p, mOwner, [](JsonTree) { throw 42; });
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FileWatch::doLoad " + quotePath(p) + "\nloadJson, failed to load " + quotePath(p) + "\n");
}

TEST_F(JsonWatchTest, NotAFileIsAFailedLoadNotACrash) {
    Path folder = mDir / "tuning.json";
    fs::create_directory(folder);
    // The fake disk claims the folder exists, so loadJson tries to read it and the read fails.
    disk.times[folder] = 10;
    std::string out = registerTuning(folder);
    EXPECT_NE(out.find("loadJson, failed to load: "), std::string::npos) << out;
    EXPECT_EQ(tuning.mMassMax, 1);
}

TEST_F(JsonWatchTest, MissingAtRegistrationThenCreated) {
    Path p = mDir / "sim.json";
    EXPECT_EQ(registerTuning(p), "FileWatch::doLoad " + quotePath(p) + "\n");
    // Created after registration; the scan's load applies Tail and leaves the other fields at
    // their defaults.
    touch(R"({"Tail": 8})", 30);
    scan();
    EXPECT_EQ(tuning.mTail, 8);
}

struct Program {
    std::string mText;
};

class ShaderWatchTest : public FileWatchDiskTest {
protected:
    FakeDisk disk;
    FileWatch watch = disk.makeWatch();
    std::vector<std::shared_ptr<Program>> received;

    // Builds a "program" from the texts; a fragment text "bad" fails like a compile error.
    void watchPair(const Path& vert, const Path& frag) {
        // The build function receives both files' texts in a ShaderSource and returns a program;
        // the second function receives the result, or null when building failed.
        watch.loadShader(
            vert, frag, mOwner,
            [](const ShaderSource& src) {
                // The message contains a newline, so its report shows whether line breaks are
                // flattened.
                if (src.mFragment == "bad")
                    throw Exception("0:1(1): error: syntax error\nlink failed");
                return std::make_shared<Program>(Program{src.mVertex + "+" + src.mFragment});
            },
            [this](std::shared_ptr<Program> prog) { received.push_back(prog); });
    }
    Path touch(const std::string& name, const std::string& text, std::time_t time) {
        Path p = write(name, text, time);
        disk.times[p] = time;
        return p;
    }
};

TEST_F(ShaderWatchTest, PairIsBuiltOncePerExistingFileAtRegistration) {
    Path v = touch("pass.vert", "V", 10);
    Path f = touch("blur.frag", "F", 10);
    testing::internal::CaptureStdout();
    watchPair(v, f);
    testing::internal::GetCapturedStdout();
    // Both paths exist at registration, so each one's load builds the pair: two programs.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1]->mText, "V+F");
    touch("blur.frag", "F2", 11);
    watch.scanFiles();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2]->mText, "V+F2");
}

TEST_F(ShaderWatchTest, MissingFragmentFileGivesNullThenTheProgramOnceCreated) {
    Path v = touch("pass.vert", "V", 10);
    Path f = mDir / "late.frag";
    testing::internal::CaptureStdout();
    watchPair(v, f);
    std::string out = testing::internal::GetCapturedStdout();
    std::string q = quotePath(v), qf = quotePath(f);
    // The text before the first "GlslProg" is only the vertex file's load line; four lines are
    // printed in all.
    EXPECT_EQ(out.substr(0, out.find("GlslProg")), "FileWatch::doLoad " + q + "\n");
    EXPECT_NE(out.find("\nFileWatch::loadShader: failed to load '" + q + "', '" + qf +
                       "'\nFileWatch::doLoad " + qf + "\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 4);
    ASSERT_EQ(received.size(), 1u);
    // The failed build is handed on as a null program.
    EXPECT_EQ(received[0], nullptr);
    // Once the fragment file exists, the next scan loads it and builds the pair.
    touch("late.frag", "F", 20);
    testing::internal::CaptureStdout();
    watch.scanFiles();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(received.size(), 2u);
    ASSERT_NE(received[1], nullptr);
    EXPECT_EQ(received[1]->mText, "V+F");
}

TEST_F(ShaderWatchTest, BuildFailureReportsOneLineEachAndHandsNull) {
    Path v = touch("pass.vert", "V", 10);
    Path f = touch("warp.frag", "bad", 10);
    watchPair(v, f);
    received.clear();
    touch("warp.frag", "bad", 11);
    testing::internal::CaptureStdout();
    watch.scanFiles();
    // Each report is a single line, with the build error's newline printed as a space.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FileWatch::doLoad " + quotePath(f) +
                  "\nGlslProg exception: 0:1(1): error: syntax error link failed\n"
                  "FileWatch::loadShader: failed to load '" +
                  quotePath(v) + "', '" + quotePath(f) + "'\n");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], nullptr);
}

TEST_F(ShaderWatchTest, SharedVertexFileStaysWithThePairRegisteredLast) {
    Path v = touch("passthrough.vert", "V", 10);
    Path f1 = touch("blur5.frag", "B5", 10);
    Path f2 = touch("blur9.frag", "B9", 10);
    watchPair(v, f1);
    // The vertex path's second registration replaces the first, so a vertex change rebuilds only
    // the blur9 pair.
    watchPair(v, f2);
    received.clear();
    touch("passthrough.vert", "V2", 11);
    watch.scanFiles();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]->mText, "V2+B9");
    // blur5's fragment registration still holds its pair, and rebuilding it reads the vertex
    // file's current text.
    touch("blur5.frag", "B5b", 12);
    watch.scanFiles();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1]->mText, "V2+B5b"); // rebuilt with the current vertex file
}

} // namespace
} // namespace velmor
