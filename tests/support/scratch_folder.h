// A folder of the running test's own under the system's temporary folder,
// named after the process and the test so parallel runs never share one.
// A parameterised test's name holds a '/', which would make a nested
// folder and leave its parent behind when the test removes its folder, so
// it becomes '_'.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

inline std::filesystem::path TestScratchFolder(const std::string& prefix) {
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "-" + std::to_string(::getpid()) + "-" + test.test_suite_name() +
                       "-" + test.name();
    std::replace(name.begin(), name.end(), '/', '_');
    return std::filesystem::temp_directory_path() / name;
}
