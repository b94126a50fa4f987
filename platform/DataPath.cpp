#include "platform/DataPath.h"
#include "platform/AsciiCase.h"
#include "platform/FolderListing.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace platform
{
namespace
{

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return EqualsAsciiNoCase(a, b);
}

std::string FoldedCase(std::string_view name)
{
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
    return out;
}

std::string NativeSeparators(std::string_view name)
{
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string ResolveDataPath(std::string_view name)
{
    const std::string path = NativeSeparators(name);
    if (path.empty() || Exists(path))
        return path;

    std::string resolved;
    size_t start = 0;
    if (path[0] == '/')
    {
        resolved = "/";
        start = 1;
    }
    bool matching = true;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(start, end - start);
        const bool last = end == path.size();

        if (matching && !component.empty() && component != "." && component != "..")
        {
            // An exact match, else the alphabetically first of the folder's entries equal
            // without regard to case, so that the choice does not depend on the order the
            // file system lists them in.
            if (!Exists(resolved + component))
            {
                std::string found;
                if (FindFolderEntry(resolved, component, found))
                    component = std::move(found);
                else
                    matching = false;
            }
        }
        resolved += component;
        if (!last)
            resolved += '/';
        start = end + 1;
    }
    return resolved;
}

bool IsInsideFolder(std::string_view name, std::string_view folder)
{
    if (name.empty())
        return false;
    std::string root = ResolveDataPath(folder.empty() ? std::string_view(".") : folder);
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    std::error_code error;
    const std::filesystem::path file =
        std::filesystem::absolute(ResolveDataPath(name), error).lexically_normal();
    if (error)
        return false;
    const std::filesystem::path base = std::filesystem::absolute(root, error).lexically_normal();
    if (error)
        return false;
    const std::filesystem::path relative = file.lexically_relative(base);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

bool IsBareFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

} // namespace platform
