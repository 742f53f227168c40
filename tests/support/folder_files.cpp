// A folder's files with their bytes.
#include "support/folder_files.h"

#include "support/temp_dir.h"

namespace testing_support {

FolderFiles folderfiles(const std::filesystem::path& folder)
{
    FolderFiles files;
    // Only regular files are kept, so a folder that holds no files adds nothing and is invisible
    // to `differing`.
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[std::filesystem::relative(e.path(), folder).string()] = read_bytes(e.path());
    return files;
}

std::vector<std::string> differing(const FolderFiles& a, const FolderFiles& b)
{
    std::vector<std::string> out;
    // First pass: names of `a` that `b` lacks or holds with other bytes, in the map's name order.
    for (const auto& [name, bytes] : a)
        if (auto it = b.find(name); it == b.end() || it->second != bytes)
            out.push_back(name);
    // Second pass: names only `b` has, so no name is listed twice.
    for (const auto& [name, bytes] : b)
        if (!a.contains(name))
            out.push_back(name);
    return out;
}

std::string names(const std::vector<std::string>& files)
{
    // Each name gets a leading blank: {"x", "y"} gives " x y", and an empty list gives "".
    std::string out;
    for (const std::string& f : files)
        out += " " + f;
    return out;
}

} // namespace testing_support
