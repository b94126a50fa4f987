// The program's own settings that an installation would keep in the system registry, such
// as the folder of a demo installation. They live in a small text file of key=value lines,
// "settings" under $XDG_CONFIG_HOME/chicane (~/.config/chicane when that is unset). Lines
// starting with "#" are comments; blanks around keys and values do not count.
#pragma once

#include <string>

namespace platform
{

// The settings file's path; "" when neither XDG_CONFIG_HOME nor HOME is set.
std::string SettingsFilePath();

// The value of the first line whose key equals key (exact case); "" when the file, the key
// or the value is missing.
std::string ReadSetting(const std::string& key);

} // namespace platform
