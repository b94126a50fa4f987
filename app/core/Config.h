// The installation's configuration, Config.ini: data folders, hardware and video settings,
// install paths, the auto-launch settings (kept by the auto-launch control) and a version.
// Read once at start-up and written back at exit.
#pragma once

#include "app/core/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

// The folder values, in the order of the file's keys. Each ends with a separator when set.
enum ConfigFolder : int32_t
{
    CONFIG_SEASONDIR,
    CONFIG_CHAMPIONSHIPOFFICIALDIR,
    CONFIG_CHAMPIONSHIPCUSTOMDIR,
    CONFIG_SOUNDDIR,
    CONFIG_VEHICLESOUND,
    CONFIG_OPTIONSANIM,
    CONFIG_OPTIONSFLAGS,
    CONFIG_OPTIONSSOUNDS,
    CONFIG_OPTIONSDIR,
    CONFIG_REPLAYDIR,
    CONFIG_TIMEATTACKDIR,
    CONFIG_DRIVERDUELDIR,
    CONFIG_DRIVINGSCHOOLDIR,
    CONFIG_MOVIEDIR,
    CONFIG_TRACKSDIR,
    CONFIG_PITSDIR,
    CONFIG_VEHICLESDIR,
    CONFIG_DRIVERSDIR,
    CONFIG_LOGDIR,
    CONFIG_SAVEDIR,
    CONFIG_MUSICDIR,
    CONFIG_INSTALLFROM,
    CONFIG_INSTALLTO,
    CONFIG_CAMERAEDITORRESOURCEDIR,
    CONFIG_FOLDER_MAXIMUM,
};

class Config
{
public:
    Config();

    void SetDefaults();

    // "config=<file>" names another configuration file.
    void ParseCommandLine(const CommandLine& line);

    // Reads path (the configuration file name when null). Without the rights of an
    // administrator the configuration first moves to the user's documents folder. False
    // when the file cannot be read: the program cannot start. A file in which no section is
    // recognised is no Config.ini: the defaults stay, it is said on the error output, and
    // no save writes over it.
    bool Load(const char* path);
    // Writes path (the configuration file name when null), whole or not at all
    // (AtomicFile). Over the file read, only the lines of values that changed are rewritten
    // and missing keys are added to their sections; comments, unknown keys and every other
    // line stay byte for byte. Without a file read, the whole layout is written. False when
    // the file read was no Config.ini or the write failed; the old file is kept then.
    bool Save(const char* path);

    // Moves the configuration to "QVF" under documentsFolder: a first move creates the folder
    // and copies the installation's Config.ini into it. From then on the file name is the
    // copy and the next Load redirects the user-writable folders there. False when
    // documentsFolder is empty or the folder cannot be made.
    bool MoveToUserFolder(const std::string& documentsFolder);

    // On this system an administrator is a user who may write into the installation
    // folder (the current folder).
    static bool IsAdministrator();

    const char* GetFolder(ConfigFolder folder) const;
    // Stores value with a trailing backslash added to a non-empty value that lacks a
    // separator at its end.
    void SetFolder(ConfigFolder folder, const char* value);

    // GRIDSIZE limited to at most 16; the limited value is stored.
    int32_t GetGridSize();

    // buffer becomes INSTALLFROM followed by its old text. False, changing nothing, for a
    // missing buffer, an empty INSTALLFROM or a result that would not fit size bytes.
    bool PrependInstallFolder(char* buffer, size_t size) const;

    const std::string& GetFileName() const { return mFileName; }
    void SetFileName(const char* name) { mFileName = name != nullptr ? name : ""; }
    // The documents folder in use after a move; "" otherwise.
    const std::string& GetUserFolder() const { return mUserFolder; }
    // False after a Load found no configuration file: Save then writes nothing.
    bool MayWriteBack() const { return !mNotConfiguration; }
    bool IsMoved() const { return mMoved; }

    std::string mVideoGuid;
    int32_t mVideoDriver;
    int32_t mVideoMode;
    int32_t mVideoRefresh;
    int32_t mGridSize;
    int32_t mCpuRating;
    int32_t mSystemRam;
    int32_t mVideoRam;
    bool mWindowedMode;
    bool mRunBenchmarks;
    bool mVSync;
    int32_t mObjDetail;
    int32_t mTexDetail;
    int32_t mFsaa;
    float mVersion;
    int32_t mShaderLevel;
    int32_t mLanguageIndex;
    // 0 runs the game silent: no sound device is opened.
    bool mSoundOutput;

private:
    // One value the writer writes: its section, key and text.
    struct WrittenValue
    {
        int32_t section;
        const char* key;
        std::string text;
    };

    void ReadLine(int32_t section, const std::string& key, const std::string& value);
    void RedirectFolder(ConfigFolder folder, const std::string& fileValue);
    // Every value the writer writes, in the file's order.
    std::vector<WrittenValue> WrittenValues() const;
    // The text of a save over the lines read.
    std::string MergedText(const std::vector<WrittenValue>& values) const;

    std::string mFileName;
    std::string mFolders[CONFIG_FOLDER_MAXIMUM];
    std::string mUserFolder;
    bool mMoved;
    bool mUserFolderExisted[CONFIG_FOLDER_MAXIMUM] = {};
    // The file last read, line by line with the line ends, so that a save keeps every line
    // it has no reason to change.
    std::vector<std::string> mLines;
    // For each line, the section it lies in (its header included) and the written value it
    // sets (an index into WrittenValues), or -1.
    std::vector<int32_t> mLineSections;
    std::vector<int32_t> mLineValues;
    // The written values as the file read gave them; a value still the same keeps its line.
    std::vector<std::string> mReadValues;
    // Set when the file read held no section: it is no configuration file.
    bool mNotConfiguration = false;
};

extern Config gConfig;

// The [AUTOLAUNCH] values belong to the auto-launch control, which stands above this folder:
// it hands its setters and getters here as the program starts (AutoLaunchControl.cpp). Until
// then the section is neither read nor written.
struct ConfigAutoLaunch
{
    void (*setMode)(const char* text);
    void (*setLaunchTime)(int32_t seconds);
    void (*setVCRCycle)(bool cycle);
    void (*setVCRFile)(const char* file);
    void (*setIP)(const char* ipAddress);
    const char* (*modeText)();
    int32_t (*launchTime)();
};
void SetConfigAutoLaunch(const ConfigAutoLaunch& autoLaunch);

// Creates every folder along path (either separator), then path itself; existing ones are
// no error. False when the last cannot be made.
bool MakeDirectoryPath(const char* path);
// Copies every plain file (no sub-folder, no link) of from into to under the same name;
// files that cannot be read are skipped.
void CopyFolderFiles(const char* from, const char* to);

} // namespace qorv
