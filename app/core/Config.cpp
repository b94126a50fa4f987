/*
 * Reads the configuration file into folder paths and settings, and writes changed settings back
 * while keeping the rest of its text. Load may first move to a folder below the documents folder,
 * then splits the file into lines and passes keys and values to ReadLine. It remembers each line's
 * section and its index in the list that WrittenValues builds. Save builds that list again, and
 * MergedText replaces only lines whose value differs from the one kept at load time. The list must
 * therefore have the same entries in the same order at Load and at Save.
 */
#include "app/core/Config.h"

#include "app/core/FailedSave.h"
#include "app/core/Trace.h"
#include "engine/util/AtomicFile.h"
#include "engine/util/FileLine.h"
#include "engine/util/FileUtil.h"
#include "framework/DialogAssert.h"
#include "framework/FileHandle.h"
#include "framework/GameGlobal.h"
#include "framework/NumberText.h"
#include "platform/DataPath.h"
#include "platform/DocumentsFolder.h"
#include "platform/FolderAccess.h"
#include "platform/FolderLookBurst.h"
#include "platform/MessageBox.h"
#include "platform/SystemFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace qorv
{

Config gConfig;
GAME_GLOBAL(gConfig);

namespace
{

// The values index kSectionHeaders and the lastLine array in MergedText, and their order is the
// order in which missing sections are appended. A new section needs a header there and a higher
// kSectionCount.
enum ConfigSection : int32_t
{
    SECTION_NONE,
    SECTION_COMPONENTS,
    SECTION_INSTALL,
    SECTION_AUTOLAUNCH,
    SECTION_VERSION,
};

// One folder setting: its key, the value used when the file has no line for it, and the section it
// belongs to. The key counts only in that section, so INSTALLFROM under [COMPONENTS] is ignored.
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

constexpr const char* kUserFolderName = "QVF";
constexpr int32_t kGridSizeMaximum = 104;
// Two limits apply: reading accepts 0 to 104, and GetGridSize then lowers the value to 16 at most.
constexpr int32_t kGridSizeUsed = 16;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string Trimmed(const std::string& text)
{
    // Strips blanks and tabs only; a carriage return or newline stays.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string WithSeparator(std::string value)
{
    // An empty value stays empty. With a separator added, an unset folder would turn into a path
    // of its own.
    if (!value.empty() && !IsSeparator(value.back()))
        value += '\\';
    return value;
}

// A number, bare or in parentheses; a value without one leaves out as it was.
ConfigAutoLaunch& AutoLaunch()
{
    // A local static is built on the first call, whichever source file makes it. Until
    // SetConfigAutoLaunch fills it, ReadLine and WrittenValues find null function pointers and
    // leave the autolaunch settings out.
    static ConfigAutoLaunch autoLaunch = {};
    return autoLaunch;
}

bool ScanInt(const std::string& value, int32_t& out)
{
    // Skips one opening parenthesis, so "(3)" and "3" both give 3. Only NoNumber is refused; with
    // other statuses the value that ReadInteger delivers is taken.
    const NumberRead<int32_t> read = ReadInteger(value.c_str() + (value.starts_with('(') ? 1 : 0));
    if (read.status == NumberStatus::NoNumber)
        return false;
    out = read.value;
    return true;
}

bool ScanBool(const std::string& value, bool& out)
{
    int32_t scanned = 0;
    if (!ScanInt(value, scanned))
        return false;
    // Numbers other than 0 count as true, so 2 and -1 switch a setting on.
    out = scanned != 0;
    return true;
}

bool PathExists(const std::string& path)
{
    // With an error code the test does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ignored;
    return std::filesystem::exists(platform::ResolveDataPath(path), ignored);
}

// The part of a path after its last separator.
std::string FilePart(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Config.ini is a few kilobytes; reading stops past this size, and a file not read whole is
// never written back.
constexpr size_t kMaxFileSize = 16 << 20;

// Indexed by ConfigSection. SECTION_NONE has no header, so loops over this table start at
// SECTION_COMPONENTS to keep the null away from strstr.
constexpr const char* kSectionHeaders[] = {nullptr, "[COMPONENTS]", "[INSTALL]", "[AUTOLAUNCH]", "[VERSION]"};
constexpr int32_t kSectionCount = 5;

// The whole file, split into lines that keep their line ends; whole is false when it was
// larger than kMaxFileSize and only its start was read. False when it cannot be opened.
bool ReadLines(const std::string& name, std::vector<std::string>& lines, bool& whole)
{
    FileHandle* file = FileHandle_Open(name.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::string text;
    char piece[4096];
    size_t count = 0;
    whole = true;
    while ((count = FileHandle_Read(piece, 1, sizeof(piece), file)) > 0)
    {
        // The piece that would pass the limit is dropped as a whole, so the text kept can end in
        // the middle of a line. That is why the caller must respect the whole flag before writing
        // anything back.
        if (text.size() + count > kMaxFileSize)
        {
            whole = false;
            break;
        }
        text.append(piece, count);
    }
    FileHandle_Close(file);
    lines.clear();
    for (size_t start = 0; start < text.size();)
    {
        // The newline stays with its line: "a\r\nb" gives "a\r\n" and "b". A file that ends in a
        // newline yields no extra empty line, so joining the lines restores the text exactly.
        const size_t feed = text.find('\n', start);
        const size_t end = feed == std::string::npos ? text.size() : feed + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return true;
}

// Whether a normalised line is one a configuration file holds besides blanks and comments:
// a section header alone, or a key, "=" and a value.
bool IsConfigurationLine(int32_t kind, const char* text)
{
    if (kind != FILELINE_DATA && kind != FILELINE_BRACE)
        return false;
    const std::string line = text;
    // The first bracket after the opening one must be the last character. "[VERSION]" passes,
    // while "[A][B]" and "[A]=[B]" do not.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        return line.find_first_of("[]", 1) == line.size() - 1;
    // A key is one word: a sentence that happens to hold "=" is no setting.
    const size_t equals = line.find('=');
    const std::string key = equals == std::string::npos ? std::string() : Trimmed(line.substr(0, equals));
    return !key.empty() && key.find_first_of(" \t\"[]") == std::string::npos;
}

// Whether a line, line end included, fits the line normaliser; a longer one is skipped whole.
bool FitsLineBuffer(const std::string& line)
{
    // Load copies the line and its terminator into a FileLine, so this test must come before that
    // copy. A line of exactly kLineSize - 1 characters is accepted only if it ends in a newline.
    const size_t room = FileLine::kLineSize - 1;
    return line.size() < room || (line.size() == room && line.back() == '\n');
}

std::string LineEnd(const std::string& line)
{
    // "\r\n" has to be tried before "\n", which would match it too. The result is empty for a last
    // line without a line end.
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
        return "\r\n";
    return !line.empty() && line.back() == '\n' ? "\n" : "";
}

std::string IntText(int32_t value)
{
    return std::to_string(value);
}

} // namespace

Config::Config()
{
    SetDefaults();
}

void Config::SetDefaults()
{
    mFileName = "Config.ini";
    for (int32_t f = 0; f < CONFIG_FOLDER_MAXIMUM; ++f)
        mFolders[f] = kFolderKeys[f].defaultValue;
    mUserFolder.clear();
    // Clearing this makes the next Load test the game's folder for writing again.
    mMoved = false;
    // The line vectors run in parallel and are cleared together. With no lines held, Save writes a
    // complete new file with all its sections.
    mLines.clear();
    mLineSections.clear();
    mLineValues.clear();
    mReadValues.clear();
    mNotConfiguration = false;
    mVideoGuid.clear();
    mVideoDriver = 0;
    mVideoMode = 0;
    mVideoRefresh = 0;
    // Above what GetGridSize allows, so a default of 50 becomes 16 at its first call.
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
    mSoundOutput = true;
}

void Config::ParseCommandLine(const CommandLine& line)
{
    const char* name = line.Value("config=");
    // "config=" with nothing after it keeps the current file name.
    if (name != nullptr && name[0] != '\0')
        mFileName = name;
}

bool Config::IsAdministrator()
{
    // Looks at whether the game's folder can be written, not at the user's account: an ordinary
    // user with a writable game folder counts as administrator here.
    return platform::IsFolderWritable("");
}

const char* Config::GetFolder(ConfigFolder folder) const
{
    // The pointer belongs to the stored string and holds until that folder is next set.
    return (folder >= 0 && folder < CONFIG_FOLDER_MAXIMUM) ? mFolders[folder].c_str() : "";
}

void Config::SetFolder(ConfigFolder folder, const char* value)
{
    // Null is stored as an empty folder, and a missing separator is added: "Music" becomes
    // "Music\". An index out of range is ignored.
    if (folder >= 0 && folder < CONFIG_FOLDER_MAXIMUM)
        mFolders[folder] = WithSeparator(value != nullptr ? value : "");
}

int32_t Config::GetGridSize()
{
    // Lowers the stored field and not just the result, so values written later carry the limited
    // size.
    mGridSize = std::min(mGridSize, kGridSizeUsed);
    return mGridSize;
}

bool Config::PrependInstallFolder(char* buffer, size_t size) const
{
    const std::string& installFrom = mFolders[CONFIG_INSTALLFROM];
    if (buffer == nullptr || installFrom.empty())
        return false;
    const std::string joined = installFrom + buffer;
    DIALOG_ASSERT_TEXT(
        joined.size() < size,
        "(strlen(relativePathBuffer) < bufferSize) && \"Filename too long for path concatenation\"");
    // The terminator needs room too: a folder of 8 characters and a name of 7 just fill a buffer
    // of 16, and a name of 8 is refused. On failure the buffer keeps its contents.
    if (joined.size() >= size)
        return false;
    std::memcpy(buffer, joined.c_str(), joined.size() + 1);
    return true;
}

bool Config::MoveToUserFolder(const std::string& documentsFolder)
{
    if (documentsFolder.empty())
        return false;
    // The documents folder may lie outside the home folder; its name is the system's.
    platform::AddSystemFolder(documentsFolder);
    std::string userFolder = documentsFolder;
    if (!IsSeparator(userFolder.back()))
        userFolder += '/';
    userFolder += kUserFolderName;
    userFolder += '/';
    // Only the file part moves along: with "config=sets/My.ini" the new file is My.ini directly in
    // the user folder.
    const std::string fileName = FilePart(mFileName);
    if (!PathExists(userFolder) && !MakeDirectoryPath(userFolder.c_str()))
        return false;
    // A folder that exists may still refuse writing, so it is tested even when it was not made
    // just now.
    if (!platform::IsFolderWritable(userFolder))
        return false;
    // Also into a folder that an earlier start made but could not fill.
    if (!PathExists(userFolder + fileName))
        CopyFile(mFileName.c_str(), (userFolder + fileName).c_str());
    // The members change only after the checks have passed, so a failed move leaves the
    // configuration name and folder as they were.
    mUserFolder = userFolder;
    mFileName = userFolder + fileName;
    mMoved = true;
    return true;
}

bool Config::Load(const char* path)
{
    // Once moved, a later Load does not move again; mFileName then already points into the user
    // folder.
    if (!mMoved && !IsAdministrator())
    {
        // Without a folder to write, no profile, replay or setting could be kept.
        const std::string documents = platform::DocumentsFolder();
        if (!MoveToUserFolder(documents))
        {
            const std::string what =
                documents.empty()
                    ? std::string("no documents folder is known for the player's files (neither "
                                  "XDG_DOCUMENTS_DIR nor HOME is set)")
                    : "no folder for the player's files could be made in \"" + documents + "/" +
                          kUserFolderName + "/\"";
            platform::ShowMessageBox("Error",
                                     "The game's folder cannot be written, and " + what +
                                         ". Set XDG_DOCUMENTS_DIR or HOME to a folder you can write, or run "
                                         "the game from a folder you can write.",
                                     platform::BOX_OK);
            return false;
        }
    }

    // Must come after the move, which changes mFileName. A path given by the caller is read from
    // where it is, moved or not.
    const std::string name = path != nullptr ? std::string(path) : mFileName;
    std::vector<std::string> lines;
    bool whole = true;
    if (!ReadLines(name, lines, whole))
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

    // Taken before reading: redirecting one folder creates its parents, which may be
    // another key's folder (the log folder lies in the save folder).
    for (ConfigFolder folder : kUserFolders)
        mUserFolderExisted[folder] = mMoved && PathExists(mUserFolder + mFolders[folder]);
    // Only the section and key of each entry are used here, to number the settings. The autolaunch
    // entries stand before VERSION, so registering them between Load and Save would shift the
    // numbers stored in mLineValues.
    const std::vector<WrittenValue> written = WrittenValues();
    // Gives -1 for a key the writer does not write, such as VCRFILE or an unknown one; MergedText
    // then leaves that line as it is. Two lines with the same key get the same index.
    const auto writtenIndex = [&written](int32_t section, const std::string& key)
    {
        for (size_t v = 0; v < written.size(); ++v)
        {
            if (written[v].section == section && platform::EqualsNoCase(key, written[v].key))
                return static_cast<int32_t>(v);
        }
        return -1;
    };
    // The values a redirected folder's line gave, before the redirection changed them.
    std::vector<std::pair<int32_t, std::string>> redirected;
    mLines = std::move(lines);
    mLineSections.assign(mLines.size(), SECTION_NONE);
    mLineValues.assign(mLines.size(), -1);
    bool anySection = false;
    // The first line that is no section header, key=value line, comment or blank line.
    size_t strayLine = 0;
    FileLine line;
    int32_t section = SECTION_NONE;
    for (size_t i = 0; i < mLines.size(); ++i)
    {
        mLineSections[i] = section;
        // Such a line is skipped before the section can be reset, so a very long comment does not
        // end its section as a short one does.
        if (!FitsLineBuffer(mLines[i]))
        {
            // Too long to read; only a comment may be that long in a configuration file.
            if (Trimmed(mLines[i]).rfind("//", 0) != 0 && strayLine == 0)
                strayLine = i + 1;
            continue;
        }
        // FileLine works on a copy, because mLines must keep the original text for writing back.
        // The extra byte is the terminator.
        std::memcpy(line.mLine, mLines[i].c_str(), mLines[i].size() + 1);
        const int32_t kind = line.ProcessStr();
        if (kind == FILELINE_EMPTY || kind == FILELINE_COMMENT)
        {
            // A blank or comment line closes the section, and settings after it are ignored until
            // another header. Marking the line as outside also makes MergedText put added keys
            // before it, directly below the section's last setting.
            section = SECTION_NONE;
            mLineSections[i] = section;
            continue;
        }
        // Line numbers are counted from 1, so 0 can mean that none was found. The first stray line
        // is the one kept for the message.
        if (!IsConfigurationLine(kind, line.mLine) && strayLine == 0)
            strayLine = i + 1;
        if (kind != FILELINE_DATA && kind != FILELINE_BRACE)
            continue;
        // Headers are looked for only while no section is open, so a blank or comment line has to
        // stand between one section and the next header.
        if (section == SECTION_NONE)
        {
            for (int32_t s = SECTION_COMPONENTS; s < kSectionCount; ++s)
            {
                if (std::strstr(line.mLine, kSectionHeaders[s]) != nullptr)
                {
                    section = s;
                    break;
                }
            }
            anySection = anySection || section != SECTION_NONE;
            mLineSections[i] = section;
            continue;
        }
        const char* equals = std::strchr(line.mLine, '=');
        if (equals == nullptr)
            continue;
        // The split is at the first "=", so a value may contain further ones.
        const std::string key = Trimmed(std::string(line.mLine, static_cast<size_t>(equals - line.mLine)));
        std::string value = Trimmed(equals + 1);
        // A closing quote is dropped only after an opening one: "\"Music\"" becomes Music, whereas
        // Music" keeps its quote. Blanks inside the quotes stay, since trimming came earlier.
        if (!value.empty() && value.front() == '"')
        {
            value.erase(0, 1);
            if (!value.empty() && value.back() == '"')
                value.pop_back();
        }
        ReadLine(section, key, value);
        mLineValues[i] = writtenIndex(section, key);
        // Notes the folder as the file spelled it, with a separator added. Without this the
        // redirected path would look like the value that was read, and Save would leave the old
        // path in the file.
        for (ConfigFolder folder : kUserFolders)
        {
            if (mMoved && mLineValues[i] >= 0 && platform::EqualsNoCase(key, kFolderKeys[folder].key))
                redirected.emplace_back(mLineValues[i], WithSeparator(value));
        }
    }
    // Taken from the fields after parsing and not from the file's text, so a different spelling is
    // no change: "VSYNC=(2)" reads as true, both sides give "1", and the line stays as typed.
    mReadValues.clear();
    for (const WrittenValue& value : WrittenValues())
        mReadValues.push_back(value.text);
    for (const auto& [index, value] : redirected)
        mReadValues[static_cast<size_t>(index)] = value;

    // One known section, no stray line and a complete read are all needed before the file may be
    // overwritten. Pointing "config=" at some other text file thus cannot destroy it. Load still
    // succeeds with the values it found.
    mNotConfiguration = !anySection || strayLine != 0 || !whole;
    if (mNotConfiguration)
    {
        std::string why;
        if (!whole)
            why = "it is larger than any configuration file (only its start was read)";
        else if (!anySection)
            why = "it has none of the sections [COMPONENTS], [INSTALL], [AUTOLAUNCH] and [VERSION]";
        else
            why = "its line " + std::to_string(strayLine) +
                  " is no section header, key=value line, comment or blank line";
        std::fprintf(stderr,
                     "\"%s\" is no configuration file to write back: %s. The game runs with what it "
                     "read, and the file is left as it is.\n",
                     name.c_str(), why.c_str());
        TRACE_LINE(TRACE_ERROR, "%s is no configuration file (%s); it is not written", name.c_str(),
                   why.c_str());
    }
    else if (mMoved)
    {
        // Stores the redirected folders at once, so the next start finds them in the user folder's
        // file. The target is mFileName even if Load was given a path.
        Save(nullptr);
    }
    // The installation folder is a path the player's system gave, like the documents folder:
    // the file layer keeps its name as it stands ("/opt/falcon" holds no device name).
    platform::AddSystemFolder(mFolders[CONFIG_INSTALLFROM]);
    return true;
}

// Tries the folder table first, then the settings of the open section. Keys are compared without
// regard to case, and an unknown key is ignored. When a key occurs twice, the later line usually
// wins, because each line simply sets its field again.
void Config::ReadLine(int32_t section, const std::string& key, const std::string& value)
{
    for (int32_t f = 0; f < CONFIG_FOLDER_MAXIMUM; ++f)
    {
        if (kFolderKeys[f].section != section || !platform::EqualsNoCase(key, kFolderKeys[f].key))
            continue;
        const ConfigFolder folder = static_cast<ConfigFolder>(f);
        // Only user folders that have a line in the file get here; one without a line keeps its
        // default path.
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
            {"WINDOWEDMODE", &mWindowedMode}, {"RUNBENCHMARKS", &mRunBenchmarks}, {"VSYNC", &mVSync},
            {"SOUNDOUTPUT", &mSoundOutput}};
        for (const IntKey& entry : ints)
        {
            if (platform::EqualsNoCase(key, entry.key))
            {
                // A value without a number leaves the field as it was, but the key still counts as
                // handled.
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
            // 200 becomes 104 and -5 becomes 0. The lower limit of GetGridSize is applied later.
            if (ScanInt(value, mGridSize))
                mGridSize = std::clamp(mGridSize, 0, kGridSizeMaximum);
        }
        else if (platform::EqualsNoCase(key, "VIDEOGUID"))
        {
            // Keeps what stands before the first comma; without a comma find returns npos and the
            // whole value is taken.
            mVideoGuid = value.substr(0, value.find(','));
        }
    }
    else if (section == SECTION_AUTOLAUNCH && AutoLaunch().setMode != nullptr)
    {
        // The test on setMode stands for the whole set: the other functions are called without a
        // test of their own.
        const ConfigAutoLaunch& autoLaunch = AutoLaunch();
        if (platform::EqualsNoCase(key, "MODE"))
        {
            autoLaunch.setMode(value.c_str());
        }
        else if (platform::EqualsNoCase(key, "LAUNCHTIME"))
        {
            int32_t seconds = 0;
            if (ScanInt(value, seconds))
                autoLaunch.setLaunchTime(seconds);
        }
        else if (platform::EqualsNoCase(key, "VCRCYCLE"))
        {
            bool cycle = false;
            if (ScanBool(value, cycle))
                autoLaunch.setVCRCycle(cycle);
        }
        else if (platform::EqualsNoCase(key, "VCRFILE"))
        {
            // An empty name names no replay.
            if (!value.empty())
                autoLaunch.setVCRFile(value.c_str());
        }
        else if (platform::EqualsNoCase(key, "IPADDRESS"))
        {
            autoLaunch.setIP(value.c_str());
        }
    }
    else if (section == SECTION_VERSION)
    {
        const NumberRead<float> version = ReadFloat(value.c_str());
        // Text without a number keeps the -1 of the defaults.
        if (platform::EqualsNoCase(key, "VERSION") && version.status != NumberStatus::NoNumber)
            mVersion = version.value;
    }
}

// Points one of the player's folders below mUserFolder, filling a new folder with the files from
// the path the configuration gave. It relies on mFolders still holding the earlier value, normally
// the default, which is the part appended to mUserFolder.
void Config::RedirectFolder(ConfigFolder folder, const std::string& fileValue)
{
    // Written back with one separator throughout, the one the folder values use.
    std::string candidate = mUserFolder + mFolders[folder];
    // "docs/QVF/" and "UserData\Log\" give "docs\QVF\UserData\Log\".
    std::replace(candidate.begin(), candidate.end(), '/', '\\');
    // The folder was there before this Load, so the file's own value is used; after an earlier
    // start that is normally the redirected path saved then. Nothing is copied again, which leaves
    // the player's files there alone.
    if (mUserFolderExisted[folder])
    {
        SetFolder(folder, fileValue.c_str());
        return;
    }
    // If the folder cannot be made, the setting falls back to the path in the file.
    if (!MakeDirectoryPath(candidate.c_str()))
    {
        SetFolder(folder, fileValue.c_str());
        return;
    }
    if (!fileValue.empty())
        CopyFolderFiles(fileValue.c_str(), candidate.c_str());
    SetFolder(folder, candidate.c_str());
}

std::vector<Config::WrittenValue> Config::WrittenValues() const
{
    std::vector<WrittenValue> values;
    for (int32_t f = 0; f < CONFIG_FOLDER_MAXIMUM; ++f)
    {
        // The two install folders are left out here and added further down, so that the entries of
        // each section stay together.
        if (kFolderKeys[f].section == SECTION_COMPONENTS)
            values.push_back({SECTION_COMPONENTS, kFolderKeys[f].key, mFolders[f]});
    }
    const auto add = [&values](int32_t section, const char* key, std::string text) {
        values.push_back({section, key, std::move(text)});
    };
    // The grid size as it stands: Save limits it first.
    add(SECTION_COMPONENTS, "GRIDSIZE", IntText(mGridSize));
    add(SECTION_COMPONENTS, "CPURATING", IntText(mCpuRating));
    add(SECTION_COMPONENTS, "SYSTEMRAM", IntText(mSystemRam));
    add(SECTION_COMPONENTS, "VIDEORAM", IntText(mVideoRam));
    add(SECTION_COMPONENTS, "OBJDETAIL", IntText(mObjDetail));
    add(SECTION_COMPONENTS, "TEXDETAIL", IntText(mTexDetail));
    add(SECTION_COMPONENTS, "VIDEOGUID", mVideoGuid);
    add(SECTION_COMPONENTS, "VIDEODRIVER", IntText(mVideoDriver));
    add(SECTION_COMPONENTS, "VIDEOMODE", IntText(mVideoMode));
    add(SECTION_COMPONENTS, "VIDEOREFRESH", IntText(mVideoRefresh));
    add(SECTION_COMPONENTS, "WINDOWEDMODE", IntText(mWindowedMode ? 1 : 0));
    add(SECTION_COMPONENTS, "RUNBENCHMARKS", IntText(mRunBenchmarks ? 1 : 0));
    add(SECTION_COMPONENTS, "FSAA", IntText(mFsaa));
    add(SECTION_COMPONENTS, "VSYNC", IntText(mVSync ? 1 : 0));
    add(SECTION_COMPONENTS, "SHADERLEVEL", IntText(mShaderLevel));
    add(SECTION_COMPONENTS, "LANGUAGEINDEX", IntText(mLanguageIndex));
    add(SECTION_COMPONENTS, "SOUNDOUTPUT", IntText(mSoundOutput ? 1 : 0));
    add(SECTION_INSTALL, "INSTALLFROM", mFolders[CONFIG_INSTALLFROM]);
    add(SECTION_INSTALL, "INSTALLTO", mFolders[CONFIG_INSTALLTO]);
    // Only these two autolaunch keys are written. VCRCYCLE, VCRFILE and IPADDRESS are read but not
    // listed, so their lines stay in the file unchanged.
    if (AutoLaunch().modeText != nullptr)
    {
        add(SECTION_AUTOLAUNCH, "MODE", AutoLaunch().modeText());
        add(SECTION_AUTOLAUNCH, "LAUNCHTIME", IntText(AutoLaunch().launchTime()));
    }
    char version[64];
    // Always six decimals, so -1 is written as "-1.000000". The largest float takes 46 characters,
    // 47 with a sign, which fits the buffer.
    std::snprintf(version, sizeof(version), "%f", static_cast<double>(mVersion));
    add(SECTION_VERSION, "VERSION", version);
    return values;
}

// Builds the new file text from the lines read and the current values: unchanged lines are copied,
// changed ones replaced, missing keys added to their section, and missing sections appended. It
// changes no member, so it can be called again with other values.
std::string Config::MergedText(const std::vector<WrittenValue>& values) const
{
    // Added lines end as the file's first line does.
    const std::string end =
        mLines.empty() || LineEnd(mLines.front()).empty() ? "\n" : LineEnd(mLines.front());
    std::vector<bool> present(values.size(), false);
    // The last line of each section, -1 for one the file lacks. Slot 0 collects lines outside a
    // section and is not used for adding.
    int32_t lastLine[kSectionCount];
    std::fill(std::begin(lastLine), std::end(lastLine), -1);
    for (size_t i = 0; i < mLines.size(); ++i)
    {
        if (mLineValues[i] >= 0)
            present[static_cast<size_t>(mLineValues[i])] = true;
        // Later lines overwrite earlier ones, so if a section occurs twice, its missing keys go
        // after the second.
        lastLine[mLineSections[i]] = static_cast<int32_t>(i);
    }
    // Lists the section's entries that no line holds, each with a line end. If endLast is false
    // the final one is cut off, and the size test covers the case of nothing missing.
    const auto missing = [&](int32_t section, bool endLast)
    {
        std::string lines;
        for (size_t v = 0; v < values.size(); ++v)
        {
            if (values[v].section == section && !present[v])
                lines += std::string(values[v].key) + "=" + values[v].text + end;
        }
        if (!endLast && lines.size() >= end.size())
            lines.resize(lines.size() - end.size());
        return lines;
    };

    std::string text;
    for (size_t i = 0; i < mLines.size(); ++i)
    {
        const int32_t v = mLineValues[i];
        // If VSYNC was read as "0" and is now "1", its line becomes "VSYNC=1" with the line end it
        // had; spacing and quotes around the old value are lost. An equal value copies the line
        // untouched.
        if (v >= 0 && values[static_cast<size_t>(v)].text != mReadValues[static_cast<size_t>(v)])
        {
            const WrittenValue& value = values[static_cast<size_t>(v)];
            text += std::string(value.key) + "=" + value.text + LineEnd(mLines[i]);
        }
        else
        {
            text += mLines[i];
        }
        const int32_t section = mLineSections[i];
        if (section != SECTION_NONE && lastLine[section] == static_cast<int32_t>(i))
        {
            const std::string added = missing(section, true);
            // The section may end at a last line without a line end; the first added key would
            // otherwise run on in that line.
            if (!added.empty() && LineEnd(text).empty())
                text += end;
            text += added;
        }
    }
    // Whole sections the file lacks go at its end, each after an empty line; the version
    // line closes the file without a line end.
    for (int32_t section = SECTION_COMPONENTS; section < kSectionCount; ++section)
    {
        if (lastLine[section] >= 0)
            continue;
        if (!text.empty())
        {
            if (LineEnd(text).empty())
                text += end;
            // Looks for a second line end before the final one: "A=1\n" gets another, "A=1\n\n"
            // does not. The empty line is needed for reading, since Load recognises a header only
            // after the previous section is closed. The size test keeps the position from going
            // below zero.
            if (text.size() < 2 * end.size() ||
                text.compare(text.size() - 2 * end.size(), end.size(), end) != 0)
                text += end;
        }
        text += std::string(kSectionHeaders[section]) + end + missing(section, section != SECTION_VERSION);
    }
    return text;
}

// Writes the merged text to path, or to mFileName for null. The lines and values kept by Load are
// not refreshed, so each Save merges with the file as Load read it, and changes made to the file
// on disk since then are not taken in.
bool Config::Save(const char* path)
{
    const std::string target = path != nullptr ? std::string(path) : mFileName;
    if (mNotConfiguration)
    {
        TRACE_LINE(TRACE_ERROR, "Not saving %s: the file read was no configuration file", target.c_str());
        return false;
    }
    // The writer stores the grid size it writes.
    GetGridSize();
    // WrittenValues reads mGridSize directly, so it has to run after the call that limits it.
    const std::string text = MergedText(WrittenValues());
    MakeWritable(target.c_str());
    if (AtomicFile::Save(target.c_str(), text.data(), text.size(), nullptr))
        return true;
    ReportFailedSave(target.c_str());
    return false;
}

void SetConfigAutoLaunch(const ConfigAutoLaunch& autoLaunch)
{
    // Must be called before Load, or the [AUTOLAUNCH] settings are passed over. The structure has
    // to be filled completely, because only setMode and modeText are tested for null before the
    // others are called.
    AutoLaunch() = autoLaunch;
}

bool MakeDirectoryPath(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    const std::filesystem::path folder = platform::ResolveDataPath(path);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    platform::NoteFolderChange();
    // Success means that the folder exists now. The result of create_directories would not do, as
    // it is false for a folder that was already there.
    return std::filesystem::is_directory(folder, error);
}

void CopyFolderFiles(const char* from, const char* to)
{
    if (from == nullptr || to == nullptr)
        return;
    std::error_code error;
    const std::filesystem::path source = platform::ResolveDataPath(from);
    const std::string target = WithSeparator(to);
    // Copies one level only. A source that cannot be opened ends the loop at once without a
    // message, and so does a failed step to the next entry.
    for (std::filesystem::directory_iterator it(source, error), end; !error && it != end; it.increment(error))
    {
        // is_regular_file follows links, so a link to a file needs its own test to be left out.
        if (!it->is_regular_file(error) || it->is_symlink(error))
            continue;
        const std::string name = it->path().filename().string();
        CopyFile(it->path().string().c_str(), (target + name).c_str());
    }
}

} // namespace qorv
