/*
 * Finds the documents folder by trying sources in turn: an environment variable, the user-dirs
 * file, a Documents folder under the home folder, then the home folder itself. An empty string
 * stands for "not found" at each step and sends the search to the next source. The variable and
 * the file share one parser, so quotes and $HOME are treated alike in both.
 */
#include "platform/DocumentsFolder.h"

#include "platform/File.h"

#include <cstdio>
#include <cstdlib>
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
    // stat follows links, so a link to a folder counts as one.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithoutTrailingSlash(std::string path)
{
    // Stops at one character, so the root "/" stays as it is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// A documents folder as the variable or the user-dirs file gives it: quotes removed, a
// leading $HOME replaced. "" when it is not absolute.
std::string DocumentsValue(std::string value, const std::string& home)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0)
    {
        if (home.empty())
            return std::string();
        // Drops the five characters of "$HOME": with home "/home/a", "$HOME/Docs" becomes
        // "/home/a/Docs".
        value = home + value.substr(5);
    }
    return (!value.empty() && value[0] == '/') ? WithoutTrailingSlash(value) : std::string();
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: its first line
// XDG_DOCUMENTS_DIR="...". "" when absent or unusable. Only a regular file is read.
std::string ReadUserDirs(const std::string& file, const std::string& home)
{
    std::FILE* in = OpenFileStream(file, "r");
    if (in == nullptr)
        return std::string();
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::string line;
    std::string found;
    char piece[1024];
    bool done = false;
    while (!done && std::fgets(piece, sizeof(piece), in) != nullptr)
    {
        line += piece;
        // A line longer than the 1023 characters fgets takes at once arrives in pieces, gathered
        // here until its newline or the end of the file.
        if (line.back() != '\n' && !std::feof(in))
            continue;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        // The key must come first after any blanks, so a line commented out with '#' does not
        // match.
        if (start != std::string::npos && line.compare(start, key.size(), key) == 0)
        {
            found = DocumentsValue(line.substr(start + key.size()), home);
            // The first matching line ends the search even when its value is unusable and found
            // stays empty.
            done = true;
        }
        line.clear();
    }
    std::fclose(in);
    return found;
}

} // namespace

std::string DocumentsFolder()
{
    const std::string home = WithoutTrailingSlash(Environment("HOME"));
    const std::string fromVariable = DocumentsValue(Environment("XDG_DOCUMENTS_DIR"), home);
    if (!fromVariable.empty())
        return fromVariable;
    std::string configHome = Environment("XDG_CONFIG_HOME");
    // With neither variable set, configHome stays empty and the file is not looked for.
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
