/*
 * Turns outside texts into paths and folder names the garage can use, and reports those it
 * refuses. A save-folder path or a track folder name is built in a local string, tested, and
 * copied to the caller's string only when every test passes, so a refusal leaves that string as it
 * was. A track description is capitalised, then translated, then stripped of separators, in that
 * order.
 */
#include "app/vehicle/GaragePaths.h"

#include "app/core/Config.h"
#include "app/core/Dictionary.h"
#include "app/core/GameTypes.h"
#include "app/core/ProblemReport.h"
#include "platform/DataPath.h"

#include <cstdarg>
#include <cstdio>

namespace qorv
{

namespace
{

// Only ASCII letters count, whatever the locale, so a byte of an accented character acts as a word
// break in CapitalizeWords.
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

void ReportGarageProblem(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ReportProblemV("Garage", format, arguments);
    va_end(arguments);
}

bool MakeSaveFolderPath(const char* key, const char* value, size_t maxLength, std::string& out)
{
    const std::string saveFolder = gConfig.GetFolder(CONFIG_SAVEDIR);
    const std::string path = saveFolder + (value != nullptr ? value : "");
    const bool relative = value != nullptr && value[0] != '\0' && value[0] != '\\' && value[0] != '/' &&
                          std::string(value).find(':') == std::string::npos;
    if (!relative || !platform::IsInsideFolder(path, saveFolder))
    {
        ReportGarageProblem("%s \"%s\" does not name a file in the save folder; it is not used.", key,
                            value != nullptr ? value : "");
        return false;
    }
    // The tests above have refused null, so value can be printed here as it is.
    if (path.size() > maxLength)
    {
        ReportGarageProblem("%s \"%s\" makes a path longer than %zu characters; it is not used.", key, value,
                            maxLength);
        return false;
    }
    out = path;
    return true;
}

void CapitalizeWords(char* text)
{
    if (text == nullptr || text[0] == '\0')
        return;
    if (text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    // The character before has already been rewritten, but changing its case keeps it a letter, so
    // one pass in place is enough.
    for (size_t i = 1; text[i] != '\0'; ++i)
    {
        const char c = text[i];
        if (IsLetter(text[i - 1]))
        {
            if (c >= 'A' && c <= 'Z')
                text[i] = static_cast<char>(c - 'A' + 'a');
        }
        else if (c >= 'a' && c <= 'z')
        {
            text[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
}

bool MakeTrackFolderName(const char* description, std::string& out)
{
    std::string name = description != nullptr ? description : "";
    CapitalizeWords(name.data());
    std::string folder = gDictionary.Translate(name.c_str());
    // This runs after the translation because the translated text may bring separators of its own;
    // "A/B" becomes "A_B".
    for (char& c : folder)
    {
        if (c == '\\' || c == '/' || c == ':')
            c = '_';
    }
    if (!platform::IsBareFileName(folder) || folder.size() >= kGaragePathSize)
    {
        ReportGarageProblem("The track \"%s\" gives no usable setup folder name.",
                            description != nullptr ? description : "");
        return false;
    }
    out = folder;
    return true;
}

bool IsQualifyingSession(int32_t session)
{
    return session >= GSESS_PRACTICE2 && session <= GSESS_QUALIFY2;
}

std::string PathFolder(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

} // namespace qorv
