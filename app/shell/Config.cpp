/*
 * Keeps the game's configuration: folders, video and detail values, and the auto-launch settings
 * it passes on to gAutoLaunchControl. Load reads the file line by line, tracks the current section
 * and gives each key and value to ReadLine, which stores them in fields that already hold
 * defaults. When the game's folder cannot be written, Load first moves to a folder under the
 * user's documents, redirects the writable folders there while reading, and saves the result. Save
 * builds the whole text from the fields, so a command-line file name must be taken before Load.
 */
#include "app/shell/Config.h"

#include "app/shell/AutoLaunchControl.h"
#include "engine/util/FileLine.h"
#include "engine/util/FileUtil.h"
#include "framework/DialogAssert.h"
#include "framework/FileHandle.h"
#include "platform/DataPath.h"
#include "platform/DocumentsFolder.h"
#include "platform/FolderAccess.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace qorv
{

// The constructor fills in the defaults, so folders can be asked for before Load has run or after
// it has failed.
Config gConfig;

namespace
{

enum ConfigSection : int32_t
{
    // No header is in force: lines are searched for a section name and keys are ignored.
    SECTION_NONE,
    SECTION_COMPONENTS,
    SECTION_INSTALL,
    SECTION_AUTOLAUNCH,
    SECTION_VERSION,
};

// The section is part of the match: INSTALLFROM under [COMPONENTS] is not taken as a folder.
struct FolderKey
{
    const char* key;
    const char* defaultValue;
    int32_t section;
};

// In ConfigFolder order, which is also the order the writer uses within a section.
constexpr FolderKey kFolderKeys[CONFIG_FOLDER_MAXIMUM] = {
    {"SEASONDIR", "GameData\\", SECTION_COMPONENTS},
    {"CHAMPIONSHIPOFFICIALDIR", "Championships\\Official\\", SECTION_COMPONENTS},
    {"CHAMPIONSHIPCUSTOMDIR", "Championships\\Custom\\", SECTION_COMPONENTS},
    {"SOUNDDIR", "GameData\\Sounds\\", SECTION_COMPONENTS},
    {"VEHICLESOUND", "GameData\\Sounds\\", SECTION_COMPONENTS},
    {"OPTIONSANIM", "UIData\\Movies\\", SECTION_COMPONENTS},
    {"OPTIONSFLAGS", "UIData\\Icons\\", SECTION_COMPONENTS},
    {"OPTIONSSOUNDS", "UIData\\UISounds\\", SECTION_COMPONENTS},
    {"OPTIONSDIR", "UIData\\", SECTION_COMPONENTS},
    {"REPLAYDIR", "ReplayData\\", SECTION_COMPONENTS},
    {"TIMEATTACKDIR", "TimeAttack\\", SECTION_COMPONENTS},
    {"DRIVERDUELDIR", "GameData\\DriverDuel\\", SECTION_COMPONENTS},
    {"DRIVINGSCHOOLDIR", "GameData\\DrivingSchool\\", SECTION_COMPONENTS},
    {"MOVIEDIR", "MovieFiles\\", SECTION_COMPONENTS},
    {"TRACKSDIR", "Locations\\", SECTION_COMPONENTS},
    {"PITSDIR", "Scripts\\", SECTION_COMPONENTS},
    {"VEHICLESDIR", "Teams\\", SECTION_COMPONENTS},
    {"DRIVERSDIR", "Talent\\", SECTION_COMPONENTS},
    {"LOGDIR", "UserData\\Log\\", SECTION_COMPONENTS},
    {"SAVEDIR", "UserData\\", SECTION_COMPONENTS},
    {"MUSICDIR", "Music\\", SECTION_COMPONENTS},
    {"INSTALLFROM", "", SECTION_INSTALL},
    {"INSTALLTO", "", SECTION_INSTALL},
    {"CAMERAEDITORRESOURCEDIR", "DevFiles\\CamEd\\", SECTION_COMPONENTS},
};

// The folders a user without administrator rights must be able to write.
constexpr ConfigFolder kUserFolders[] = {CONFIG_REPLAYDIR,        CONFIG_TIMEATTACKDIR, CONFIG_DRIVERDUELDIR,
                                         CONFIG_DRIVINGSCHOOLDIR, CONFIG_LOGDIR,        CONFIG_SAVEDIR};

// The folder's name under the user's documents. Changing it makes existing users start again from
// the game folder's file.
constexpr const char* kUserFolderName = "QVF";
// Two limits apply in turn: ReadLine holds the file's value to 0 to 104, then GetGridSize lowers
// it to at most 16. A file value of 200 is stored as 104 and used as 16.
constexpr int32_t kGridSizeMaximum = 104;
constexpr int32_t kGridSizeUsed = 16;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Cuts spaces and tabs only; text made of nothing else becomes empty, which the first search must
// catch before substr.
std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Makes folder values ready for a file name to be appended: "Teams" becomes "Teams\". An empty
// value stays empty, as a lone separator would name a root folder.
std::string WithSeparator(std::string value)
{
    if (!value.empty() && !IsSeparator(value.back()))
        value += '\\';
    return value;
}

// Accepts a number with or without an opening parenthesis, so "(3)" and "3" both give 3, and text
// after the digits is ignored. When no number is found, out keeps its value, which is how a field
// keeps its default.
bool ScanInt(const std::string& value, int32_t& out)
{
    int scanned = 0;
    if (std::sscanf(value.c_str(), "(%d)", &scanned) == 1 || std::sscanf(value.c_str(), "%d", &scanned) == 1)
    {
        out = scanned;
        return true;
    }
    return false;
}

// Any number but 0 is true. Words such as "true" do not scan and leave out unchanged.
bool ScanBool(const std::string& value, bool& out)
{
    int32_t scanned = 0;
    if (!ScanInt(value, scanned))
        return false;
    out = scanned != 0;
    return true;
}

// The error code form does not throw on a file system error; such a path counts as missing.
bool PathExists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(platform::ResolveDataPath(path), ignored);
}

// The part of a path after its last separator.
std::string FilePart(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Reads the next line into line.mLine. A line too long for it is skipped whole, so that
// its rest is not taken for a line of its own. False at the end of the file.
bool NextLine(FileHandle* file, FileLine& line)
{
    for (;;)
    {
        if (FileHandle_Gets(line.mLine, sizeof(line.mLine), file) == nullptr)
            return false;
        const size_t length = std::strlen(line.mLine);
        // A full buffer without a line end means the line was cut. With 8 bytes, 6 characters are
        // a whole line, 7 ending in a newline are too, but 7 without one are not. The length test
        // comes first, so an empty string never reaches the index length - 1.
        if (length + 1 < sizeof(line.mLine) || line.mLine[length - 1] == '\n')
            return true;
        int c;
        do
            c = FileHandle_Getc(file);
        while (c != EOF && c != '\n');
    }
}

} // namespace

Config::Config()
{
    SetDefaults();
}

// Also forgets the move to the user folder and the file name, so the next Load decides on both
// afresh. The settings held by gAutoLaunchControl are not touched.
void Config::SetDefaults()
{
    mFileName = "Config.ini";
    for (int32_t f = 0; f < CONFIG_FOLDER_MAXIMUM; ++f)
        mFolders[f] = kFolderKeys[f].defaultValue;
    mUserFolder.clear();
    mMoved = false;
    mAutoLaunchExtras.clear();
    mVideoGuid.clear();
    mVideoDriver = 0;
    mVideoMode = 0;
    mVideoRefresh = 0;
    mGridSize = 50;
    mCpuRating = 1;
    mSystemRam = 0;
    mVideoRam = 0;
    mWindowedMode = false;
    mRunBenchmarks = true;
    mVSync = false;
    mObjDetail = 1;
    mTexDetail = 1;
    mFsaa = 0;
    mVersion = -1.0f;
    mShaderLevel = 0;
    mLanguageIndex = 0;
}

// An absent or empty name keeps the current file. The name serves both Load and Save when they are
// given no path.
void Config::ParseCommandLine(const CommandLine& line)
{
    const char* name = line.Value("config=");
    if (name != nullptr && name[0] != '\0')
        mFileName = name;
}

// Decided by a write test on a folder, not by asking for the account's rights.
bool Config::IsAdministrator()
{
    return platform::IsFolderWritable("");
}

// The pointer belongs to the stored string and holds only until that folder is set again. An index
// out of range gives an empty text, not null.
const char* Config::GetFolder(ConfigFolder folder) const
{
    return (folder >= 0 && folder < CONFIG_FOLDER_MAXIMUM) ? mFolders[folder].c_str() : "";
}

void Config::SetFolder(ConfigFolder folder, const char* value)
{
    if (folder >= 0 && folder < CONFIG_FOLDER_MAXIMUM)
        mFolders[folder] = WithSeparator(value != nullptr ? value : "");
}

// Not a plain getter: the lowered value is stored too, so the default of 50 becomes 16 at the
// first call, which may be the one in Save.
int32_t Config::GetGridSize()
{
    mGridSize = std::min(mGridSize, kGridSizeUsed);
    return mGridSize;
}

// Joins in place; size counts the terminator. "D:\" and "Teams\a.txt" make 14 characters and need
// a buffer of at least 15. On false the buffer is unchanged.
bool Config::PrependInstallFolder(char* buffer, size_t size) const
{
    const std::string& installFrom = mFolders[CONFIG_INSTALLFROM];
    if (buffer == nullptr || installFrom.empty())
        return false;
    const std::string joined = installFrom + buffer;
    DIALOG_ASSERT_TEXT(
        joined.size() < size,
        "(strlen(relativePathBuffer) < bufferSize) && \"Filename too long for path concatenation\"");
    if (joined.size() >= size)
        return false;
    std::memcpy(buffer, joined.c_str(), joined.size() + 1);
    return true;
}

// On false no field has changed, so Load goes on with the file in the game's folder. On success
// later loads and saves without a path use the user's file.
bool Config::MoveToUserFolder(const std::string& documentsFolder)
{
    if (documentsFolder.empty())
        return false;
    std::string userFolder = documentsFolder;
    if (!IsSeparator(userFolder.back()))
        userFolder += '/';
    userFolder += kUserFolderName;
    userFolder += '/';
    // Only the name is kept: "Conf/My.ini" under "Docs" becomes "Docs/QVF/My.ini".
    const std::string fileName = FilePart(mFileName);
    // The copy is made only when this call creates the folder, so settings a user already has
    // there are not overwritten. It must come before mFileName changes, since that still names the
    // source.
    if (!PathExists(userFolder))
    {
        if (!MakeDirectoryPath(userFolder.c_str()))
            return false;
        if (!PathExists(userFolder + fileName))
            CopyFile(mFileName.c_str(), (userFolder + fileName).c_str());
    }
    mUserFolder = userFolder;
    mFileName = userFolder + fileName;
    mMoved = true;
    return true;
}

// False means only that the file could not be opened; the fields then keep their values. Lines
// that cannot be understood are skipped without failing the load.
bool Config::Load(const char* path)
{
    // Must precede the choice of name below, because the move changes mFileName. mMoved keeps a
    // second Load from moving again.
    if (!mMoved && !IsAdministrator())
        MoveToUserFolder(platform::DocumentsFolder());

    const std::string name = path != nullptr ? std::string(path) : mFileName;
    FileHandle* file = FileHandle_Open(name.c_str(), "rb");
    if (file == nullptr)
    {
        // No configuration program exists here to create a missing file.
        platform::ShowMessageBox(
            "Error",
            "Cannot open the configuration file \"" + name +
                "\".\r\nThe game's folder must hold a Config.ini (the sample content "
                "folder has one); this system has no configuration program to create it.",
            platform::BOX_OK);
        return false;
    }

    mAutoLaunchExtras.clear();
    // Taken before reading: redirecting one folder creates its parents, which may be
    // another key's folder (the log folder lies in the save folder).
    for (ConfigFolder folder : kUserFolders)
        mUserFolderExisted[folder] = mMoved && PathExists(mUserFolder + mFolders[folder]);
    FileLine line;
    int32_t section = SECTION_NONE;
    while (NextLine(file, line))
    {
        const int32_t kind = line.ProcessStr();
        if (kind == FILELINE_EMPTY || kind == FILELINE_COMMENT)
        {
            // An empty or comment line ends the section, so keys after it are ignored until the
            // next header. Without such a line a following header is not noticed: it has no '='
            // and is skipped as data.
            section = SECTION_NONE;
            continue;
        }
        if (kind != FILELINE_DATA && kind != FILELINE_BRACE)
            continue;
        if (section == SECTION_NONE)
        {
            if (std::strstr(line.mLine, "[COMPONENTS]") != nullptr)
                section = SECTION_COMPONENTS;
            else if (std::strstr(line.mLine, "[INSTALL]") != nullptr)
                section = SECTION_INSTALL;
            else if (std::strstr(line.mLine, "[AUTOLAUNCH]") != nullptr)
                section = SECTION_AUTOLAUNCH;
            else if (std::strstr(line.mLine, "[VERSION]") != nullptr)
                section = SECTION_VERSION;
            continue;
        }
        // The first '=' splits the line, so a value may itself contain more of them.
        const char* equals = std::strchr(line.mLine, '=');
        if (equals == nullptr)
            continue;
        const std::string key = Trimmed(std::string(line.mLine, static_cast<size_t>(equals - line.mLine)));
        std::string value = Trimmed(equals + 1);
        // Quotes go after the trimming, so spaces inside them survive: " Replays " in quotes keeps
        // both. A lone quote leaves an empty value, hence the second check before back().
        if (!value.empty() && value.front() == '"')
        {
            value.erase(0, 1);
            if (!value.empty() && value.back() == '"')
                value.pop_back();
        }
        ReadLine(section, key, value);
    }
    FileHandle_Close(file);

    // Writes the redirected folders into the user's file, so that the next run reads them from
    // there instead of copying again.
    if (mMoved)
        Save(nullptr);
    return true;
}

// Folder keys are tried first, then the keys of the section. Names are compared without regard to
// case, and unknown keys are dropped silently.
void Config::ReadLine(int32_t section, const std::string& key, const std::string& value)
{
    for (int32_t f = 0; f < CONFIG_FOLDER_MAXIMUM; ++f)
    {
        if (kFolderKeys[f].section != section || !platform::EqualsNoCase(key, kFolderKeys[f].key))
            continue;
        const ConfigFolder folder = static_cast<ConfigFolder>(f);
        // Only the user folders are redirected; the others keep pointing at the game's data, which
        // needs no writing.
        if (mMoved &&
            std::find(std::begin(kUserFolders), std::end(kUserFolders), folder) != std::end(kUserFolders))
            RedirectFolder(folder, WithSeparator(value));
        else
            SetFolder(folder, value.c_str());
        return;
    }

    struct IntKey
    {
        const char* key;
        int32_t* field;
    };
    struct BoolKey
    {
        const char* key;
        bool* field;
    };
    if (section == SECTION_COMPONENTS)
    {
        // To add a number, enter it here, in SetDefaults and in Save; otherwise Save loses it.
        const IntKey ints[] = {{"VIDEODRIVER", &mVideoDriver},
                               {"VIDEOMODE", &mVideoMode},
                               {"VIDEOREFRESH", &mVideoRefresh},
                               {"CPURATING", &mCpuRating},
                               {"SYSTEMRAM", &mSystemRam},
                               {"VIDEORAM", &mVideoRam},
                               {"OBJDETAIL", &mObjDetail},
                               {"TEXDETAIL", &mTexDetail},
                               {"FSAA", &mFsaa},
                               {"SHADERLEVEL", &mShaderLevel},
                               {"LANGUAGEINDEX", &mLanguageIndex}};
        const BoolKey bools[] = {
            {"WINDOWEDMODE", &mWindowedMode}, {"RUNBENCHMARKS", &mRunBenchmarks}, {"VSYNC", &mVSync}};
        for (const IntKey& entry : ints)
        {
            if (platform::EqualsNoCase(key, entry.key))
            {
                // The result is not needed: text that is no number leaves the field as it was.
                ScanInt(value, *entry.field);
                return;
            }
        }
        for (const BoolKey& entry : bools)
        {
            if (platform::EqualsNoCase(key, entry.key))
            {
                ScanBool(value, *entry.field);
                return;
            }
        }
        if (platform::EqualsNoCase(key, "GRIDSIZE"))
        {
            if (ScanInt(value, mGridSize))
                mGridSize = std::clamp(mGridSize, 0, kGridSizeMaximum);
        }
        else if (platform::EqualsNoCase(key, "VIDEOGUID"))
        {
            // Keeps the part before the first comma; without a comma find gives npos and the whole
            // value stays.
            mVideoGuid = value.substr(0, value.find(','));
        }
    }
    else if (section == SECTION_AUTOLAUNCH)
    {
        if (platform::EqualsNoCase(key, "MODE"))
        {
            gAutoLaunchControl.SetMode(AutoLaunchControl::ModeFromText(value.c_str()));
        }
        else if (platform::EqualsNoCase(key, "LAUNCHTIME"))
        {
            int32_t seconds = 0;
            if (ScanInt(value, seconds))
                gAutoLaunchControl.SetLaunchTime(static_cast<float>(seconds));
        }
        else if (platform::EqualsNoCase(key, "VCRCYCLE"))
        {
            bool cycle = false;
            if (ScanBool(value, cycle))
            {
                gAutoLaunchControl.SetVCRCycle(cycle);
                // Kept as text for Save, in the order of the file. The order matters: a VCRCYCLE
                // of 1 clears the replay list, so VCRFILE lines must stay after it to be added
                // again.
                mAutoLaunchExtras.emplace_back("VCRCYCLE", cycle ? "1" : "0");
            }
        }
        else if (platform::EqualsNoCase(key, "VCRFILE"))
        {
            // An empty name names no replay.
            if (!value.empty())
            {
                gAutoLaunchControl.SetVCRFile(value.c_str());
                mAutoLaunchExtras.emplace_back("VCRFILE", '"' + value + '"');
            }
        }
        else if (platform::EqualsNoCase(key, "IPADDRESS"))
        {
            gAutoLaunchControl.SetIP(value.c_str());
            mAutoLaunchExtras.emplace_back("IPADDRESS", '"' + value + '"');
        }
    }
    else if (section == SECTION_VERSION)
    {
        float version = 0.0f;
        // A version that does not scan keeps the old value, -1 by default.
        if (platform::EqualsNoCase(key, "VERSION") && std::sscanf(value.c_str(), "%f", &version) == 1)
            mVersion = version;
    }
}

// Gives a user folder its place after the move. On a first load the candidate is the user folder
// plus the default, such as "Docs/QVF/" and "ReplayData\".
void Config::RedirectFolder(ConfigFolder folder, const std::string& fileValue)
{
    const std::string candidate = mUserFolder + mFolders[folder];
    // A folder from an earlier run is already filled, and the file's value, saved by that run, is
    // followed. Copying again could overwrite the user's files.
    if (mUserFolderExisted[folder])
    {
        SetFolder(folder, fileValue.c_str());
        return;
    }
    if (!MakeDirectoryPath(candidate.c_str()))
    {
        // Without a folder of its own the user at least keeps the one the file names, so its
        // contents can still be read.
        SetFolder(folder, fileValue.c_str());
        return;
    }
    // The files are copied before the folder is switched. An empty value has no source, but the
    // new folder is used all the same.
    if (!fileValue.empty())
        CopyFolderFiles(fileValue.c_str(), candidate.c_str());
    SetFolder(folder, candidate.c_str());
}

// The text comes from the fields alone, so comments and unknown keys of the old file are not
// carried over.
bool Config::Save(const char* path)
{
    const std::string target = platform::ResolveDataPath(path != nullptr ? std::string(path) : mFileName);
    std::string text = "[COMPONENTS]\n";
    char number[64];
    for (int32_t f = 0; f < CONFIG_FOLDER_MAXIMUM; ++f)
    {
        // The install folders belong to another section and are written there; under [COMPONENTS]
        // ReadLine would not accept them.
        if (kFolderKeys[f].section == SECTION_COMPONENTS)
            text += std::string(kFolderKeys[f].key) + "=" + mFolders[f] + "\n";
    }
    const auto addInt = [&](const char* key, int32_t value)
    {
        std::snprintf(number, sizeof(number), "%d", value);
        text += std::string(key) + "=" + number + "\n";
    };
    addInt("GRIDSIZE", GetGridSize());
    addInt("CPURATING", mCpuRating);
    addInt("SYSTEMRAM", mSystemRam);
    addInt("VIDEORAM", mVideoRam);
    addInt("OBJDETAIL", mObjDetail);
    addInt("TEXDETAIL", mTexDetail);
    text += "VIDEOGUID=" + mVideoGuid + "\n";
    addInt("VIDEODRIVER", mVideoDriver);
    addInt("VIDEOMODE", mVideoMode);
    addInt("VIDEOREFRESH", mVideoRefresh);
    addInt("WINDOWEDMODE", mWindowedMode ? 1 : 0);
    addInt("RUNBENCHMARKS", mRunBenchmarks ? 1 : 0);
    addInt("FSAA", mFsaa);
    addInt("VSYNC", mVSync ? 1 : 0);
    addInt("SHADERLEVEL", mShaderLevel);
    addInt("LANGUAGEINDEX", mLanguageIndex);
    // The blank line is needed: Load looks for a new header only after one has ended the section
    // before.
    text += "\n[INSTALL]\n";
    text += "INSTALLFROM=" + mFolders[CONFIG_INSTALLFROM] + "\n";
    text += "INSTALLTO=" + mFolders[CONFIG_INSTALLTO] + "\n";
    text += "\n[AUTOLAUNCH]\n";
    text += std::string("MODE=") + AutoLaunchControl::ModeToText(gAutoLaunchControl.GetMode()) + "\n";
    addInt("LAUNCHTIME", static_cast<int32_t>(gAutoLaunchControl.GetLaunchTime()));
    // These keys have no field here, so they are written back from the texts kept while reading.
    for (const auto& [key, value] : mAutoLaunchExtras)
        text += key + "=" + value + "\n";
    // Six decimals are written: 1.5 becomes 1.500000.
    std::snprintf(number, sizeof(number), "%f", static_cast<double>(mVersion));
    text += std::string("\n[VERSION]\nVERSION=") + number;

    // The old file stays whole until the new one is complete.
    const std::string temporary = target + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (out == nullptr)
        return false;
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, because buffered data may reach the disk only then.
    written = std::fclose(out) == 0 && written;
    if (written && std::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    // Reached when the write, the close or the rename failed; no partial file is left beside the
    // target.
    std::remove(temporary.c_str());
    return false;
}

// Creates missing parents as well.
bool MakeDirectoryPath(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    const std::filesystem::path folder = platform::ResolveDataPath(path);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // create_directories also returns false for a folder that already exists, so the result is
    // taken from what is there now.
    return std::filesystem::is_directory(folder, error);
}

// Copies the files directly in the folder, not its subfolders. The target folder must exist, and a
// source that cannot be opened copies nothing. Failures of single copies are not reported.
void CopyFolderFiles(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return;
    std::error_code error;
    const std::filesystem::path source = platform::ResolveDataPath(from);
    const std::string target = WithSeparator(to);
    for (std::filesystem::directory_iterator it(source, error), end; !error && it != end; it.increment(error))
    {
        // is_regular_file follows links, so a link to a file would pass it; the second test leaves
        // links out.
        if (!it->is_regular_file(error) || it->is_symlink(error))
            continue;
        const std::string name = it->path().filename().string();
        CopyFile(it->path().string().c_str(), (target + name).c_str());
    }
}

} // namespace qorv
