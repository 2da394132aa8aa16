#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmor {

// Largest file the loaders read; anything bigger is refused rather than read into memory.
inline constexpr std::uintmax_t kMaxReadFileSize = std::uintmax_t(64) << 20;

// The whole content of a regular file (symlinks followed), at most maxSize bytes. Throws
// ExcFileIo for anything else: a folder, a device or pipe, a missing or unreadable file, or one
// that is too large.
std::string readFile(const std::filesystem::path& path, std::uintmax_t maxSize = kMaxReadFileSize);

// Replaces the file with data: the bytes go to a temporary file in the same folder, which is
// synced and then renamed over the target, and the folder is synced, so a failure leaves an
// existing file whole and a success survives a crash. Symbolic links are followed to the file they
// name, which is created when missing; the links stay. A link loop, a target that is not a regular
// file, or one the user may not write (or marked read-only) is refused. Throws ExcFileIo naming
// the failure.
void writeFileAtomically(const std::filesystem::path& path, std::string_view data);

// A path for console lines: in double quotes, with an ampersand put before every double quote or
// ampersand inside it.
std::string quotePath(const std::filesystem::path& path);

} // namespace velmor
