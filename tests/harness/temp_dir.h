// Scratch files for tests: a fresh directory under /tmp that is removed with
// everything in it when the object goes, and reading a text file back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

struct TempDir {
    std::string path;
    TempDir() {
        char pattern[] = "/tmp/tessaran-test-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
        else
            ADD_FAILURE() << "no temporary directory could be made";
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }

    // Copies source in as name, writable whatever the source's mode (shared
    // test tables are often read-only), so that a test can cut or change it.
    std::string copy_in(const std::string& source, const std::string& name) const {
        const std::string copy = file(name);
        std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(copy, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        return copy;
    }
};

// The lines of a text file; none when it cannot be read.
inline std::vector<std::string> file_lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
