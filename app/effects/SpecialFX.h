// The special effects: particles, surface reactions and animated track-side objects, the terrain table and
// the track's height tree. The special-effects file gives the terrain table, the reactions with their
// particle systems and the windscreen and stone-chip settings; the cars' emitters feed the reactions, and
// every frame the reactions move, fade and expire their particles and marks, stones chip the player's
// windscreen and the track's trees sway.
#pragma once

#include "app/effects/EffectSettings.h"
#include "app/effects/MarkPoint.h"
#include "app/effects/Reaction.h"
#include "app/effects/ReactionType.h"
#include "app/effects/SwayingTree.h"
#include "app/effects/TerrainMaterial.h"

#include "engine/util/Matrix3.h"
#include "engine/util/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class zelkInstance;
class zelkMaterial;

namespace qorv
{

class HTreePoly;
class Slot;
class Vehicle;
struct EngineEffects;
struct ExhaustEffects;

// The reactions other subsystems reach directly: the last reaction of each type in file order.
enum ReactionSlot : int32_t
{
    RS_SPARK,
    RS_RAIN,
    RS_WHITESMOKE,
    RS_BLACKSMOKE,
    RS_FLAMES,
    RS_EXHAUST,
    RS_WALLSKID,
    RS_SHARDSMOKE,
    RS_SHARDS1,
    RS_SHARDS2,
    RS_MAXIMUM,
};

// The reaction type each slot holds.
inline constexpr int32_t kReactionSlotTypes[RS_MAXIMUM] = {
    RT_SPARK,   RT_RAIN,     RT_WHITESMOKE, RT_BLACKSMOKE, RT_FLAMES,
    RT_EXHAUST, RT_WALLSKID, RT_SHARDSMOKE, RT_SHARDS1,    RT_SHARDS2,
};

class SpecialFX
{
public:
    void Enter();
    void Setup();
    // Loads the session's effects and builds the track's height tree. 0, or -1 when the session
    // cannot run: the special-effects file cannot be read, or neither a track scene to build
    // from nor a usable height-tree cache gives the track its ground.
    int32_t Init();
    void Restart();
    void Post();
    void Exit();
    void Update();
    // The marbles' texture held while paused, running otherwise.
    void SetAnimationPaused(bool paused);
    // The marbles' texture from its first frame: held on a private test day, else running.
    void RestartMarbles();
    // Stones the other cars throw at the player's car in this frame: a hit plays the body or
    // window sound or cracks the windscreen. Nothing in a frame of time 0.
    void UpdateStoneChips(Slot& playerSlot, float frameTime);
    // Of a car at unit offset toOther from the player's car: 1 straight ahead and pointing
    // away, 0 at the maximum angle, negative beyond.
    float GetStoneChipAlignment(const Vector3& toOther, const Matrix3& otherOrientation) const;
    // min(1, speed x 0.02): full from 50 m/s.
    static float GetStoneChipSpeedFactor(const Vector3& velocity);
    // A stone hits the player's car: body, window or crack by the file's percentages.
    void StoneChipHit(Vehicle& player);
    // The trees within reach of the camera sway on by dt; reach = max(0, 430 - 4 x camera speed).
    void UpdateTrees(float dt, const Vector3& camera, float cameraSpeed);

    // Marks of the first reaction of the type (none: nothing): a segment, and clearing
    // them, the newest first. ClearAllMarks clears every reaction.
    void AddReactionMark(int32_t type, const MarkPoint& from, const MarkPoint& to);
    void ClearReactionMarks(int32_t type);
    void ClearAllMarks();
    // The first reaction of the type; null when there is none.
    Reaction* FindReaction(int32_t type);
    // The rain reaction, which follows the camera; null when the file has none.
    Reaction* GetRainReaction() const { return mReactionSlot[RS_RAIN]; }

