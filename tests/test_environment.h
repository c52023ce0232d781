// test_environment.h -*- C++ -*-

// What the tests take from the machine they run on: the tools they need, and
// where they may write.

#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Whether this is a CI run (CI=true), where a test must not pass by skipping.
inline bool running_in_ci() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// A test whose tool is missing is skipped with the reason, and fails under
// CI=true instead, so that CI can't go green on what it did not run. `path`
// is where the build found the tool, empty when it found none.
#define QUIBREL_REQUIRE_TOOL(path, tool, package)                                                            \
    do {                                                                                                     \
        if (std::string(path).empty()) {                                                                     \
            if (running_in_ci()) {                                                                           \
                FAIL() << (tool) << " is not installed (Debian package " << (package)                        \
                       << "), and under CI=true a missing tool fails the test";                              \
            }                                                                                                \
            GTEST_SKIP() << (tool) << " is not installed (Debian package " << (package) << ")";              \
        }                                                                                                    \
    } while (false)

// A new, empty directory under TMPDIR (or /tmp), removed with the object.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(const std::string& prefix) {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp under " + base.string());
        }
        _path = pattern;
    }
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return _path; }

private:
    std::string _path;
};
