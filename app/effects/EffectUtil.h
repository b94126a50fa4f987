// Small operations the reactions and emitters share: the sorted vehicle-flow table, box
// proximity and clipping, the streak quads of sparks and rain drops, the rain-streak table,
// a hexadecimal reader and the report of an untextured particle system.
#pragma once

#include "engine/util/Matrix3.h"
#include "engine/util/Vector3.h"

#include <cstdint>

class zelkParticleSystem;

namespace qorv
{

class HTreePoly;
class Reaction;
class Vehicle;
struct SpecialEffect;

// The cars taking part in particle flow, sorted by key = x + z of their flow-sphere centres,
// with the sorted keys beside them.
struct FlowKeys
{
    static constexpr int32_t kMaxVehicles = 104;

    // Every car of the race: its flow-sphere centre (position + orientation x flow offset),
    // then the cars sorted by the centre's x + z.
    void Build();
    // The first entry whose key is greater than v - r, and in count the number of keys from
    // there on that are below v + r; null and 0 when no key is greater than v - r.
    Vehicle* const* FindRange(float v, float r, int32_t* count) const;

    int32_t mCount = 0;
    Vehicle* mVehicles[kMaxVehicles] = {};
    float mKeys[kMaxVehicles] = {};
};

extern FlowKeys gSortedFlowKeys;

// An oriented box: origin and orientation of its frame, and its corners in that frame (a
// car's body box).
struct EffectBox
{
    Vector3 origin;
    Matrix3 orientation;
    Vector3 minimum;
    Vector3 maximum;
};

// A car's body box: the car's place and orientation, and its graphics' bounds.
EffectBox BodyBoxOf(const Vehicle& vehicle);

// Pushes a particle of height scaleY at position out of a car's flow sphere: the sphere of the
// flow radius lies the flow offset below centre along d (the ground normal under the particle);
// spray meets a sphere widened by "Spray Flow Offset". The particle moves along d and shrinks
// where it is lifted. Returns the distance pushed, 0 when the particle lies outside.
float FlowPush(Vector3& position, float& scaleY, const Vector3& d, const Vector3& centre, bool spray);

// The ground under an effect's point: the surface at most 0.25 m above it, starting from
// hint (which the query moves on); without one, 0.25 m below the point with an upward normal.
struct EffectGround
{
    float height = 0.0f;
    Vector3 normal{0.0f, 1.0f, 0.0f};
    bool found = false;
};
EffectGround FindEffectGround(const Vector3& point, const HTreePoly*& hint);

// Traces, once a run for each texture, a particle system whose texture could not be loaded
// and which is therefore drawn in plain quads of its colours.
void ReportUntexturedParticles(const zelkParticleSystem& system);

// Hexadecimal digits read from the end of the text backwards, the last character the lowest
// digit, up to the first other character: "0x80FFFFFF" and "80FFFFFF" give the same value.
uint32_t ParseHexTail(const char* text);
// r squared less the squared distance from the point to the box (0 inside), at least 0.
float BoxDistanceSquaredOutside(const Vector3& point, const Vector3& minimum, const Vector3& maximum, float r);
// How deep the point lies in the box's reach, r being a sixth of the size's components.
float PointBoxDepth(const Vector3& point, const Vector3& size, const EffectBox& box);
// Stops a particle moving from a to b at the box: when the segment touches the box, b's
// local x is moved to the box's nearer side; a never changes.
void ClipSegmentToBox(const Vector3& a, Vector3& b, const EffectBox& box);

// The four corners of the effect's particle as a streak along v: centre - s, centre + s,
// centre + s - v, centre - s - v, in the effect's colour. SetStreakQuad takes as side s the
// cross product of v and the effect's direction scaled to half the reaction's width (its
// SCALE x), or (0, half width, 0) when v and the direction are parallel.
void SetStreakQuad(const Reaction& reaction, const SpecialEffect& effect, const Vector3& v);
void SetStreakQuadWithSide(const Reaction& reaction, const SpecialEffect& effect, const Vector3& v,
                           const Vector3& s);

// One rain-drop streak: the rain reaction sets its axis and fall speed.
struct RainStreak
{
    Vector3 axis;
    float fallSpeed = 0.0f;
    Vector3 displacement;
    Vector3 halfWidth;
};

constexpr int32_t kRainStreakCount = 16;
extern RainStreak gRainStreaks[kRainStreakCount];

// Where rain drops start around the camera: horizontal offsets spread over a disc of 20 m,
// taken in turn.
struct RainDisc
{
    static constexpr int32_t kCount = 128;
    float x[kCount] = {};
    float z[kCount] = {};
    int32_t cursor = 0;
};
extern RainDisc gRainDisc;

// Draws the disc and the streaks' axes and fall speeds from the shared RandomTable.
void BuildRainTables();

// Each streak's displacement over a 32nd of a second as the camera moving at cameraVelocity
// sees the falling drop, and its half-width vector; nothing without a camera (null).
void UpdateRainStreaks(const Reaction& reaction, const Vector3* cameraVelocity);

} // namespace qorv