    // Any of the engine's smoke and flame levels is not 0.
    static bool HasEngineEffects(const EngineEffects& engine);
    // White smoke, black smoke and flames at the car's emission point, each throttled by
    // time and distance; a second flame from "Special FX" High.
    void EmitVehicleReactions(EngineEffects& engine, float time, const Vector3& point, const Vector3& velocity,
                              int32_t slotID);
    // A puff from each exhaust (four at most), every 0.05 s or 0.3 m.
    void EmitExhaust(ExhaustEffects& exhaust, float time, const Vector3& position, const Matrix3& orientation,
                     const Vector3& velocity, int32_t slotID);
    // Shard smoke and shards where a car was hit; their counts grow with sqrt(strength) and
    // the effects level and stop at the pools' sizes.
    void EmitCollisionShards(const Vector3& position, const Vector3& baseVelocity, const Vector3& direction,
                             float time, float strength, uint32_t colour);
    // Sparks of the spark reaction, when the file has one.
    void EmitSparksOrRain(const Vector3& point, int32_t count, const Vector3& velocity, int32_t spread,
                          const HTreePoly* hint);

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
    // Points each reaction slot at the last reaction of its type (null when there is none).
    void FillReactionSlots();
    int32_t GetNumReactions() const { return mNumReactions; }
    // Null for an index outside the reactions read.
    Reaction* GetReaction(int32_t index);
    // Where the particle textures are looked up: SEASONDIR and VEHICLESDIR unless the file's
    // [LOOSE] SEARCHPATH names another.
    const std::string& GetParticleSearchPath() const { return mParticleSearchPath; }
    // The particle textures' folder joins the engine's first search list while particle
    // systems are made (the reactions', the windscreen's), and leaves it again.
    void AddParticleFolder();
    void RemoveParticleFolder();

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
    float mWetGripFactor = 0.8f;
    float mTireWearFactor = 1.0f;
    // The tyre-wear multiplier of the player's car ("PlayerTireWear").
    float mPlayerTireWear = 1.0f;
    // The terrain under the first grid position, which gave the AI grips; null when none.
    const TerrainMaterial* mGridTerrain = nullptr;
    // The track's swaying trees (moveable instances named "LPTREE..."), and its marbles: the
    // "MARBLES" material and the instances "MARBLES00" to "MARBLES08" (null where absent).
    static constexpr int32_t kMarbleInstances = 9;
    int32_t mNumTrees = 0;
    std::vector<SwayingTree> mTrees;
    zelkMaterial* mMarbles = nullptr;
    zelkInstance* mMarbleInstances[kMarbleInstances] = {};
    // The spark reaction slot is filled.
    bool mHasSparkReaction = false;
    // The reaction slots, null where the file has no reaction of the type.
    Reaction* mReactionSlot[RS_MAXIMUM] = {};
    // The [STONECHIPS] values of the last file read.
    StoneChipSettings mStoneChips;
    // The special-effects file's checksum as the last Init summed it, which the machines of a
    // multiplayer game compare; -1 before any, or when the file could not be summed.
    int32_t mFileChecksum = -1;
    // The archive of the session's time-of-day particle textures, "STEX" + the scene's
    // time-of-day variant + ".QVF", open while the session's effects load; "" for a session
    // without a start time (-1).
    static std::string TimeOfDayArchive(float sessionStart);
    static constexpr uint8_t kChecksumFirst = 13;
    static constexpr uint8_t kChecksumSecond = 17;

private:
    // The REACTION lines of a [FEEDBACK] or [LOOSE] block: the next free reaction, or the
    // earlier one it equals. Null when the line is dropped or the reactions are full.
    Reaction* ReadReaction(FileLine& line);
    void ReleaseReactions();
    // The terrain under grid position 0 gives the AI cars' dry and wet grip.
    void ReadGridTerrain();
    // The wear and fuel multipliers back to 1, then the scene's season-race values.
    void ReadTrackMultipliers(const char* description);
    void FindTreesAndMarbles();
    std::vector<TerrainMaterial> mTerrain;
    // Room for the reactions counted by the file's first pass; the first mNumReactions are read.
    std::unique_ptr<Reaction[]> mReactions;
    int32_t mReactionCapacity = 0;
    int32_t mNumReactions = 0;
    std::string mParticleSearchPath;
    // The folder AddParticleFolder gave the engine, as it gave it; empty when none.
    std::string mParticleFolder;
};

extern SpecialFX gSpecialFX;

} // namespace qorv
