// A comparison for the detailed car's tick (RaceBench.cpp's BM_DetailedCarTick): one step of
// the Open Dynamics Engine (Debian's libode-dev, built only where it is installed) on a car of
// 17 bodies like ours: a chassis and, at each corner, an upper and a lower wishbone, an upright
// and a wheel, joined by hinges at the chassis, ball joints at the upright, the wheel's axle
// and a track rod, with spring-damper torques at the lower wishbones and the wheels on the
// ground through contact joints. The car rolls at 20 m/s under a drive torque at the rear
// wheels, stepped at 400 Hz as our detailed car's tick. Our tyres are forces, not constraints:
// so here each wheel's contact holds it up by its normal row alone (no friction, so ODE adds no
// friction rows), and the tyre's grip is a force at the contact from its slips (a linear slip
// stiffness saturated at the friction circle of last step's load), as ours is. An iteration is
// one step: the springs' torques, the four wheel contacts and their tyre forces (a few hundred
// nanoseconds) and dWorldStep, which solves the joints' 100 rows and the contacts' 4 together.
#include <benchmark/benchmark.h>

#include <ode/ode.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

constexpr dReal kStep = 1.0 / 400.0;
constexpr dReal kWheelRadius = 0.33;

struct OdeCar
{
    dWorldID world = nullptr;
    dJointGroupID contacts = nullptr;
    dBodyID chassis = nullptr;
    std::array<dBodyID, 4> upperArm{};
    std::array<dBodyID, 4> lowerArm{};
    std::array<dBodyID, 4> upright{};
    std::array<dBodyID, 4> wheel{};
    std::array<dJointID, 4> springHinge{};
    std::array<dJointID, 4> axle{};
    // Each wheel's contact of the last step, its normal force read back for the tyre's load.
    std::array<dJointID, 4> contact{};
    std::array<dJointFeedback, 4> contactForce{};

    dBodyID Body(dReal mass, dReal x, dReal y, dReal z, dReal sx, dReal sy, dReal sz)
    {
        dBodyID body = dBodyCreate(world);
        dMass m;
        dMassSetBoxTotal(&m, mass, sx, sy, sz);
        dBodySetMass(body, &m);
        dBodySetPosition(body, x, y, z);
        dBodySetLinearVel(body, 0.0, 0.0, 20.0);
        return body;
    }

    OdeCar()
    {
        dInitODE2(0);
        world = dWorldCreate();
        dWorldSetGravity(world, 0.0, -9.81, 0.0);
        dWorldSetERP(world, 0.2);
        dWorldSetCFM(world, 1e-7);
        contacts = dJointGroupCreate(0);
        chassis = Body(1100.0, 0.0, 0.6, 0.0, 1.8, 0.5, 4.2);
        for (int c = 0; c < 4; ++c)
        {
            const dReal side = (c & 1) != 0 ? 1.0 : -1.0;
            const dReal z = c < 2 ? 1.3 : -1.3;
            upperArm[c] = Body(4.0, side * 0.55, 0.55, z, 0.4, 0.05, 0.1);
            lowerArm[c] = Body(5.0, side * 0.55, 0.25, z, 0.4, 0.05, 0.1);
            upright[c] = Body(10.0, side * 0.8, kWheelRadius, z, 0.1, 0.4, 0.1);
            wheel[c] = Body(20.0, side * 0.9, kWheelRadius, z, 0.2, 0.66, 0.66);
            for (dBodyID arm : {upperArm[c], lowerArm[c]})
            {
                const dReal* at = dBodyGetPosition(arm);
                dJointID pivot = dJointCreateHinge(world, nullptr);
                dJointAttach(pivot, chassis, arm);
                dJointSetHingeAnchor(pivot, side * 0.35, at[1], z);
                dJointSetHingeAxis(pivot, 0.0, 0.0, 1.0);
                if (arm == lowerArm[c])
                    springHinge[c] = pivot;
                dJointID ball = dJointCreateBall(world, nullptr);
                dJointAttach(ball, arm, upright[c]);
                dJointSetBallAnchor(ball, side * 0.75, at[1], z);
            }
            // The track rod holds the upright's turn about its kingpin.
            dJointID rod = dJointCreateDBall(world, nullptr);
            dJointAttach(rod, chassis, upright[c]);
            dJointSetDBallAnchor1(rod, side * 0.35, 0.4, z - 0.15);
            dJointSetDBallAnchor2(rod, side * 0.75, 0.4, z - 0.15);
            axle[c] = dJointCreateHinge(world, nullptr);
            dJointAttach(axle[c], upright[c], wheel[c]);
            dJointSetHingeAnchor(axle[c], side * 0.9, kWheelRadius, z);
            dJointSetHingeAxis(axle[c], 1.0, 0.0, 0.0);
            dBodySetAngularVel(wheel[c], 20.0 / kWheelRadius, 0.0, 0.0);
        }
    }
    ~OdeCar()
    {
        dJointGroupDestroy(contacts);
        dWorldDestroy(world);
        dCloseODE();
    }

