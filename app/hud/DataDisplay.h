// One of the digital dashboard displays of the player's car's cockpit: every frame its screen
// texture gets its background, RPM bars and shift lights, the value fields, the page of the
// on-screen mode and the session label, in bitmap fonts; its warning lamps, bars and lights
// are materials whose textures show frame 1 when on and 0 when off.
#pragma once

#include "app/player/DigitalDisplay.h"

#include <cstddef>
#include <cstdint>

class zelkFont;
class zelkInstance;
class zelkMaterial;
struct zelkSurface;
struct zelkTexture;

namespace qorv
{

class VehData;

constexpr int32_t kDisplayMaxBars = 70;
constexpr int32_t kDisplayMaxLights = 8;
constexpr int32_t kDisplayLamps = 8;

// The warning lamps, in the order of their materials.
enum DisplayLamp : int32_t
{
    LAMP_SL,  // engine overheating, blinking
    LAMP_PSY, // a stop asked for or under way
    LAMP_PSR, // standing in the pit box
    LAMP_LF,  // fuel low, blinking
    LAMP_RL,  // pit-lane limiter, blinking
    LAMP_FR,  // disqualified, blinking; else a penalty
    LAMP_FY,  // yellow flag, blinking
    LAMP_FB,  // blue flag, blinking
};
// Which lamps are on this frame for the viewed car; blinking lamps are on in the second half
// of each second of the session clock.
void GetDisplayLampStates(bool (&on)[kDisplayLamps]);

// The text at (x, y) in the font onto target: alignment 1 ends it at x, 2 centres it there
// (whole pixels), 0 starts it there. Nothing without text, font or target.
void DrawDisplayText(const char* text, int32_t x, int32_t y, zelkFont* font, zelkSurface* target,
                     int32_t alignment);
// A temperature text of the pages: Celsius, or Fahrenheit with english units, rounded, "%4d".
void FormatDisplayTemperature(char* out, size_t size, double celsius, bool english);
// A value as the whole number a display shows, rounded and held to the integers' range; 0 for
// a value that is no number (a car whose state went non-finite shows 0, not undefined text).
int32_t DisplayInteger(double value);
// Whether bar or light index of count over [low, high] is lit at rpm.
bool IsDisplayBarLit(int32_t index, int32_t count, const float (&range)[2], float rpm);

class DataDisplay
{
public:
    DataDisplay() = default;
    ~DataDisplay() { Release(); }
    DataDisplay(const DataDisplay&) = delete;
    DataDisplay& operator=(const DataDisplay&) = delete;

    // Display number 1..3 of the car; 0, or 1 when a font or a background picture is
    // missing. Nothing while no scene is loaded.
    int32_t Init(int32_t number, const VehData& car);
    // One frame.
    void Update();
    // Fonts and backgrounds go; every pointer is cleared.
    void Release();
    // The display's instance with its children shown or hidden.
    void SetVisible(bool visible);

    zelkTexture* GetTexture() const { return mTexture; }
    zelkFont* GetFont(int32_t size) const { return size >= 0 && size < 3 ? mFonts[size] : nullptr; }
    zelkSurface* GetBackground(bool lit) const { return lit ? mLit : mUnlit; }
    int32_t GetBarCount() const { return mBarCount; }
    int32_t GetLightCount() const { return mLightCount; }
    zelkMaterial* GetBar(int32_t bar) const { return mBars[bar]; }
    zelkMaterial* GetLamp(int32_t lamp) const { return mLamps[lamp]; }
    zelkInstance* GetInstance() const { return mInstance; }

private:
    void UpdateLamps();
    void UpdateBars();
    void UpdateFields();
    void DrawPage(int32_t page);
    void DrawLapPage();
    void DrawEnginePage();
    void DrawWheelPage(bool tyres);
    void DrawSessionLabel();
    // The material's texture frame on the viewed car's body and cockpit and on the display.
    void SetFrame(const zelkMaterial* material, bool on);
    void Text(const char* text, int32_t x, int32_t y, int32_t size, int32_t alignment);

    int32_t mNumber = 0;
    // By text size: small, medium, large.
    zelkFont* mFonts[3] = {};
    zelkTexture* mTexture = nullptr;
    zelkSurface* mUnlit = nullptr;
    zelkSurface* mLit = nullptr;
    zelkMaterial* mLamps[kDisplayLamps] = {};
    int32_t mBarCount = 0;
    zelkMaterial* mBars[kDisplayMaxBars] = {};
    float mBarRange[2] = {};
    int32_t mLightCount = 0;
    zelkMaterial* mLights[kDisplayMaxLights] = {};
    float mLightRange[2] = {};
    zelkInstance* mInstance = nullptr;
    DisplayElement mFields[DigitalDisplay::ELEMENT_MAXIMUM] = {};
    bool mLabelsOn = false;
    int32_t mLabelPos[3][2] = {};
    bool mPagesOn = false;
    int32_t mPageOrigin[2] = {};
};

} // namespace qorv
