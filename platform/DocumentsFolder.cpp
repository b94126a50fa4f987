#include "platform/DocumentsFolder.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace platform
{
namespace
{

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: a line XDG_DOCUMENTS_DIR="..."
// whose text is absolute or starts with $HOME. "" when absent or unusable.
std::string ReadUserDirs(const std::string& file, const std::string& home)
{
    std::ifstream in(file);
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line))
    {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value = line.substr(start + key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0)
        {
            if (home.empty())
                return std::string();
            value = home + value.substr(5);
        }
        return (!value.empty() && value[0] == '/') ? WithoutTrailingSlash(value) : std::string();
    }
    return std::string();
}

} // namespace

std::string DocumentsFolder()
{
    const std::string home = WithoutTrailingSlash(Environment("HOME"));
    std::string configHome = Environment("XDG_CONFIG_HOME");
    if (configHome.empty() && !home.empty())
        configHome = home + "/.config";
    if (!configHome.empty())
    {
        const std::string fromUserDirs = ReadUserDirs(configHome + "/user-dirs.dirs", home);
        if (!fromUserDirs.empty())
            return fromUserDirs;
    }
    if (home.empty())
        return std::string();
    if (IsFolder(home + "/Documents"))
        return home + "/Documents";
    return home;
}

} // namespace platform
