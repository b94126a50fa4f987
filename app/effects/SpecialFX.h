// The special effects: particles, surface reactions and animated track-side objects, the terrain table and
// the track's height tree. The special-effects file gives the terrain table, the reactions with their
// particle systems and the windscreen and stone-chip settings; the emitters and the reactions' frame work
// come with their subsystem, and until then the other steps only write their trace lines and the marks
// laid are kept as given.
#pragma once

#include "app/effects/EffectSettings.h"
#include "app/effects/MarkPoint.h"
#include "app/effects/Reaction.h"
#include "app/effects/ReactionType.h"
#include "app/effects/TerrainMaterial.h"

#include "engine/util/Matrix3.h"
#include "engine/util/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{

class HTreePoly;
struct EngineEffects;
struct ExhaustEffects;
struct WheelEffectState;

// What the cars asked of the emitters and marks: how often, and the last request of each
// kind. The particles themselves come with the reactions.
struct EffectRequests
{
    int32_t wheelEffects = 0;
    int32_t lastWheelSlot = -1;
    Vector3 lastWheelPoint;
    float lastSpray = 0.0f;
    int32_t wheelMarks = 0;
    int32_t engineReactions = 0;
    Vector3 lastEnginePoint;
    int32_t exhaust = 0;
    float lastExhaust = 0.0f;
    int32_t sparks = 0;
    Vector3 lastSparkPoint;
    Vector3 lastSparkVelocity;
    int32_t lastSparkCount = 0;
    int32_t lastSparkSpread = 0;
    int32_t contactBursts = 0;
    Vector3 lastBurstPoint;
    Vector3 lastBurstVelocity;
    float lastBurstSize = 0.0f;
};

class SpecialFX
{
public:
    void Enter();
    void Setup();
    // Loads the session's effects and builds the track's height tree. 0, or -1 when the session
    // cannot run: a dedicated server found no usable height-tree cache.
    int32_t Init();
    void Restart();
    void Post();
    void Exit();
    void Update();
    void SetAnimationPaused(bool paused);

    // The mark segments laid for each reaction type (grooves, skids, the race line); drawing
    // them comes with the reactions.
    void AddReactionMark(int32_t type, const MarkPoint& from, const MarkPoint& to);
    void ClearReactionMarks(int32_t type);
    // Empty for a type outside the reaction types.
    const std::vector<ReactionMark>& GetReactionMarks(int32_t type) const;
    // The rain reaction, which follows the camera.
    Reaction& GetRainReaction() { return mRainReaction; }

    // A surface's wheel reactions: whether the state drives one of them (DUST by dust,
    // TIRESMOKE by tyre smoke, SPRAY or SPRAY2 by spray), and their emission at a wheel.
    static bool HasActiveWheelEffect(const TerrainMaterial& material, const WheelEffectState& state);
    void EmitWheelEffects(const TerrainMaterial& material, WheelEffectState& state, float time,
                          const Vector3& position, const Vector3& velocity, const HTreePoly* hint,
                          int32_t slotIndex);
    // Extends the surface's skid marks from the state's last mark point to point when the
    // wheel moved more than 0.1 m and less than 20 m, and remembers the point.
    void LayWheelMarks(const TerrainMaterial& material, WheelEffectState& state, const Vector3& point,
                       const Vector3& normal);
    // Any of the engine's smoke and flame levels is not 0.
    static bool HasEngineEffects(const EngineEffects& engine);
    void EmitVehicleReactions(const EngineEffects& engine, float time, const Vector3& point,
                              const Vector3& velocity, int32_t slotIndex);
    void EmitExhaust(const ExhaustEffects& exhaust, float time, const Vector3& position,
                     const Matrix3& orientation, const Vector3& velocity, int32_t slotIndex);
    // Spark or rain particles around point, count of them scattered by spread, moving along
    // half the velocity.
    void EmitSparksOrRain(const Vector3& point, int32_t count, const Vector3& velocity, int32_t spread,
                          const HTreePoly* hint);
    // Sparks and debris where a car's part was hit; their amount grows with sqrt(size).
    void EmitContactBurst(const Vector3& point, const Vector3& velocity, const Vector3& normal,
                          const void* material, float size, int32_t selector);