    // The forces of a step: springs and dampers, the drive, and a contact per wheel that
    // touches the ground (a plane at y = 0) with its tyre's force.
    void PrepareStep()
    {
        dJointGroupEmpty(contacts);
        for (int c = 0; c < 4; ++c)
        {
            const dReal angle = dJointGetHingeAngle(springHinge[c]);
            const dReal rate = dJointGetHingeAngleRate(springHinge[c]);
            dJointAddHingeTorque(springHinge[c], -12000.0 * angle - 800.0 * rate);
            // The axle's hinge turns the wheel (its second body) against the torque's sign.
            if (c >= 2)
                dJointAddHingeTorque(axle[c], -150.0);
            const dReal load = contact[c] != nullptr ? contactForce[c].f1[1] : 0.0;
            contact[c] = nullptr;
            const dReal* at = dBodyGetPosition(wheel[c]);
            const dReal depth = kWheelRadius - at[1];
            if (depth <= 0.0)
                continue;
            AddTyreForce(c, load);
            dContact touch{};
            touch.surface.mode = dContactSoftERP | dContactSoftCFM;
            touch.surface.mu = 0.0;
            touch.surface.soft_erp = 0.3;
            touch.surface.soft_cfm = 1e-5;
            touch.geom.pos[0] = at[0];
            touch.geom.pos[1] = 0.0;
            touch.geom.pos[2] = at[2];
            touch.geom.normal[1] = 1.0;
            touch.geom.depth = depth;
            contact[c] = dJointCreateContact(world, contacts, &touch);
            dJointAttach(contact[c], wheel[c], nullptr);
            dJointSetFeedback(contact[c], &contactForce[c]);
        }
    }

    // The tyre's force at the contact patch under the wheel: the slip ratio and the slip
    // angle from the patch's velocity (the wheel's spin in it) against the hub's, a linear
    // stiffness each, saturated at the friction circle of the load.
    void AddTyreForce(int c, dReal load)
    {
        if (load <= 0.0)
            return;
        const dReal* at = dBodyGetPosition(wheel[c]);
        dVector3 axle;
        dBodyVectorToWorld(wheel[c], 1.0, 0.0, 0.0, axle);
        // The rolling direction on the ground: the axle's perpendicular in the ground plane.
        const dReal length = std::sqrt(axle[0] * axle[0] + axle[2] * axle[2]);
        if (length < 1e-6)
            return;
        const dReal forwardX = -axle[2] / length;
        const dReal forwardZ = axle[0] / length;
        dVector3 patch;
        dBodyGetPointVel(wheel[c], at[0], 0.0, at[2], patch);
        const dReal* hub = dBodyGetLinearVel(wheel[c]);
        const dReal rolling = std::max(std::fabs(hub[0] * forwardX + hub[2] * forwardZ), 1.0);
        const dReal slipRatio = -(patch[0] * forwardX + patch[2] * forwardZ) / rolling;
        const dReal slipAngle = std::atan2(-patch[0] * forwardZ + patch[2] * forwardX, rolling);
        dReal longitudinal = 12.0 * load * slipRatio;
        dReal lateral = -10.0 * load * slipAngle;
        const dReal limit = 1.2 * load;
        const dReal total = std::sqrt(longitudinal * longitudinal + lateral * lateral);
        if (total > limit)
        {
            longitudinal *= limit / total;
            lateral *= limit / total;
        }
        dBodyAddForceAtPos(wheel[c], longitudinal * forwardX - lateral * forwardZ, 0.0,
                           longitudinal * forwardZ + lateral * forwardX, at[0], 0.0, at[2]);
    }
};

void BM_OdeCarWorldStep(benchmark::State& state)
{
    OdeCar car;
    // Settled on its springs first.
    for (int i = 0; i < 400; ++i)
    {
        car.PrepareStep();
        dWorldStep(car.world, kStep);
    }
    for (auto _ : state)
    {
        car.PrepareStep();
        dWorldStep(car.world, kStep);
    }
    const dReal* at = dBodyGetPosition(car.chassis);
    state.counters["chassis_y"] = at[1];
    state.counters["chassis_speed"] = dBodyGetLinearVel(car.chassis)[2];
    state.counters["bodies"] = 17;
}
BENCHMARK(BM_OdeCarWorldStep)->Unit(benchmark::kMicrosecond);

} // namespace
