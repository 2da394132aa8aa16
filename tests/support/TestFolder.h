#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace velmor::test {

// A fresh, empty folder for the running test under the system's temporary folder, named by
// prefix, process id and test name so that test processes run in parallel never share one.
// The caller removes it.
inline std::filesystem::path makeTestFolder(const std::string& prefix) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                (prefix + "-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace velmor::test