    // The path of the track's special-effects file: SEASONDIR and TRACKSDIR, then
    // "specialfx.tec", cut to size bytes.
    static void GetFilePath(char* buffer, size_t size);

    // The index of the first terrain, in table order, whose patterns match the upper-cased
    // name; -1 when none does or the name has 64 characters or more.
    int32_t FindTerrain(const char* name) const;
    // Null for an index outside the table.
    const TerrainMaterial* GetTerrain(int32_t index) const;
    // Links every material of the engine's material library, in library order, to its
    // terrain (user value 0, null when none matches its name). Run after the track loads
    // and again after a car's materials join the library.
    void BindEngineMaterials();
    int32_t GetNumTerrains() const { return static_cast<int32_t>(mTerrain.size()); }
    // Replaces the terrain table (file order).
    void SetTerrains(std::vector<TerrainMaterial> terrains) { mTerrain = std::move(terrains); }
    // Reads the special-effects file in two passes: the first collects the track variables
    // (the current scene's season-race values override them), the lens-flare lines and the
    // settings sections, and counts the materials the track with this description includes
    // and their reactions; the second fills the materials and the reactions, identical
    // REACTION lines sharing one reaction. False, with the tables empty, when the file cannot
    // be opened or holds more [FEEDBACK] blocks than the table takes.
    bool LoadFile(const char* path, const char* description);
    // The reactions' particle systems, in three passes over the reactions: the marks, then
    // flames, particles, sparks and rain, then the rest.
    void CreateReactionSystems();
    int32_t GetNumReactions() const { return mNumReactions; }
    // Null for an index outside the reactions read.
    Reaction* GetReaction(int32_t index);
    // Where the particle textures are looked up: SEASONDIR and VEHICLESDIR unless the file's
    // [LOOSE] SEARCHPATH names another.
    const std::string& GetParticleSearchPath() const { return mParticleSearchPath; }

    static constexpr int32_t kMaxFeedbackBlocks = 260;

    // The wall-skid template, when the effects have one: its size bounds where wall-skid
    // marks are laid.
    bool mHasWallSkidTemplate = false;
    float mWallSkidSize[3] = {};
    // The current track's fuel-use multiplier of the player's car: 1 unless the season or the
    // race sets "PlayerFuelMult".
    float mPlayerFuelMult = 1.0f;
    // The same for the other cars ("AIFuelMult"), and the track's grip on a dry and on a wet
    // line and its tyre wear, as factors; 1 until the track's conditions set them.
    float mAIFuelMult = 1.0f;
    float mDryGripFactor = 1.0f;
    float mWetGripFactor = 1.0f;
    float mTireWearFactor = 1.0f;
    // The spark reaction of the effects file, when it has one.
    bool mHasSparkReaction = true;
    EffectRequests mRequests;
    // The [STONECHIPS] values of the last file read.
    StoneChipSettings mStoneChips;

private:
    std::vector<ReactionMark> mMarks[RT_MAXIMUM];
    // The REACTION lines of a [FEEDBACK] or [LOOSE] block: the next free reaction, or the
    // earlier one it equals. Null when the line is dropped or the reactions are full.
    Reaction* ReadReaction(FileLine& line);
    void ReleaseReactions();
    // The particle textures' folder joins the engine's first search list for the session.
    void AddParticleFolder();
    void RemoveParticleFolder();

    std::vector<TerrainMaterial> mTerrain;
    // Room for the reactions counted by the file's first pass; the first mNumReactions are read.
    std::unique_ptr<Reaction[]> mReactions;
    int32_t mReactionCapacity = 0;
    int32_t mNumReactions = 0;
    std::string mParticleSearchPath;
    // The folder AddParticleFolder gave the engine, as it gave it; empty when none.
    std::string mParticleFolder;
    Reaction mRainReaction;
};

extern SpecialFX gSpecialFX;

} // namespace qorv
