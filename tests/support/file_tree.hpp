#pragma once
// The state of a tree of files, to find what an operation changed anywhere in it: each entry's kind and mode, and for
// a file its size, modification time and content, by its path under the root. Symbolic links are listed with their
// target, never followed. A folder's own times are left out: they change whenever an entry is made or removed in it,
// which the entries themselves show.

#include "support/test_files.hpp"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace mkw::test {

using FileTree = std::map<std::string, std::string>;

// Every entry under root but those (and what is below them) whose path relative to root, in generic form, excluded
// answers true for.
inline FileTree fileTree(const std::filesystem::path& root,
                         const std::function<bool(const std::string& relative)>& excluded = {})
{
    namespace fs = std::filesystem;
    FileTree tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string relative = it->path().lexically_relative(root).generic_string();
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        if (excluded && excluded(relative)) {
            if (S_ISDIR(st.st_mode)) it.disable_recursion_pending();
            continue;
        }
        std::string state = "mode " + std::to_string(st.st_mode);
        if (S_ISREG(st.st_mode)) {
            state += " size " + std::to_string(st.st_size) + " modified " + std::to_string(st.st_mtim.tv_sec) + "." +
                     std::to_string(st.st_mtim.tv_nsec) + " content " + readFile(it->path());
        } else if (S_ISLNK(st.st_mode)) {
            state += " link " + fs::read_symlink(it->path(), ec).string();
        }
        tree[relative] = state;
    }
    return tree;
}

// The paths made, removed or changed from one state of a tree to another.
inline std::vector<std::string> changedPaths(const FileTree& before, const FileTree& after)
{
    std::vector<std::string> changed;
    for (const auto& [path, state] : before) {
        auto now = after.find(path);
        if (now == after.end() || now->second != state) changed.push_back(path);
    }
    for (const auto& [path, state] : after)
        if (!before.contains(path)) changed.push_back(path);
    return changed;
}

} // namespace mkw::test
