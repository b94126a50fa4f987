// The viewed car's timing texts for the in-car displays and the TV overlays. Every formatter
// writes its placeholder first and overwrites it only when the value is known; the long forms
// show three decimals, the short forms one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qorv
{

class Slot;

// Width of " m:ss.sss".
constexpr int32_t LAP_TIME_FORMAT_STRING_LEN = 9;

class DataAcquisition
{
public:
    // The running lap, or the last completed lap for 15 s after the line.
    int32_t FormatCurrentLapTime(char* out, size_t size) const;
    int32_t FormatCurrentLapTimeShort(char* out, size_t size) const;
    // The reference car's best lap (the leader, or the viewed car itself).
    int32_t FormatBestLapTime(char* out, size_t size) const;
    int32_t FormatBestLapTimeShort(char* out, size_t size) const;
    // The viewed car's current lap against the reference's best lap at the last timing line.
    int32_t FormatSplitGap(char* out, size_t size) const;
    int32_t FormatSplitGapShort(char* out, size_t size) const;
    // The gap to the car ahead and to the car behind in the running order: seconds on the
    // same lap, else whole laps.
    int32_t FormatGapAhead(char* out, size_t size) const;
    int32_t FormatGapAheadShort(char* out, size_t size) const;
    int32_t FormatGapBehind(char* out, size_t size) const;
    int32_t FormatGapBehindShort(char* out, size_t size) const;

    // The track gap from car behind to car ahead: false when either is missing or the car
    // ahead has fewer laps. On the same lap (or a lap ahead but behind on the track) gap is
    // the metres between them and laps 0; otherwise gap is 0 and laps the whole laps.
    static bool GetTrackGap(const Slot* ahead, const Slot* behind, float& gap, int32_t& laps);

    // The race's lap count as the displays show it, 0 when it is not known there: none in an
    // endurance event; in a network game the session's laps, else the "Race Laps" option
    // while "Race Distance in Laps" is on.
    static int32_t GetShownRaceLaps();

    // The viewed car's gear (negative reverse, 0 neutral), speed and engine speed; 0 without
    // a viewed car.
    int32_t GetGear() const;
    float GetSpeedKmh() const;
    float GetSpeedMph() const;
    float GetEngineRpm() const;

    // Warnings of the viewed car. The overheating and low-fuel tests also tell the pit radio
    // while the player drives the car.
    bool IsEngineOverheating() const;
    // 1 while a pit stop is requested or under way, else 0.
    int32_t GetPitState() const;
    bool IsFuelLow() const;
    bool HasPenalty() const;
    bool IsDisqualified() const;
    // A yellow flag in the viewed car's sector or the next.
    bool IsYellowFlag() const;
    bool IsBlueFlag() const;

private:
    int32_t FormatLapTime(char* out, size_t size, bool shortForm) const;
    int32_t FormatBestLap(char* out, size_t size, bool shortForm) const;
    int32_t FormatSplit(char* out, size_t size, bool shortForm) const;
    int32_t FormatGap(char* out, size_t size, bool ahead, bool shortForm) const;
};

extern DataAcquisition gDataAcquisition;

} // namespace qorv
