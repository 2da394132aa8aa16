/*
 * Gives a test a private temporary folder under a randomly filled name, with helpers that create
 * subfolders and small files inside it. The destructor deletes the folder and everything in it.
 */
#pragma once

#include <boost/filesystem.hpp>
#include <fstream>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
        : mPath(boost::filesystem::temp_directory_path() /
                boost::filesystem::unique_path("velmor-%%%%-%%%%")) {
        boost::filesystem::create_directories(mPath);
    }
    // Uses the error-code overload, so a failed removal is ignored instead of throwing from a
    // destructor.
    ~TempDir() {
        boost::system::error_code ec;
        boost::filesystem::remove_all(mPath, ec);
    }
    // Copying is disabled so that no two objects remove the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const boost::filesystem::path& path() const { return mPath; }

    boost::filesystem::path makeDir(const boost::filesystem::path& relative) const {
        boost::filesystem::create_directories(mPath / relative);
        return mPath / relative;
    }
    // Parent folders are created first. The file is written in binary mode, so the text lands
    // without line-ending changes.
    boost::filesystem::path makeFile(const boost::filesystem::path& relative,
                                     const std::string& text = "x") const {
        boost::filesystem::create_directories((mPath / relative).parent_path());
        std::ofstream((mPath / relative).string(), std::ios::binary) << text;
        return mPath / relative;
    }

private:
    boost::filesystem::path mPath;
};
