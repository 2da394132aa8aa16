#pragma once

#include "platform/core/Exception.h"

#include <boost/filesystem/path.hpp>
#include <vector>

namespace velmor {

// The asset folders, in lookup order, for an executable in `executableDir`: its sibling
// "assets" folder, then the first "assets" folder found in `executableDir` or one of its
// nine nearest parents. Only existing folders are listed, each once.
std::vector<boost::filesystem::path> findAssetDirectories(const boost::filesystem::path& executableDir);

// Folder of the running executable (from /proc/self/exe); empty if it cannot be read.
boost::filesystem::path getExecutableDir();

// The folders getAssetPath searches: computed from the executable on first use unless set.
const std::vector<boost::filesystem::path>& getAssetDirectories();
// Replaces the searched folders (tests point this at their own trees).
void setAssetDirectories(std::vector<boost::filesystem::path> directories);
// Forgets any replacement; the next lookup computes the folders from the executable again.
void resetAssetDirectories();

// The relative path joined to the first asset folder in which it exists (file or folder),
// else an empty path. An absolute path or one climbing out with ".." is no asset and gives
// an empty path.
boost::filesystem::path getAssetPath(const boost::filesystem::path& relative);

// Thrown by requireAssetPath; the message names the asset asked for.
class AssetNotFoundError : public Exception {
public:
    explicit AssetNotFoundError(const boost::filesystem::path& relative);
    const boost::filesystem::path& getRelativePath() const { return mRelative; }

private:
    boost::filesystem::path mRelative;
};

// getAssetPath for loaders: an empty result must never reach a file open, where it would
// read from the working directory, so it throws instead.
boost::filesystem::path requireAssetPath(const boost::filesystem::path& relative);

} // namespace velmor
