// Computer cars of the sample race (two unless a fixture asks for more) a second after the green flag, for
// tests of single steps of the AI driver: cars put anywhere on the waypoints at any speed, and the options,
// weather, race control values and season entries a test changes put back afterwards.
#pragma once

#include "app/support/SampleTrackRace.h"

#include "app/core/SimClock.h"
#include "app/effects/Weather.h"
#include "app/player/GameDatabase.h"
#include "app/player/PlayerFile.h"
#include "app/player/SceneList.h"
#include "app/race/Steward.h"
#include "app/slots/Slot.h"
#include "app/track/AIDatabase.h"
#include "app/track/Driver.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace test
{

class DriverFixture : public SampleTrackRace
{
protected:
    void SetUp() override
    {
        SampleTrackRace::SetUp();
        mRate = qorv::gPlrFile.MECHFAIL_rate[qorv::SETTING_CURRENT].Get();
        mStrength = qorv::gPlrFile.GAMEOPT_ai_driver_strength.Get();
        mFuelMult = qorv::gPlrFile.GAMEOPT_fuel_mult[qorv::SETTING_CURRENT].Get();
        mTireMult = qorv::gPlrFile.GAMEOPT_tire_mult[qorv::SETTING_CURRENT].Get();
        mSettingsType = qorv::gPlrFile.GAMEOPT_settings_type.Get();
        mWeather = qorv::gWeather.mConditions;
        mPitLimit = qorv::gSteward.mPitSpeedLimit;
        mFormationSpeed = qorv::gSteward.mFormationSpeed;
        StartField(mFieldSize, 3);
        GoGreen();
        Run(1.0f);
    }
    void TearDown() override
    {
        qorv::gPlrFile.MECHFAIL_rate[qorv::SETTING_CURRENT].Set(mRate);
        qorv::gPlrFile.GAMEOPT_ai_driver_strength.mValue = mStrength;
        qorv::gPlrFile.GAMEOPT_fuel_mult[qorv::SETTING_CURRENT].Set(mFuelMult);
        qorv::gPlrFile.GAMEOPT_tire_mult[qorv::SETTING_CURRENT].Set(mTireMult);
        qorv::gPlrFile.GAMEOPT_settings_type.mValue = mSettingsType;
        qorv::gWeather.mConditions = mWeather;
        qorv::gSteward.mPitSpeedLimit = mPitLimit;
        qorv::gSteward.mFormationSpeed = mFormationSpeed;
        qorv::gSteward.mTrackOrder.Clear();
        if (mSeasonEntry)
        {
            qorv::gSceneList.Clear();
            qorv::gGameDatabase.Clear();
        }
        qorv::Driver::sStartInProgress = 0;
        SampleTrackRace::TearDown();
    }

    static qorv::Slot& Car(int32_t id = 0) { return qorv::gSlots[id]; }
    static qorv::Driver& AI(int32_t id = 0) { return qorv::gSlots[id].mDriver; }
    static float Now() { return static_cast<float>(qorv::gSimClock.mTime); }

    // Puts a car on w's driving line pointing along it, moved along and across, at a speed
    // (negative: rolling backwards), and finds its path from there.
    static void PutAt(int32_t id, const qorv::Waypoint& w, float along, float across, float speed)
    {
        qorv::Vehicle& v = Car(id).mVehicle;
        v.SetPosition(w.mPathPoint + w.mDir * along + w.mPerp * across + Vector3{0.0f, 0.6f, 0.0f},
                      Vector3{0.0f, w.mHeading, 0.0f});
        v.mVelocity = Vector3{-std::sin(w.mHeading), 0.0f, -std::cos(w.mHeading)} * speed;
        v.mAngularVelocity = {};
        AI(id).mHeadingX = -std::sin(w.mHeading);
        AI(id).mHeadingZ = -std::cos(w.mHeading);
        AI(id).ForgetPath();
        AI(id).UpdatePath();
    }
    // A waypoint on the start-finish straight, well ahead of the grid.
    static qorv::Waypoint* Straight()
    {
        qorv::Waypoint* w = AI().CurrentWaypoint();
        for (int32_t i = 0; i < 10; ++i)
            w = w->next;
        return w;
    }
    static qorv::Waypoint* Ahead(qorv::Waypoint* w, int32_t steps)
    {
        for (int32_t i = 0; i < steps; ++i)
            w = w->next;
        return w;
    }
    // The season-race entry of a current scene: its children are the test's to add.
    DataNode* SeasonEntry()
    {
        mSeasonEntry = true;
        qorv::gSceneList.Clear();
        std::string path = mDir.Path() + "/Eastmoor.trk";
        qorv::gSceneList.AddScene(path.data());
        qorv::gSceneList.SetCurrent(0);
        DataNode* races = qorv::gGameDatabase.Find("SeasonRaces");
        if (races == nullptr)
            races = qorv::gGameDatabase.AddNode("SeasonRaces", nullptr, nullptr, nullptr);
        const char* name = qorv::gSceneList.GetCurrentEntry()->mDescription;
        DataNode* entry = races->FindChild(name);
        return entry != nullptr ? entry : qorv::gGameDatabase.AddNode(name, nullptr, nullptr, races);
    }

    // The cars of the field, set by a test's fixture before SetUp.
    int32_t mFieldSize = 2;
    int32_t mRate = 0;
    int32_t mStrength = 0;
    int32_t mFuelMult = 0;
    int32_t mTireMult = 0;
    int32_t mSettingsType = 0;
    qorv::WeatherConditions mWeather;
    float mPitLimit = 0.0f;
    float mFormationSpeed = 0.0f;
    bool mSeasonEntry = false;
};

} // namespace test
