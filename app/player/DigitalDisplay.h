// The layout of one of a car's digital dashboard displays: the cockpit object that carries it,
// its RPM bars and lights, four text elements and where the session texts go.
#pragma once

#include <cstdint>

namespace qorv
{

// Text sizes and alignments of display elements. Alignment 1 is right.
enum DisplayTextSize : int32_t
{
    DISPLAY_TEXT_SMALL = 0,
    DISPLAY_TEXT_MEDIUM = 1,
    DISPLAY_TEXT_LARGE = 2,
};

enum DisplayTextAlignment : int32_t
{
    DISPLAY_ALIGN_LEFT = 0,
    DISPLAY_ALIGN_RIGHT = 1,
    DISPLAY_ALIGN_CENTER = 2,
};

// One text of a display (fuel, speed, gear, lap time): a heading and a value, each shown only
// when the file gives its position.
struct DisplayElement
{
    int32_t mHeadingShown;
    int32_t mHeadingSize;
    int32_t mHeadingAlignment;
    int32_t mHeadingPos[2];
    int32_t mValueShown;
    int32_t mValueSize;
    int32_t mValueAlignment;
    int32_t mValuePos[2];
};

// Bits of DigitalDisplay::mSessionMask.
enum DisplaySessionBits : int32_t
{
    DISPLAY_SESSION_PRACTICE = 1,
    DISPLAY_SESSION_WARMUP = 2,
    DISPLAY_SESSION_RACE = 4,
};

struct DigitalDisplay
{
    enum Element : int32_t
    {
        ELEMENT_FUEL,
        ELEMENT_SPEED,
        ELEMENT_GEAR,
        ELEMENT_LAPTIME,
        ELEMENT_MAXIMUM,
    };

    char mInstance[64];
    int32_t mRPMBars;
    float mRPMBarsRange[2];
    int32_t mRPMLights;
    float mRPMLightsRange[2];
    DisplayElement mElements[ELEMENT_MAXIMUM];
    int32_t mSessionMask;
    int32_t mPracticePos[2];
    int32_t mWarmupPos[2];
    int32_t mRacePos[2];
    int32_t mModesPosGiven;
    int32_t mModesPos[2];
};

// "SMALL", "MEDIUM" or "LARGE" into size and "LEFT", "CENTER" or "RIGHT" into alignment, in any
// case; another word leaves its field as it was.
void ParseTextParams(const char* sizeWord, const char* alignmentWord, int32_t& size, int32_t& alignment);

} // namespace qorv
