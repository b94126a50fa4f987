/*
 * Draws live needles into the dial textures of the cockpit model and drives the car's digital
 * displays. Load picks the vehicle, records each dial's range and gives a dial a target texture
 * only when its definition is usable and the model has the texture. A null target therefore marks
 * an empty dial, which UpdateDial skips. Update fetches each value, clamps it to the range and
 * redraws the needle, then updates the displays. The loaded flag blocks a second Load, so a change
 * of car needs Release first.
 */
#include "app/hud/CockpitGauges.h"

#include "app/core/Trace.h"
#include "app/dynamics/HDVehicle.h"
#include "app/hud/CockpitArchive.h"
#include "app/hud/DataAcquisition.h"
#include "app/player/PlayerFile.h"
#include "app/player/VehData.h"
#include "app/player/VehMan.h"
#include "app/render/VidMan.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "engine/graphics/zelkTexture.h"
#include "engine/util/StringUtil.h"
#include "framework/GameGlobal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qorv
{

CockpitGauges gCockpitGauges;
GAME_GLOBAL(gCockpitGauges);

namespace
{

constexpr const char* kNeedleFile = "NEEDLE_01.TGA";
constexpr double kKelvinToCelsius = 273.16;
constexpr float kKpaToPsi = 0.14503774f;

// Texture names without extension, tried in the order name, alternative1, alternative2; null means
// no further alternative.
struct DialNames
{
    const char* name;
    const char* alternative1;
    const char* alternative2;
};

// The row index is the dial number: Load pairs row n with the car's mGauges[n], and GetDialValue
// switches on the same number, so rows cannot be reordered alone.
constexpr DialNames kDialNames[kCockpitDialCount] = {
    {"SPEEDO_COCKPIT", nullptr, nullptr},    {"TAC_01", "TACH_01", "TACH_COCKPIT"},
    {"WATERTEMP_COCKPIT", nullptr, nullptr}, {"OILTEMP_COCKPIT", nullptr, nullptr},
    {"OILPRESS_COCKPIT", nullptr, nullptr},  {"FUEL_COCKPIT", nullptr, nullptr},
    {"FUELV_COCKPIT", nullptr, nullptr},
};

float CelsiusToFahrenheit(double kelvin)
{
    // Scaling about -40, where both scales meet, replaces the usual factor and offset: 363.16 K
    // gives 90 °C, then 130 * 1.8 - 40 = 194 °F.
    const double celsius = kelvin - kKelvinToCelsius;
    return static_cast<float>((celsius + 40.0) * 1.8 - 40.0);
}

// The cockpit model's texture of that name, or null; names that do not fit find nothing.
zelkTexture* FindDialTexture(const char* name)
{
    if (name == nullptr)
        return nullptr;
    char file[64];
    return FormatCockpitName(file, sizeof file, "%s.TGA", name) ? ZelkFindTexture(file, 1) : nullptr;
}

// A range, angles and needle the dial can be drawn with.
bool IsUsableDial(const GaugeDef& def)
{
    // The end must lie strictly above the start, which keeps the span positive and meets the order
    // std::clamp needs in UpdateDial. A NaN at either end fails this comparison too.
    return def.mEndValue > def.mStartValue && std::isfinite(def.mStartValue) &&
           std::isfinite(def.mEndValue) && std::isfinite(def.mStartAngle) && std::isfinite(def.mEndAngle) &&
           def.mNeedleWidth > 0.0f && def.mNeedleHeight > 0.0f && std::isfinite(def.mNeedleWidth) &&
           std::isfinite(def.mNeedleHeight);
}

// Falls back to the first vehicle in the list when the player's file names none that is found;
// null only when the lookup fails and the list is empty.
const VehData* PlayerVehicle()
{
    const VehData* car = gVehMan.FindVehicle(gPlrFile.DRIVER_vehicle_file.Get().c_str());
    if (car != nullptr || gVehMan.NumVehicles() == 0)
        return car;
    return gVehMan.GetVehicle(0);
}

} // namespace

int32_t CockpitGauges::Load()
{
    if (mLoaded != 0)
        return 1;
    const VehData* car = PlayerVehicle();
    if (car != nullptr)
    {
        for (int32_t dial = 0; dial < kCockpitDialCount; ++dial)
        {
            // Ranges are stored even for a dial that LoadDial then rejects; its null target keeps
            // them from being used.
            mRangeMin[dial] = car->mGauges[dial][0].mStartValue;
            mRangeMax[dial] = car->mGauges[dial][0].mEndValue;
        }
        for (int32_t dial = 0; dial < kCockpitDialCount; ++dial)
            LoadDial(dial, *car, kDialNames[dial].name, kDialNames[dial].alternative1,
                     kDialNames[dial].alternative2);
    }
    if (car != nullptr)
    {
        mDisplayCount = car->mDigitalDisplays;
        if (mDisplayCount < 0 || mDisplayCount > VehData::kNumDisplays)
        {
            TRACE_LINE(TRACE_ERROR, "DigitalDisplays=%d of %.64s held to 0..%d", mDisplayCount,
                       car->mFilePath.c_str(), VehData::kNumDisplays);
            // The count later bounds every loop over mDisplays, so a value from the vehicle data
            // must not exceed the array.
            mDisplayCount = std::clamp(mDisplayCount, 0, VehData::kNumDisplays);
        }
        for (int32_t display = 0; display < mDisplayCount; ++display)
            mDisplays[display].Init(display + 1, *car);
    }
    // Set even when no car was found or no dial could be loaded, so nothing is retried until
    // Release.
    mLoaded = 1;
    return 1;
}

void CockpitGauges::LoadDial(int32_t dial, const VehData& car, const char* name, const char* alternative1,
                             const char* alternative2)
{
    if (gVidMan.GetTrackScene() == nullptr)
        return;
    const GaugeDef& def = car.mGauges[dial][0];
    if (!IsUsableDial(def))
    {
        TRACE_LINE(TRACE_ERROR, "Dial %s of %.64s has no usable range, angles or needle; it stays empty",
                   name, car.mFilePath.c_str());
        return;
    }
    // From here each path must reach the close at the end of the function; an early return added
    // in between would leave the archive open.
    zelkMASFile* archive = OpenCockpitArchive(this, car);
    const char* found = name;
    zelkTexture* target = FindDialTexture(name);
    // Stops at the first texture found, and found keeps the name that matched, since the face is
    // loaded under that same name below. If nothing matches, found may be null, but it is then not
    // read.
    for (const char* alternative : {alternative1, alternative2})
    {
        if (target != nullptr)
            break;
        target = FindDialTexture(alternative);
        found = alternative;
    }
    mTargets[dial] = target;
    if (target != nullptr)
    {
        char file[64];
        FormatOut(file, sizeof file, "%s.TGA", found);
        Gauge& gauge = mGauges[dial];
        const int32_t width = target->mWidth;
        const int32_t height = target->mHeight;
        if (gauge.InitBackgroundTexture(file) != nullptr)
            gauge.InitBackground(0, 0, width, height, 1.0f);
        // The needle sits at the middle of the target and its size is the picture's size times the
        // car's factors, with fractions dropped: 15 pixels at 1.5 become 22.
        if (zelkTexture* needle = gauge.InitNeedleTexture(kNeedleFile); needle != nullptr)
            gauge.InitNeedle(width / 2, height / 2,
                             static_cast<int32_t>(static_cast<float>(needle->mWidth) * def.mNeedleWidth),
                             static_cast<int32_t>(static_cast<float>(needle->mHeight) * def.mNeedleHeight),
                             1.0f);
        gauge.SetDirection(0);
        gauge.SetAngles(def.mStartAngle, def.mEndAngle);
    }
    CloseCockpitArchive(this, archive);
}

// Speed, engine speed and fuel volume come from the viewed car, while temperatures and pressures
// come from gHDVehicle. Pressures are scaled from kPa, so 400 kPa reads about 58 psi.
float CockpitGauges::GetDialValue(int32_t dial)
{
    switch (dial)
    {
    case VehData::GAUGE_SPEEDOMETER:
        return gDataAcquisition.GetSpeedKmh();
    case VehData::GAUGE_TACHOMETER:
        return gDataAcquisition.GetEngineRpm();
    case VehData::GAUGE_WATERTEMP:
        return CelsiusToFahrenheit(gHDVehicle.mWaterTemp);
    case VehData::GAUGE_OILTEMP:
        return CelsiusToFahrenheit(gHDVehicle.mOilTemp);
    case VehData::GAUGE_OILPRESSURE:
        return static_cast<float>(gHDVehicle.mOilPressure) * kKpaToPsi;
    case VehData::GAUGE_FUELPRESSURE:
        return static_cast<float>(gHDVehicle.GetGaugeValue()) * kKpaToPsi;
    case VehData::GAUGE_FUELVOLUME:
    {
        const Slot* viewed = gDynMan.PCurrentOrNull();
        return viewed != nullptr ? viewed->mVehicle.mFuel : 0.0f;
    }
    default:
        return 0.0f;
    }
}

void CockpitGauges::Update()
{
    // The view mode tested is that of the player's car, whichever car is being viewed.
    const Slot* player = gDynMan.PPlayerOrNull();
    if (player == nullptr || player->mVehicle.mGraphics.mViewMode != kCockpitViewMode ||
        gPlrFile.GRAPHIC_show_lcd_in_cockpit.Get() == 0)
        return;
    for (int32_t dial = 0; dial < kCockpitDialCount; ++dial)
        UpdateDial(dial);
    for (int32_t display = 0; display < mDisplayCount; ++display)
        mDisplays[display].Update();
}

void CockpitGauges::ShowDisplays(bool visible)
{
    for (int32_t display = 0; display < mDisplayCount; ++display)
        mDisplays[display].SetVisible(visible);
}

void CockpitGauges::UpdateDial(int32_t dial)
{
    if (dial < 0 || dial >= kCockpitDialCount || mTargets[dial] == nullptr)
        return;
    const float low = mRangeMin[dial];
    const float high = mRangeMax[dial];
    // A range that ends at or below zero leaves the texture untouched.
    if (high <= 0.0f)
        return;
    const float value = std::clamp(GetDialValue(dial), low, high);
    Gauge& gauge = mGauges[dial];
    // The needle's place is offset over span: with a range of 2000 to 8000, a value of 5000 gives
    // 3000 over 6000, half way, and 9000 is held at the end.
    gauge.mValueSpan = high - low;
    gauge.mValueOffset = value - low;
    gauge.UpdateNeedle();
    // The refresh puts the face back; the needle goes on top of it.
    zelkTexture* target = mTargets[dial];
    target->Refresh(ZELK_SURFACE_SYSTEM_TEXTURE, ZELK_SURFACE_VIDEO_TEXTURE);
    gauge.DrawNeedle(target);
}

// Clears the display count, the loaded flag and the targets, so Update finds nothing to draw and
// the next Load starts afresh. The old ranges stay until Load overwrites them.
void CockpitGauges::Release()
{
    for (DataDisplay& display : mDisplays)
        display.Release();
    mDisplayCount = 0;
    for (Gauge& gauge : mGauges)
        gauge.Release();
    mLoaded = 0;
    for (zelkTexture*& target : mTargets)
        target = nullptr;
}

} // namespace qorv
