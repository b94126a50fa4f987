// A slot table of its own for the recorder's tests and benchmarks: cars that a test moves by
// hand or by time (on a line, round a circle, standing), with their drivers and files, handed
// out as the game's slot IDs are (the cars, the auxiliary slot, the end).
#pragma once

#include "app/replay/ReplaySlotTable.h"
#include "app/slots/Event.h"
#include "app/slots/SlotLimits.h"
#include "app/slots/ZipLoc.h"
#include "app/vehicle/Vehicle.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace test
{

class FakeReplaySlots : public qorv::ReplaySlotTable
{
public:
    struct Car
    {
        int32_t control = qorv::CONTROL_AI;
        Vector3 position;
        Vector3 velocity;
        Vector3 angles;
        uint32_t partFlags = 0;
        // Round a circle of this radius about the origin instead, at the velocity's speed.
        float circleRadius = 0.0f;
        std::string vehicleFile = "GameData\\Vehicles\\Car.veh";
        std::string secondFile = "Setups\\Car.svm";
        std::string drivers[2] = {"First Driver", "Second Driver"};
        int32_t currentDriver = 0;
        bool ghost = false;
        float brake = 0.0f;
        float throttle = 0.0f;
        bool offLegalSurface = false;
        // Where the car stood at time 0.
        Vector3 start;
    };

    // Cars take slot IDs 0, 1, ...
    Car& Add(int32_t control = qorv::CONTROL_AI)
    {
        cars.emplace_back();
        cars.back().control = control;
        return cars.back();
    }

    // The benchmarks' field: count cars side by side, each a little faster than the last, two
    // thirds of them round circles of 60 to 200 m, the rest on straights.
    void AddMixedField(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Car& car = Add();
            car.velocity = {20.0f + static_cast<float>(i), 0.0f, 0.0f};
            if (i % 3 != 0)
                car.circleRadius = 60.0f + 7.0f * static_cast<float>(i);
            car.start = {0.0f, 0.5f, 4.0f * static_cast<float>(i)};
        }
    }

    // Every car where its motion takes it at time t.
    void MoveTo(float t)
    {
        for (Car& car : cars)
        {
            if (car.circleRadius > 0.0f)
            {
                const float speed = car.velocity.Length();
                const float angle = speed * t / car.circleRadius;
                car.position = {car.circleRadius * std::cos(angle), car.start.y, car.circleRadius * std::sin(angle)};
                car.angles = {0.0f, std::remainder(angle + 1.5707964f, 6.2831855f), 0.0f};
            }
            else
            {
                car.position = car.start + car.velocity * t;
            }
        }
    }

    int32_t FirstSlotID() override
    {
        mIterator = cars.empty() ? qorv::kMaxRaceVehicles : 0;
        return mIterator;
    }
    int32_t NextSlotID() override
    {
        if (mIterator >= qorv::kMaxRaceVehicles)
        {
            mIterator = qorv::kSlotCount;
            return mIterator;
        }
        ++mIterator;
        if (mIterator >= static_cast<int32_t>(cars.size()))
            mIterator = qorv::kMaxRaceVehicles;
        return mIterator;
    }
    int32_t GetPlayerSlotID() const override { return player; }
    bool IsPlayer(int32_t slotID) const override { return localPlayer && slotID == player; }
    int32_t GetControl(int32_t slotID) const override { return Has(slotID) ? cars[slotID].control : -1; }
    void MakeLocationEvent(int32_t slotID, qorv::Event& out, float time) override
    {
        ++samples[slotID];
        out.Set(qorv::ECLASS_LOC, qorv::ETYPE_ZIPLOC, qorv::Event::kExpandedZipLocSize, slotID, time,
                qorv::ESEND_NORMAL);
        qorv::ZipLoc loc(out);
        const Car& car = cars[slotID];
        loc.SetExpandedPose(car.position, car.angles);
        loc.SetVelocityAndRotation(car.velocity, {});
        loc.SetPartFlags(car.partFlags);
    }
    qorv::SlotIdentity GetIdentity(int32_t slotID) const override
    {
        qorv::SlotIdentity identity;
        if (!Has(slotID))
            return identity;
        const Car& car = cars[slotID];
        identity.mVehicleFile = car.vehicleFile.c_str();
        identity.mSecondFile = car.secondFile.c_str();
        identity.mDriverNames[0] = car.drivers[0].c_str();
        identity.mDriverNames[1] = car.drivers[1].c_str();
        identity.mCurrentDriver = car.currentDriver;
        identity.mGhost = car.ghost;
        identity.mVehicleName = "Sample Tourer";
        identity.mNumberText = "34";
        identity.mTeamName = "Sample Team";
        return identity;
    }
    qorv::SlotMotion GetMotion(int32_t slotID) const override
    {
        qorv::SlotMotion motion;
        if (!Has(slotID))
            return motion;
        const Car& car = cars[slotID];
        motion.mPosition = car.position;
        motion.mVelocity = car.velocity;
        motion.mSpeed = car.velocity.Length();
        motion.mYaw = car.angles.y;
        motion.mBrake = car.brake;
        motion.mThrottle = car.throttle;
        motion.mOffLegalSurface = car.offLegalSurface;
        return motion;
    }

    std::vector<Car> cars;
    int32_t player = 0;
    bool localPlayer = true;
    // Location events made, per slot ID.
    int32_t samples[qorv::kSlotCount] = {};

private:
    bool Has(int32_t slotID) const { return slotID >= 0 && slotID < static_cast<int32_t>(cars.size()); }

    int32_t mIterator = 0;
};

} // namespace test
