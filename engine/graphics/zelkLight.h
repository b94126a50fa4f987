// A light of a scene: directional, omni, volume or spot, with three colour sets, a local
// placement that follows the instance it is attached to, and the range and cone the renderer
// uses to choose the lights of each object.
#pragma once

#include "engine/graphics/zelkMath.h"
#include "engine/util/Vector3.h"

#include <cstdint>

class zelkInstance;
class zelkScene;

enum zelkLightType : int32_t
{
    ZELK_LIGHT_DIRECTIONAL = 2,
    ZELK_LIGHT_OMNI = 3,
    ZELK_LIGHT_VOLUME = 4,
    ZELK_LIGHT_SPOT = 5,
};

enum zelkLightFlag : uint32_t
{
    ZELK_LIGHT_ACTIVE = 0x1,
    ZELK_LIGHT_SHADOW = 0x2,
    ZELK_LIGHT_MOVEABLE = 0x80,
    ZELK_LIGHT_POSITION_SET = 0x100,
    ZELK_LIGHT_DIRECTION_SET = 0x200,
    ZELK_LIGHT_COLOUR_CHANGED = 0x400,
};

constexpr int32_t ZELK_LIGHT_NAME_SIZE = 16;
constexpr int32_t ZELK_LIGHT_COLOUR_SETS = 3;

class zelkLight
{
public:
    // Copies at most 15 characters of the name, always terminated.
    int32_t SetNameAndType(const char* name, int32_t type);
    // Changes the flag and the scene's active count of the type only when the state changes.
    void SetActive(int32_t on);
    void SetShadow(int32_t on);
    // Sets 1 .. 3; r, g, b as 0 .. 255. Any other set only marks the colours changed.
    void SetColor(int32_t set, int32_t r, int32_t g, int32_t b);
    void SetColorPacked(int32_t set, uint32_t colour);
    void SetIntensity(int32_t set, float value);
    void SetPosition(float x, float y, float z);
    // Stored normalised; a zero vector stays zero.
    void SetDirection(float x, float y, float z);
    void SetRange(float range) { mRange = range; }
    void SetCone(float radians) { mCone = radians; }
    // Planes 0 .. 5 stored as (a, b, c, -d); other indices are ignored.
    void SetPlane(int32_t index, float a, float b, float c, float d);
    // The set's colour times its intensity.
    void GetColor(int32_t set, float* r, float* g, float* b) const;
    // 0 for a set outside 1 .. 3.
    float GetIntensity(int32_t set) const;
    void GetWorldPosition(float* x, float* y, float* z) const;
    void GetDirection(float* x, float* y, float* z) const;
    float GetRange() const { return mRange; }
    float GetCone() const { return mCone; }
    // Follows the attached instance's world matrix, else record's, else the local values:
    // the position when it was set (or force), the direction likewise.
    void UpdateWorld(const zelkMatrixRecord* record, int32_t force);
    // The light follows the instance (null: the scene).
    void Attach(zelkInstance* instance) { mInstance = instance; }

    const char* GetName() const { return mName; }
    int32_t GetType() const { return mType; }
    uint32_t GetFlags() const { return mFlags; }
    void SetFlags(uint32_t flags) { mFlags = flags; }
    zelkInstance* GetInstance() const { return mInstance; }
    void SetScene(zelkScene* scene) { mScene = scene; }
    const Vector3& GetWorldPositionVector() const { return mWorldPosition; }
    // Colour set 1 .. 3 without its intensity; set 1 for any other number.
    const Vector3& GetColorSet(int32_t set) const;
    const zelkPlane& GetPlane(int32_t index) const { return mPlanes[index]; }

private:
    void FollowPosition(const zelkMatrix* matrix);
    void FollowDirection(const zelkMatrix* matrix);
    const zelkMatrix* InstanceMatrix() const;

    uint32_t mFlags = 0;
    char mName[ZELK_LIGHT_NAME_SIZE] = {};
    int32_t mType = 0;
    Vector3 mColour[ZELK_LIGHT_COLOUR_SETS] = {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}};
    float mIntensity[ZELK_LIGHT_COLOUR_SETS] = {1.0f, 1.0f, 0.0f};
    Vector3 mPosition{0, 1, 0};
    Vector3 mDirection{0, 1, 0};
    float mRange = 1.0f;
    float mCone = 0.0f;
    zelkPlane mPlanes[6];
    zelkInstance* mInstance = nullptr;
    Vector3 mWorldPosition;
    Vector3 mWorldDirection;
    zelkScene* mScene = nullptr;
};
