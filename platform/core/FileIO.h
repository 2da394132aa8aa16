#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmor {

// Largest file the loaders read; anything bigger is refused rather than read into memory. The
// largest model the budgets admit saves to about 17 MB; a file of long keys or strings up to this
// size is read within a second.
inline constexpr std::uintmax_t kMaxReadFileSize = std::uintmax_t(24) << 20;

// The whole content of a regular file (symlinks followed), at most maxSize bytes. Throws
// ExcFileIo for anything else: a folder, a device or pipe, a missing or unreadable file, or one
// that is too large.
std::string readFile(const boost::filesystem::path& path, std::uintmax_t maxSize = kMaxReadFileSize);

// Replaces the file with data: the bytes go to a temporary file in the same folder, which is
// synced and then renamed over the target, and the folder is synced, so a failure leaves an
// existing file whole and a success survives a crash. Symbolic links are followed to the file they
// name, which is created when missing; the links stay. A link loop, a target that is not a regular
// file, or one the user may not write (or marked read-only) is refused. Throws ExcFileIo naming
// the file, its cause() the reason alone. A write past the file-size limit fails with "File too
// large" only once ignoreFileSizeSignal has run; until then the signal ends the process.
// Once the new file is in place the save has succeeded: a folder that then cannot be synced
// throws nothing, and the system's text for why is returned (empty when it was synced).
std::string writeFileAtomically(const boost::filesystem::path& path, std::string_view data);

// Ignores SIGXFSZ for the whole process, so that a write past its file-size limit (RLIMIT_FSIZE)
// fails with EFBIG, which every writer reports, instead of ending the program. Programs call it
// once at start-up; programs they launch get the default back (launchDetached).
void ignoreFileSizeSignal();

// A path for console lines: in double quotes, with an ampersand put before every double quote or
// ampersand inside it.
std::string quotePath(const boost::filesystem::path& path);

} // namespace velmor
