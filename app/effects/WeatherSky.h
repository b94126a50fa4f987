// The sky of the weather: the texture sets of the sky domes, taken from the shared sky archive of
// the track's climate region (a random set for each day of a weekend, sent to every machine as
// a sky event), and the sky box darkened by the time of day.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class zelkInstance;
class zelkMASFile;

namespace qorv
{

class Event;

class WeatherSky
{
public:
    static constexpr int32_t kRegionNorth = 0;
    static constexpr int32_t kRegionSouth = 1;
    static constexpr int32_t kRegionCentral = 2;
    static constexpr size_t kSetNameSize = 32;
    // The largest sky event payload.
    static constexpr int32_t kMaxEventSize = 160;

    // The sky box to darken; lastBrightness forgotten.
    void Init(zelkInstance* skyBox);
    // Forgets the sky box and the last brightness at the end of a session.
    void Post();

    // The archive's file name for a "Region" value (null: the key is missing) and the player's
    // "Reduced Track Textures" choice, with the region it stands for.
    static const char* ArchiveName(const char* region, bool reduced, int32_t* regionOut);
    // Opens the sky archive of the track's region, optionally picks a random set, puts the three
    // sets on the dome materials and closes the archive. A missing archive leaves the domes.
    void LoadSkyArchive(bool pickRandom);
    // A random set number among the archive's day sets (at most 10); none keeps the names.
    void PickRandomSet(const zelkMASFile& archive);
    // Puts the set's texture (or the last of its lettered parts A-D that exists) on stage 0 of
    // the material, read from the opened sky archive alone: a loose file of that name in any
    // folder is never opened. One report when none loads.
    static void ApplySkyTexture(const zelkMASFile& archive, const char* material, const char* set);
    // The names ApplySkyTexture tries for each part letter A-D in turn: the lettered part, the
    // whole texture and the set as given. The extension is the set's own from its first dot
    // (".TGA" without one); a part letter ending the set is dropped.
    static std::vector<std::array<std::string, 3>> TextureCandidates(const char* set);
    // Whether a received name is a set name of the kind ("DYTEX", "SRTEX" or "SSTEX"): three
    // digits, an optional part letter A-D and an optional extension of three characters.
    static bool IsSetName(const char* name, const char* kind);

    // Sends the three set names to every machine as a sky event.
    void PostSkyEvent() const;
    // A received sky event: ignored on the race-control machine unless a recording plays back;
    // names that are not set names are refused.
    void ApplySkyEvent(const Event& event);

    // The sky box's brightness for the time of day (seconds after midnight): dark before 04:00
    // and after 20:00, full from 06:00 to 18:00.
    void UpdateBrightness(float timeOfDay);
    // Sky box vertex brightness 0..1; the vertices are rewritten only when the grey changes.
    void SetBrightness(float level);
    // The sky draws with the scene; nothing of its own.
    void Draw() {}

    zelkInstance* mSkyBox = nullptr;
    int32_t mLastBrightness = -1;
    int32_t mRegion = kRegionCentral;
    char mDaySet[kSetNameSize] = "DYTEX000";
    char mSunriseSet[kSetNameSize] = "SRTEX000";
    char mSunsetSet[kSetNameSize] = "SSTEX000";
};

} // namespace qorv
