#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace velmor {

class JsonTree;

// Largest shader source read, by the watcher and by GlslProg::createFromFiles; ours are small.
inline constexpr std::uintmax_t kMaxShaderFileBytes = std::uintmax_t(1) << 20;

// The two texts of a shader pair, read by the watcher and handed to the code that compiles them.
struct ShaderSource {
    std::filesystem::path mVertexPath, mFragmentPath;
    std::string mVertex, mFragment;
};

// What the watcher compares to tell that a file changed. Any difference counts, not only a later
// time: a file put back from an older copy, or saved twice within one second, is reloaded.
struct FileStamp {
    std::int64_t mModTimeNs = 0;
    std::int64_t mChangeTimeNs = 0;
    std::uintmax_t mSize = 0;
    std::uintmax_t mInode = 0;
    std::uintmax_t mDevice = 0;
    bool operator==(const FileStamp&) const = default;
};

// Loads a file when it is registered and again whenever it differs from what was loaded, by
// polling from the frame loop. One registration per path: the latest replaces the earlier. Every
// registration names an owner; once the owner is gone its callback is never run again and the
// registration is dropped at the next scan. Lives below the GL layer so that every layer can
// register with it; the shader adapter hands texts to a caller-supplied build function.
class FileWatch {
public:
    using Path = std::filesystem::path;
    // Anything held by shared_ptr converts to this; a plain member object can hold a
    // std::shared_ptr<int> token made with std::make_shared and pass that.
    using Owner = std::weak_ptr<const void>;
    using Callback = std::function<void(const Path&)>;
    // Wall clock in whole seconds.
    using Clock = std::function<std::time_t()>;
    // The path's stamp, or nothing when nothing exists there (or it cannot be examined).
    using Stat = std::function<std::optional<FileStamp>(const Path&)>;

    FileWatch();
    // Tests inject the clock and the file stamps so that they never sleep.
    FileWatch(Clock clock, Stat stat);

    // The stamp of what is at the path (symlinks followed) from the file system, at full precision.
    static std::optional<FileStamp> statFile(const Path& path);

    void setInterval(float seconds) { mInterval = seconds; }
    float getInterval() const { return mInterval; }
    std::time_t getLastScanTime() const { return mLastScanTime; }
    size_t getNumRegistrations() const { return mFiles.size(); }

    // Once per frame: scans when more than the interval has passed since the last scan.
    void update();
    // One pass over the registrations, in path order.
    void scanFiles();
    // Reports the load and runs the callback when something exists at the path and the owner lives.
    void doLoad(const Path& path, const Owner& owner, const Callback& callback);

    // Registers one file and loads it at once.
    void load(const Path& path, const Owner& owner, Callback callback);
    // Registers several files sharing one callback, run once per loaded file.
    void load(const std::vector<Path>& paths, const Owner& owner, std::function<void()> callback);

    // Registers a JSON file whose client receives the parsed tree. A parse error, or an error the
    // client's own reading throws, is reported as one line; what the client applied before stays.
    void loadJson(const Path& path, const Owner& owner, std::function<void(JsonTree)> client);

    // Registers a shader pair. At each load both files are read and `build` turns the texts into a
    // program (throwing a velmor::Exception on failure); the client then receives the program, or
    // null after any failure, so it always learns the outcome. The GL layer's build function is
    // typically [](const ShaderSource& s) { return gl::GlslProg::create(s.mVertex, s.mFragment); }.
    template <typename Build, typename Client>
    void loadShader(const Path& vertexPath, const Path& fragmentPath, const Owner& owner, Build build,
                    Client client) {
        using Program = typename std::invoke_result_t<Build&, const ShaderSource&>::element_type;
        auto erasedBuild = [build](const ShaderSource& src) -> std::shared_ptr<const void> {
            return build(src);
        };
        auto erasedClient = [client](std::shared_ptr<const void> program) {
            client(std::const_pointer_cast<Program>(std::static_pointer_cast<const Program>(program)));
        };
        loadShaderErased(vertexPath, fragmentPath, owner, erasedBuild, erasedClient);
    }

private:
    struct Registration {
        // Of the file as last loaded; nothing while it did not exist.
        std::optional<FileStamp> mStamp;
        Callback mCallback;
        Owner mOwner;
    };
    using ErasedBuild = std::function<std::shared_ptr<const void>(const ShaderSource&)>;
    using ErasedClient = std::function<void(std::shared_ptr<const void>)>;

    void loadShaderErased(const Path& vertexPath, const Path& fragmentPath, const Owner& owner,
                          ErasedBuild build, ErasedClient client);
    std::optional<FileStamp> queryStamp(const Path& path) const;
    void scanOne(const Path& path);

    float mInterval = 1.f;
    std::time_t mLastScanTime = 0;
    std::map<Path, Registration> mFiles;
    Clock mClock;
    Stat mStat;
};

// Line breaks (a compiler log, a parser message) turned into spaces so a report stays one line.
std::string oneLine(std::string text);

} // namespace velmor
