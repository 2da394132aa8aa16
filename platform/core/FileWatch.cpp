#include "platform/core/FileWatch.h"

#include "platform/core/Exception.h"
#include "platform/core/FileIO.h"
#include "platform/core/JsonTree.h"

#include <sys/stat.h>

#include <iostream>

namespace velmor {

namespace {

std::time_t wallClock() {
    return std::time(nullptr);
}

std::int64_t nanoseconds(const struct timespec& t) {
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

// Never throws: a file replaced mid-scan or a folder we may not read is simply not there now.
// stat follows symlinks, so a dangling link counts as missing.
std::optional<FileStamp> FileWatch::statFile(const Path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{nanoseconds(st.st_mtim), nanoseconds(st.st_ctim), std::uintmax_t(st.st_size),
                     std::uintmax_t(st.st_ino), std::uintmax_t(st.st_dev)};
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

FileWatch::FileWatch() : FileWatch(wallClock, statFile) {}

FileWatch::FileWatch(Clock clock, Stat stat) : mClock(std::move(clock)), mStat(std::move(stat)) {}

void FileWatch::update() {
    std::time_t now = mClock();
    if (double(now - mLastScanTime) > double(mInterval)) {
        scanFiles();
        mLastScanTime = now;
    }
}

void FileWatch::scanFiles() {
    // Callbacks may register or replace files while we scan, so walk a snapshot of the paths
    // and look each up again.
    std::vector<Path> paths;
    paths.reserve(mFiles.size());
    for (const auto& entry : mFiles)
        paths.push_back(entry.first);
    for (const Path& path : paths)
        scanOne(path);
}

void FileWatch::scanOne(const Path& path) {
    auto it = mFiles.find(path);
    if (it == mFiles.end())
        return;
    if (it->second.mOwner.expired()) {
        mFiles.erase(it);
        return;
    }
    // The stamp is taken before reading, so an edit made while the file is read is seen next time.
    std::optional<FileStamp> stamp = queryStamp(path);
    if (!stamp || stamp == it->second.mStamp)
        return;
    Registration reg = it->second;
    doLoad(path, reg.mOwner, reg.mCallback);
    it = mFiles.find(path);
    if (it != mFiles.end())
        it->second.mStamp = stamp;
}

std::optional<FileStamp> FileWatch::queryStamp(const Path& path) const {
    try {
        return mStat(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void FileWatch::doLoad(const Path& path, const Owner& owner, const Callback& callback) {
    std::cout << "FileWatch::doLoad " << quotePath(path) << std::endl;
    if (!queryStamp(path))
        return;
    // Holding the owner keeps the client alive for the whole call.
    std::shared_ptr<const void> alive = owner.lock();
    if (!alive || !callback)
        return;
    try {
        callback(path);
    } catch (const std::exception& e) {
        std::cout << "FileWatch::doLoad, client failed: " << oneLine(e.what()) << ", " << quotePath(path)
                  << std::endl;
    } catch (...) {
        std::cout << "FileWatch::doLoad, client failed " << quotePath(path) << std::endl;
    }
}

void FileWatch::load(const Path& path, const Owner& owner, Callback callback) {
    Registration reg;
    reg.mStamp = queryStamp(path);
    doLoad(path, owner, callback);
    reg.mCallback = std::move(callback);
    reg.mOwner = owner;
    mFiles[path] = std::move(reg);
}

void FileWatch::load(const std::vector<Path>& paths, const Owner& owner, std::function<void()> callback) {
    for (const Path& path : paths)
        load(path, owner, [callback](const Path&) { callback(); });
}

void FileWatch::loadJson(const Path& path, const Owner& owner, std::function<void(JsonTree)> client) {
    auto adapter = [client](const Path& p) {
        // One guard for parsing and for the client's reading: a value the client cannot convert
        // fails the load like a syntax error, keeping what was applied before it.
        try {
            client(JsonTree::load(p));
        } catch (const Exception& e) {
            std::cout << "loadJson, failed to load: " << oneLine(e.what()) << ", " << quotePath(p)
                      << std::endl;
        } catch (...) {
            std::cout << "loadJson, failed to load " << quotePath(p) << std::endl;
        }
    };
    load(path, owner, adapter);
}

void FileWatch::loadShaderErased(const Path& vertexPath, const Path& fragmentPath, const Owner& owner,
                                 ErasedBuild build, ErasedClient client) {
    auto adapter = [vertexPath, fragmentPath, build, client]() {
        std::shared_ptr<const void> program;
        try {
            ShaderSource src{vertexPath, fragmentPath, readFile(vertexPath, kMaxShaderFileBytes),
                             readFile(fragmentPath, kMaxShaderFileBytes)};
            program = build(src);
        } catch (const std::exception& e) {
            std::cout << "GlslProg exception: " << oneLine(e.what()) << std::endl;
            program = nullptr;
        }
        if (!program)
            std::cout << "FileWatch::loadShader: failed to load '" << quotePath(vertexPath) << "', '"
                      << quotePath(fragmentPath) << "'" << std::endl;
        client(program);
    };
    load(std::vector<Path>{vertexPath, fragmentPath}, owner, adapter);
}

} // namespace velmor
