/*
 * Finds the asset folders once per process and caches them in a function-local static, which
 * setAssetDirectories replaces and resetAssetDirectories clears so that the next
 * getAssetDirectories recomputes them from /proc/self/exe. getAssetPath joins a relative path to
 * each folder in order and takes the first that exists; requireAssetPath turns a miss into an
 * exception.
 */
#include "platform/desktop/Assets.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <optional>

namespace fs = boost::filesystem;

namespace velmor {

namespace {

// The executable's folder plus this many parents are searched.
constexpr int kParentsSearched = 9;

// Filesystem errors, such as a denied permission, count as no folder rather than being thrown.
bool isDirectory(const fs::path& p) {
    boost::system::error_code ec;
    return fs::is_directory(p, ec);
}

bool pathExists(const fs::path& p) {
    boost::system::error_code ec;
    return fs::exists(p, ec);
}

std::optional<std::vector<fs::path>>& overrideDirectories() {
    static std::optional<std::vector<fs::path>> directories;
    return directories;
}

} // namespace

std::vector<fs::path> findAssetDirectories(const fs::path& executableDir) {
    std::vector<fs::path> result;
    if (executableDir.empty())
        return result;
    const fs::path beside = executableDir / "assets";
    if (isDirectory(beside))
        result.push_back(beside);
    fs::path dir = executableDir;
    // Up to kParentsSearched + 1 folders are tried, the executable's own at level 0, and the walk
    // stops at the first assets folder; the find keeps the sibling folder, already listed first,
    // from appearing twice.
    for (int level = 0; level <= kParentsSearched && !dir.empty(); ++level) {
        const fs::path candidate = dir / "assets";
        if (isDirectory(candidate)) {
            if (std::find(result.begin(), result.end(), candidate) == result.end())
                result.push_back(candidate);
            break;
        }
        // Stops at the filesystem root, whose parent is absent or the root itself.
        if (!dir.has_parent_path() || dir.parent_path() == dir)
            break;
        dir = dir.parent_path();
    }
    return result;
}

fs::path getExecutableDir() {
    boost::system::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return {};
    return exe.parent_path();
}

const std::vector<fs::path>& getAssetDirectories() {
    auto& directories = overrideDirectories();
    if (!directories)
        directories = findAssetDirectories(getExecutableDir());
    return *directories;
}

void setAssetDirectories(std::vector<fs::path> directories) {
    overrideDirectories() = std::move(directories);
}

void resetAssetDirectories() {
    overrideDirectories().reset();
}

fs::path getAssetPath(const fs::path& relative) {
    // Rejecting absolute paths and ".." parts keeps the joined path inside an asset folder.
    if (relative.empty() || relative.has_root_path())
        return {};
    for (const auto& part : relative)
        if (part == "..")
            return {};
    for (const fs::path& dir : getAssetDirectories()) {
        const fs::path candidate = dir / relative;
        if (pathExists(candidate))
            return candidate;
    }
    return {};
}

AssetNotFoundError::AssetNotFoundError(const fs::path& relative)
    : Exception("Asset not found: " + relative.string()), mRelative(relative) {}

fs::path requireAssetPath(const fs::path& relative) {
    fs::path found = getAssetPath(relative);
    if (found.empty())
        throw AssetNotFoundError(relative);
    return found;
}

} // namespace velmor
