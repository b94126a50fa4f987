// The dedicated server's settings and its list of events, kept in the text file
// "DedicatedServer.ini" in the user folder beside the profiles. One table of keys
// (DedicatedServerSettings.cpp) is walked by the reader and the writer alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qorv
{

struct DedicatedServerSettings
{
    static constexpr const char* kFileName = "DedicatedServer.ini";
    // The upload speed that stands for a value below 1 (a modem's, kbit/s).
    static constexpr int32_t kDefaultUploadSpeed = 22;
    // The longest line the file holds, characters; the rest of a longer one is dropped.
    static constexpr size_t kMaxLine = 511;

    // Read and written back; nothing else uses them.
    int32_t mDSFM = 0;
    std::string mGameDatabase;
    int32_t mMaxAiPlayers = 0;
    int32_t mFlagRules = 1;
    int32_t mFuelUsage = 1;
    int32_t mTireUsage = 1;
    int32_t mMechFailures = 1;
    int32_t mWeather = 0;
    float mRainAmount = 0.0f;
    bool mAllowDupVehicles = false;
    int32_t mDamageMultiplier = 100;

    // 0 to 4, or 5: from the upload speed (NetConnectionType).
    int32_t mConnectionType = 0;
    // kbit/s, at least 1 once read.
    int32_t mUploadSpeed = kDefaultUploadSpeed;
    int32_t mMaxPlayers = 3;
    // An empty name hosts as "Unnamed server".
    std::string mRaceName;
    // The join password as typed; the file is its owner's alone and the text is never shown.
    std::string mPassword;
    bool mForceCockpit = false;
    bool mAllowAIControl = true;
    int32_t mStartHour = 12;
    bool mLobbyBroadcast = true;
    bool mLiveReporting = false;
    // Decimal seconds, kept as the text typed.
    std::string mLivePeriod;
    bool mLiveUpdates = false;
    std::string mLiveUpdatePeriod;
    bool mSessionPractice1 = true;
    bool mSessionPractice2 = false;
    bool mSessionQualify1 = false;
    bool mSessionRace = false;
    bool mSessionSecondRace = true;
    int32_t mSessionPractice1Mins = 30;
    int32_t mSessionPractice2Mins = 30;
    int32_t mSessionQualify1Mins = 30;
    int32_t mSessionRaceMins = 60;
    int32_t mSessionRaceLaps = 0;
    int32_t mSkipFormation = 1;
    int32_t mDifficultyMode = 0;
    bool mEnableCollisions = true;
    int32_t mSessionRepairMins = 2;
    int32_t mSessionResultsMins = 0;
};

// The file's text: the settings replace only the keys the text holds; the lines after
// "[TRACKS]" are appended to tracks, each as it stands. Lines are at most 511 characters
// (the rest of a longer line is dropped); "\r" ends a line as "\n" does; "//" starts a
// comment, except inside a quoted value. A number beyond what its key allows is kept at the
// nearest end, and notes, when given, receive a sentence for each.
void ParseDedicatedSettings(std::string_view text, DedicatedServerSettings& settings, std::vector<std::string>& tracks,
                            std::vector<std::string>* notes = nullptr);
// The file holds line as one line of its own, as it stands: no longer than kMaxLine and
// without a line end ("\r" or "\n") that would cut it; an event of the track list also
// without the comment mark "//".
bool FitsDedicatedSettingsLine(std::string_view line);
bool FitsDedicatedTrackLine(std::string_view line);
// The complete file for settings and tracks.
std::string FormatDedicatedSettings(const DedicatedServerSettings& settings, const std::vector<std::string>& tracks);

// Reads the file at path; false, changing nothing, when it cannot be read. A number kept within
// its key's range is said once on the error output, naming the file.
bool ReadDedicatedSettings(const std::string& path, DedicatedServerSettings& settings, std::vector<std::string>& tracks);
// Replaces the file at path whole, readable and writable by its owner only; false, with the
// old file kept and the failure reported, when it cannot be written.
bool WriteDedicatedSettings(const std::string& path, const DedicatedServerSettings& settings,
                            const std::vector<std::string>& tracks);

// The player-file option "Net Connection Type" (1 modem, 2 ISDN, 3 cable or DSL, 4 LAN) for
// a ConnectionType and the upload speed in kbit/s.
int32_t NetConnectionType(int32_t connectionType, int32_t uploadSpeed);

} // namespace qorv
