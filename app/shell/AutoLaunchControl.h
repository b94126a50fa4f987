// The unattended demonstration started from an idle main menu: after the mouse has rested on
// "MAIN MENU" for the launch time, a quick race in which the computer drives every car, back
// to the main menu when it ends or on Escape. Its settings are the [AUTOLAUNCH] values of
// Config.ini.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorv
{

enum AutoLaunchMode : int32_t
{
    ALM_OFF = 0,
    ALM_QUICKRACE = 1,
    ALM_REPLAY = 2,
    ALM_MULTISERVER = 3,
    ALM_MULTICLIENT = 4,
    ALM_MAXIMUM = 5,
};

class AutoLaunchControl
{
public:
    // The index of the first mode text equal to desc without regard to case; ALM_OFF when
    // none is.
    static int32_t ModeFromText(const char* desc);
    static const char* ModeToText(int32_t m);

    void SetMode(int32_t mode) { mMode = mode; }
    int32_t GetMode() const { return mMode; }
    // Whole seconds of idleness on the main menu before a launch, as Config.ini holds them;
    // a negative time counts as 0.
    void SetLaunchTime(int32_t seconds) { mLaunchTime = seconds < 0 ? 0 : seconds; }
    int32_t GetLaunchTime() const { return mLaunchTime; }

    // A set flag replaces the replay list with every ".Vcr" file under the configuration's
    // replay folder.
    void SetVCRCycle(bool cycle);
    bool GetVCRCycle() const { return mVCRCycle; }
    void SetVCRFile(const char* file);
    const std::vector<std::string>& GetVCRFiles() const { return mVCRFiles; }
    void SetIP(const char* ipAddress);
    const std::string& GetIP() const { return mIPAddress; }

    // A new visit to the menus: nothing launched, no idleness counted. A launch whose race
    // never ran (its session did not load) has its changes put back and ends the launches.
    void Reset();
    // Once per menu frame and once per game frame: counts idleness on the main menu and
    // launches; on the launched session's first frame starts its show. The frame's real
    // seconds come from the video manager, or are given.
    void Update();
    void Update(float frameSeconds);
    bool HasLaunched() const { return mLaunched; }
    // A launched race runs (or a replay launch, once replays launch).
    bool IsLaunchActive() const;
    // Escape or the end of the launched race: back to the main menu with the player's
    // settings.
    void EndLaunch();
    // Puts back what a launch changed, once; only a launch that took place restores anything.
    // Every session's end calls it before the profile is saved, so that a launched race left
    // otherwise (a quit) does not leave its settings in the player's profile.
    void PostLaunchRestore();
    float GetIdleTime() const { return mIdleTime; }

    // The mouse values compared between frames: position x and y, buttons 0 to 2.
    static constexpr int32_t kMouseValues = 5;

private:
    void Launch();
    // The launched race's first frame: the cameras' own switching, the TV page and the music.
    void StartLaunched();

    int32_t mInputSnapshot[kMouseValues] = {};
    bool mLaunched = false;
    bool mStarted = false;
    bool mLoadFailed = false;
    float mIdleTime = 0.0f;
    int32_t mSavedNoPlayer = 0;
    int32_t mSavedSettingsType = 0;
    uint32_t mSavedKeyMask = 1;
    bool mKeyMaskSaved = false;
    // The launch's changes were put back.
    bool mRestored = false;
    int32_t mLaunchTime = 600;
    int32_t mMode = ALM_OFF;
    bool mVCRCycle = false;
    std::string mIPAddress;
    std::vector<std::string> mVCRFiles;
};

extern AutoLaunchControl gAutoLaunchControl;

} // namespace qorv
