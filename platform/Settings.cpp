#include "platform/Settings.h"

#include <cstdlib>
#include <fstream>

namespace platform
{
namespace
{

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string SettingsFilePath()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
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
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        const std::string text = Trimmed(line);
        if (text.empty() || text[0] == '#')
            continue;
        const size_t equals = text.find('=');
        if (equals == std::string::npos || Trimmed(text.substr(0, equals)) != key)
            continue;
        return Trimmed(text.substr(equals + 1));
    }
    return std::string();
}

} // namespace platform
