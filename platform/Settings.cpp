/*
 * Looks up one key in a text file of "key = value" lines kept under the user's configuration
 * directory. Each read works out the path and scans the file afresh, so a changed file shows at
 * the next call. An empty result can mean no file, no such key or an empty value.
 */
#include "platform/Settings.h"

#include "platform/File.h"

#include <cstdio>
#include <cstdlib>

namespace platform
{
namespace
{

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string SettingsFilePath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME.
    if (config != nullptr && config[0] == '/')
        return std::string(config) + "/chicane/settings";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::string(home) + "/.config/chicane/settings";
    return std::string();
}

std::string ReadSetting(const std::string& key)
{
    const std::string path = SettingsFilePath();
    if (path.empty() || key.empty())
        return std::string();
    // Only a regular file is read: a pipe would never end.
    std::FILE* in = OpenFileStream(path, "r");
    if (in == nullptr)
        return std::string();
    std::string line;
    std::string value;
    bool found = false;
    char piece[1024];
    while (!found && std::fgets(piece, sizeof(piece), in) != nullptr)
    {
        // A zero byte ends the piece where it stands, so a piece can add nothing at all.
        line += piece;
        // A line longer than 1023 characters arrives in several pieces, joined until a newline or
        // the end of the file.
        if ((line.empty() || line.back() != '\n') && !std::feof(in))
            continue;
        const std::string text = Trimmed(line);
        line.clear();
        if (text.empty() || text[0] == '#')
            continue;
        // Only the first '=' splits, so "a = b=c" gives key "a" and value "b=c".
        const size_t equals = text.find('=');
        if (equals == std::string::npos || Trimmed(text.substr(0, equals)) != key)
            continue;
        value = Trimmed(text.substr(equals + 1));
        // Ends the loop, so the first of duplicate keys wins.
        found = true;
    }
    std::fclose(in);
    return value;
}

} // namespace platform
