// A scene object of the graphics engine as the game reads it: its name, its flags, its meshes
// (owned), its pose and its collision points. A static instance's meshes are in scene
// coordinates; a moveable one's are in its own frame, placed by its position and angles
// (world = R(angles) x local + position, R = Ry(y) Rx(x) Rz(z)). Headless: nothing is drawn.
#pragma once

#include "engine/graphics/zelkCollisionPoint.h"
#include "engine/graphics/zelkMesh.h"
#include "engine/util/Matrix3.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum zelkInstanceFlag : uint32_t
{
    ZELK_INSTANCE_MOVEABLE = 0x10,
};

class zelkInstance
{
public:
    explicit zelkInstance(std::string name, uint32_t flags = 0) : mName(std::move(name)), mFlags(flags) {}

    const char* GetName() const { return mName.c_str(); }
    uint32_t GetFlags() const { return mFlags; }
    bool IsMoveable() const { return (mFlags & ZELK_INSTANCE_MOVEABLE) != 0; }

    zelkMesh* AddMesh(std::unique_ptr<zelkMesh> mesh);
    int32_t GetMeshCount() const { return static_cast<int32_t>(mMeshes.size()); }
    // Null for an index outside the list.
    const zelkMesh* GetMesh(int32_t index) const;
    zelkMesh* GetMesh(int32_t index);
    // Whether the first mesh carries the flag; false without meshes.
    bool GetMeshFlag(uint32_t flag) const;
    // Sets (value != 0) or clears the collision flag of mesh index; nothing beyond the count.
    void SetMeshFlag(int32_t value, int32_t index);
    // The collision flag of mesh index; 0 beyond the count.
    int32_t GetMeshFlag(int32_t index) const;
    // The mesh with the most vertices, the first of equal ones; null without meshes.
    const zelkMesh* GetLargestMesh() const;

    // The pose: position (metres) and Euler angles (radians).
    void SetPosition(float x, float y, float z);
    void SetPositionAndOrientation(float x, float y, float z, float ax, float ay, float az);
    // A moveable instance's position; a static one's first mesh's reference point (the
    // centre of its bounds), or the origin without meshes.
    Vector3 GetPosition() const;
    void GetPositionAndOrientation(float position[3], float angles[3]) const;
    const Matrix3& GetOrientation() const { return mOrientation; }
    // world = R x local + position for a moveable instance; unchanged for a static one.
    Vector3 ToWorld(const Vector3& local) const;
    // Counts every pose change, so a reader can tell the instance moved.
    uint32_t GetChangeCount() const { return mChanges; }
    void MarkChanged() { ++mChanges; }

    // visible 0 hides the instance, render 0 stops its drawing; the children flag is kept
    // for the engine's call form (a headless instance has none).
    void SetVisible(int32_t visible, int32_t render, int32_t children);
    bool IsVisible() const { return mVisible; }
    bool IsRendered() const { return mRendered; }

    // Collision points: segments in the instance's frame that TestCollision tests against
    // other instances, each keeping the nearest contact found.
    // Replaces the points with n segments (start, end: 6 floats each).
    void CreateCollisionPoints(const float (*segments)[6], int32_t n);
    int32_t GetCollisionPointCount() const { return static_cast<int32_t>(mPoints.size()); }
    // Sets point n to the segment and marks it for testing; -1 for an instance without points
    // ("No collision object in instance %s") or an index outside them ("Invalid collision
    // point index in instance %s"), the message kept as the engine's last one, else 0.
    int32_t SetCollisionPoint(const float segment[6], int32_t n);
    static const std::string& GetLastMessage();
    // Copies point n's contact and returns non-zero when it has one; 0 otherwise.
    int32_t GetCollisionContact(int32_t n, zelkCollisionContact& out) const;
    // Clears point n's contact, or every point's for kAllPoints.
    static constexpr int32_t kAllPoints = 0x8000000;
    void ClearCollisionContact(int32_t n);

    // Tests the collision points of instance against other's collidable meshes (first-mesh
    // collision flag) and leaves on each point its contact nearest to the segment's start,
    // when nearer than the contact it holds. Returns the number of points that got one.
    static int32_t TestCollision(const zelkInstance* instance, const zelkInstance* other, int32_t mode);

private:
    std::string mName;
    uint32_t mFlags;
    std::vector<std::unique_ptr<zelkMesh>> mMeshes;
    Vector3 mPosition;
    Vector3 mAngles;
    Matrix3 mOrientation;
    uint32_t mChanges = 0;
    bool mVisible = true;
    bool mRendered = true;
    // Mutable: a test leaves contacts on the instance it is asked for, which callers hold const.
    mutable std::vector<zelkCollisionPoint> mPoints;
};
