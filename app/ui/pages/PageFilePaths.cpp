/*
 * Builds file paths for setups, time trials and renamed files from parts that are each encoded
 * separately. The three functions that fill a caller's buffer choose a root and folders and leave
 * the joining, checking and reporting to JoinEncoded. MakeRenamedFilePath works on its own: it
 * cleans a typed name first and reports nothing itself when it fails.
 */
#include "app/ui/pages/PageFilePaths.h"

#include "app/core/Config.h"
#include "app/lobby/LobbyExchangeService.h"
#include "app/net/NetComm.h"
#include "app/vehicle/GarageFileManager.h"
#include "app/vehicle/GaragePaths.h"
#include "engine/util/FileSafeName.h"
#include "engine/util/StringUtil.h"
#include "platform/DataPath.h"

#include <string>

namespace qorv
{
namespace
{

// Appends text, encoded, to path; false when the encoded text does not fit a path buffer.
bool AppendEncoded(std::string& path, const std::string& text)
{
    char encoded[kGaragePathSize];
    if (!EncodeFileSafeName(text.c_str(), encoded, sizeof(encoded)))
        return false;
    path += encoded;
    return true;
}

// root, then each non-empty folder and the name as components of their own, into out.
// False, reported with what, when a component is not one bare name or the path does not fit.
bool JoinEncoded(const char* what, const std::string& root, const std::string* folders, size_t numFolders,
                 const std::string& name, char* out, size_t size)
{
    // Emptied first, so each failure below leaves an empty string and not a partial path.
    if (out != nullptr && size > 0)
        out[0] = '\0';
    std::string path;
    // The root may contain separators, so it is encoded but not held to the bare-name test that
    // folders and names must pass.
    if (!AppendEncoded(path, root))
    {
        ReportGarageProblem("The %s folder \"%s\" is too long.", what, root.c_str());
        return false;
    }
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    for (size_t i = 0; i < numFolders; ++i)
    {
        // Skipping an empty folder also skips its separator, so unused slots leave no doubled "\".
        if (folders[i].empty())
            continue;
        if (!platform::IsBareFileName(folders[i]) || !AppendEncoded(path, folders[i]))
        {
            ReportGarageProblem("The folder \"%s\" gives no %s path.", folders[i].c_str(), what);
            return false;
        }
        path += '\\';
    }
    if (!platform::IsBareFileName(name) || !AppendEncoded(path, name))
    {
        ReportGarageProblem("\"%s\" names no %s file.", name.c_str(), what);
        return false;
    }
    // The terminator needs a place too: a buffer of 260 takes 259 characters, and 260 are refused.
    // A null out is refused here as well.
    if (out == nullptr || path.size() >= size)
    {
        ReportGarageProblem("The %s path \"%s\" is longer than %zu characters.", what, path.c_str(),
                            size > 0 ? size - 1 : 0);
        return false;
    }
    path.copy(out, path.size());
    // std::string::copy writes no terminator.
    out[path.size()] = '\0';
    return true;
}

} // namespace

bool MakeSetupFilePath(const char* trackDescription, const char* name, bool download, char* out, size_t size)
{
    const std::string root = gGarageFileManager.GetRoot();
    if (root.empty())
    {
        if (out != nullptr && size > 0)
            out[0] = '\0';
        ReportGarageProblem("There is no setup folder without a profile.");
        return false;
    }
    // The order is the order in the path: the download folder first, the track folder below it. A
    // slot left empty is skipped by JoinEncoded.
    std::string folders[2];
    if (download)
        folders[0] = gNetComm.SetupExchange().GetLocalFolder();
    if (trackDescription != nullptr && trackDescription[0] != '\0' &&
        !MakeTrackFolderName(trackDescription, folders[1]))
    {
        if (out != nullptr && size > 0)
            out[0] = '\0';
        return false;
    }
    return JoinEncoded("setup", root, folders, 2, name != nullptr ? name : "", out, size);
}

bool MakeTimeTrialFilePath(const char* name, bool download, char* out, size_t size)
{
    const std::string text = name != nullptr ? name : "";
    // Measured on the name as given, before encoding.
    if (text.size() > kTimeTrialNameLength)
    {
        if (out != nullptr && size > 0)
            out[0] = '\0';
        ReportGarageProblem("The time-trial file name \"%s\" is longer than %zu characters.", text.c_str(),
                            kTimeTrialNameLength);
        return false;
    }
    std::string folder;
    if (download)
        folder = gNetComm.TimeTrialExchange().GetLocalFolder();
    return JoinEncoded("time-trial", gConfig.GetFolder(CONFIG_TIMEATTACKDIR), &folder, 1, text, out, size);
}

bool MakeFolderFilePath(const char* what, const char* folder, const char* name, char* out, size_t size)
{
    return JoinEncoded(what != nullptr ? what : "", folder != nullptr ? folder : "", nullptr, 0,
                       name != nullptr ? name : "", out, size);
}

bool MakeRenamedFilePath(const std::string& oldPath, const char* text, const char* extension, std::string& newPath)
{
    char name[kGaragePathSize];
    CopyOut(name, sizeof name, text != nullptr ? text : "");
    SanitizeFileName(name);
    char encoded[kTypedNameLength + 1];
    // Tested after cleaning, as that may leave nothing. The buffer size is what limits the encoded
    // name to kTypedNameLength characters.
    if (name[0] == '\0' || !EncodeFileSafeName(name, encoded, sizeof encoded))
        return false;
    // The extension is added as given, not encoded, so it must bring its own dot.
    const std::string path = PathFolder(oldPath) + encoded + (extension != nullptr ? extension : "");
    if (path.size() >= kGaragePathSize)
        return false;
    // Assigned only once all checks have passed, so newPath may be the same string as oldPath.
    newPath = path;
    return true;
}

} // namespace qorv
