// The wet track's reflections: the strength and opacity by which the reflective road surfaces
// ("RREFLECT00" to "RREFLECT98") mirror the world as the track is wet and the racing line
// dries, the height of the mirror plane under the camera, and each car's mirror plane under its
// own wheels. In sunny weather, outside the driving school, there are none and the reflective
// surfaces are hidden.
#pragma once

#include "app/render/ReflectionRenderObject.h"
#include "engine/util/Vector3.h"

#include <cstdint>
#include <memory>

class zelkScene;
class zelkVertexShader;
class zelkView;
struct zelkMeshSection;

namespace qorv
{

class Reflections
{
public:
    static constexpr int32_t kSurfaceInstances = 99;
    // The road height a query that finds no road gives.
    static constexpr float kNoRoad = -1.0e8f;

    // Session loading, after the track scene: hangs the constant routine on the reflection
    // shaders (once a run) and makes the render object. Reflection shaders that are missing
    // switch the reflections off for the session after one report.
    void Init();
    // The weather's session end: the views, their textures and the surfaces go.
    void DeleteRenderObject();
    // Session restart: in sunny weather (or without reflection shaders) the reflective
    // surfaces vanish.
    void Restart();
    // Every frame before the scene renders: strength, opacity and the texture matrices.
    void Update();

    // Sunny weather outside the driving school: no reflections at all.
    static bool AreOff();
    // 0.45 as the racing line is wet, none once it is dry.
    static float StrengthFor(float lineDrying);
    // The surfaces' opacity by the wetness off the line and "Reflect Alpha Scale".
    static float WetAlphaFor(float offPathWetness, float scale);
    // The reflected track view's categories (bits 0x1 to 0x10) by "Reflection Effects"; other
    // values leave them as they are.
    static uint32_t TrackCategories(int32_t effects, uint32_t categories);
    // The mirror plane's height from the road height found under the camera: a camera over a
    // gap in the road (kNoRoad) keeps the last height.
    float NextMirrorHeight(float roadHeight);
    // The reflection vertex shaders' constants for one item: their usual groups, the
    // projections into the track (c16-c19) and car (c20-c23) textures and the strength (c11).
    // Always draws.
    static int32_t ApplyConstants(zelkVertexShader* shader, zelkView* view, zelkMeshSection* item);
    // The road height under a point: the surface within 2 m above it or anywhere below, or
    // kNoRoad.
    static float RoadHeight(const Vector3& point);
    // The plane through three wheel contact points: its unit normal and d (normal . p + d = 0);
    // false when the points lie on one line.
    static bool PlaneThrough(const Vector3& p0, const Vector3& p1, const Vector3& p2, Vector3& normal, float& d);

    float mStrength = 0.0f;
    float mWetAlpha = 0.0f;
    float mMirrorHeight = 0.0f;
    // Row-major 4 x 4: clip space into the track and car reflection textures, and the mirror in
    // the horizontal plane.
    float mTrackTexMatrix[16] = {};
    float mScreenTexMatrix[16] = {};
    float mMirrorMatrix[16] = {};
    zelkScene* mScene = nullptr;
    std::unique_ptr<ReflectionRenderObject> mRenderObject;
    bool mShaderCallbacksSet = false;
    // Missing reflection shaders turned the reflections off for this session.
    bool mSwitchedOff = false;

private:
    void BuildMatrices();
    // The reflective surfaces vanish: sunny weather, or no reflection shaders.
    void HideSurfaces();
    // Whether every reflection shader is there; each found gets the constant routine.
    bool HookShaders();
    void Create();
};

extern Reflections gReflections;

} // namespace qorv
