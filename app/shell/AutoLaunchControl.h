// The unattended demonstration started from an idle main menu. Only its settings exist so
// far: the [AUTOLAUNCH] values of Config.ini are handed here and asked back.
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

private:
    int32_t mLaunchTime = 600;
    int32_t mMode = ALM_OFF;
    bool mVCRCycle = false;
    std::string mIPAddress;
    std::vector<std::string> mVCRFiles;
};

extern AutoLaunchControl gAutoLaunchControl;

} // namespace qorv
