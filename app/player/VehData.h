// What the game knows about one car without loading its physics, read from the car's vehicle
// file (keyword lines in its team's folder): the data files it uses, cockpit geometry, the
// dashboard displays and gauges, team and drivers, descriptive texts, the classes the class
// filters match, body colours and liveries.
#pragma once

#include "app/player/DigitalDisplay.h"
#include "app/player/GaugeDef.h"
#include "app/player/TrackLivery.h"
#include "engine/util/PtrList.h"
#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

class VehData
{
public:
    static constexpr int32_t kNumDisplays = 3;
    static constexpr int32_t kNumExhausts = 4;
    static constexpr int32_t kNumDrivers = 3;

    // The cockpit and HUD gauges, in this order.
    enum Gauge : int32_t
    {
        GAUGE_SPEEDOMETER,
        GAUGE_TACHOMETER,
        GAUGE_WATERTEMP,
        GAUGE_OILTEMP,
        GAUGE_OILPRESSURE,
        GAUGE_FUELPRESSURE,
        GAUGE_FUELVOLUME,
        GAUGE_MAXIMUM,
    };

    // Results of Read.
    enum ReadResult : int32_t
    {
        READ_OK = 0,
        READ_MISSING_DATA_FILE = 1,
        READ_NOT_OPENED = -1,
    };

    // Every field at its default. Copies copy every field, strings and track liveries
    // included, so records never share them.
    VehData();

    // Reads the vehicle file named by mFilePath, then finds its data files, the physics file
    // chosen by the player's "Difficulty Type". A record is read once, from its defaults.
    int32_t Read();
    // The same for difficulty type 0 (arcade), 1 (pro) or 2 (sim).
    int32_t Read(int32_t difficultyType);

    // Sets the image name and the image count and returns the count.
    int32_t CountImages();
    // Appends the vehicle's images to list: images directly in the vehicle's folder first.
    // An image counts when it is named like the folder that holds it.
    void CollectImages(PtrList<String>& list) const;

    // The vehicle's folder: its file path up to and including the last "\".
    String GetFolder() const;

    String mFilePath;
    String mPhysicsFile;
    String mHeadPhysicsFile;
    String mSoundFile;
    String mGraphicsFile;
    char mGenString[16]{};
    float mEyePoint[3]{};
    float mCameraTarget[3]{};
    float mMirrorPos[3]{};
    float mMirrorNorm[3]{};
    float mSteeringWheelAxis[3]{};
    float mFlowCenter[3]{};
    bool mFrontWheelsInCockpit{};
    // Front, rear, up, down.
    float mSeatLimits[4]{};
    int32_t mSteeringWheelType{};
    float mFirstPersonDriverPos[3]{};
    float mExternalDriverPos[3]{};
    int32_t mLeftSideSteering{};
    float mShiftStickPos[3]{};
    float mClutchPedalPos[3]{};
    float mBrakePedalPos[3]{};
    float mAcceleratorPedalPos[3]{};
    float mLeftLegBendAngle{};
    float mRightLegBendAngle{};
    float mFuelCapPosL[3]{};
    float mFuelCapAngleL{};
    float mFuelCapPosR[3]{};
    float mFuelCapAngleR{};
    int32_t mFuelAnimations{};
    int32_t mFuelRigType{};
    int32_t mExhausts{};
    float mExhaustPos[kNumExhausts][3]{};
    float mExhaustVel[kNumExhausts][3]{};
    float mExhaustAmount{};
    char mRimType[64]{};
    char mTyreType[64]{};
    int32_t mDigitalDisplays{};
    DigitalDisplay mDisplays[kNumDisplays]{};
    // Cockpit [0] and HUD [1] gauge of each kind.
    GaugeDef mGauges[GAUGE_MAXIMUM][2]{};
    char mNumber[8]{};
    char mTeam[64]{};
    char mPitGroup[64]{};
    char mDrivers[kNumDrivers][64]{};
    char mDescription[64]{};
    char mEngine[64]{};
    char mManufacturer[64]{};
    char mClasses[256]{};
    char mMake[64]{};
    char mModel[128]{};
    char mTransmission[64]{};
    int32_t mValves{};
    float mEngineVolume{};
    int32_t mCylinders{};
    int32_t mHorsepower{};
    int32_t mHorsepowerRpm{};
    int32_t mTorque{};
    int32_t mTorqueRpm{};
    int32_t mWeight{};
    float mWeightDistributionFront{};
    bool mRearWheelDrive{};
    char mFullTeamName[128]{};
    char mTeamFounded[16]{};
    char mTeamHeadquarters[64]{};
    char mTeamStarts[16]{};
    char mTeamPoles[16]{};
    char mTeamWins[16]{};
    char mTeamWorldChampionships[16]{};
    bool mPlayerSelectable{};
    float mComparativeTime{};
    // 0x00RRGGBB.
    uint32_t mBodyTint{};
    String mChangeCarAtRace;
    // Upper case; always a vehicle file below the vehicles folder, or empty.
    String mSecondVehFile;
    // 0xAARRGGBB.
    uint32_t mColor{};
    String mDefaultLivery;
    String mDriverLivery;
    TrackLiveryList mTrackLiveries;
    String mPitcrewLivery;
    char mImageName[64]{};
    int32_t mImageCount{};

    // The "TrackLivery" value: "<track>,<livery>".
    void AddTrackLivery(const char* value);
    // The "2ndVEHFile" value, kept only when it names a vehicle file of the vehicles folder.
    void SetSecondVehFile(const char* value);
};

} // namespace qorv
