// A terrain material: the physical and effect behaviour of a track surface. Each [FEEDBACK]
// block of the special-effects file makes one; an engine material name is bound to the first
// terrain whose name patterns it matches. The height tree keeps, per triangle, the index of
// its terrain in the special-effects manager's table.
#pragma once

#include "app/effects/Reaction.h"
#include "engine/util/String.h"

class FileLine;

#include <cstdint>

namespace qorv
{

class TrackVariables;

class TerrainMaterial
{
public:
    // True when the upper-case name begins with one of the comma-separated patterns.
    bool Matches(const char* name) const;

    // Applies every material keyword the line holds. REACTION lines are the reactions' own.
    void ParseLine(FileLine& line, const TrackVariables& variables);
    // The keyword's value: a number ("1.5", "-2", ".5", "(3)") or the name of a track
    // variable. False, leaving out, when the keyword is absent or names no variable.
    static bool ReadValue(FileLine& line, const char* keyword, float& out, const TrackVariables& variables);
    // Stores quoted MATERIALS text: upper-cased, blanks removed, and a comma that ends the
    // text or is followed by another one dropped ("asph alt ,, kerb ," gives "ASPHALT,KERB").
    void SetPatterns(const char* text);

    // Upper-case name prefixes separated by commas, without blanks ("ASPHALT,KERB").
    String mPatterns;
    float mDryGrip = 0.0f;
    // Grip lost at full wetness.
    float mWetGripLoss = 0.0f;
    float mResistance = 0.0f;
    float mBumpAmplitude = 0.0f;
    // Radians per metre.
    float mBumpFrequency = 62.831852f;
    float mSpring = 0.0f;
    float mDamper = 0.0f;
    float mCollisionFriction = 0.0f;
    bool mSparks = false;
    bool mScraping = false;
    bool mWallSkids = false;
    int32_t mRoadNoiseSound = -1;
    int32_t mSkidSound = -1;
    int32_t mImpactSound = -1;
    // The reactions wheels on the surface produce (the manager's, shared with other materials).
    ReactionSet mReactionSet;
    bool HasReaction(int32_t type) const { return mReactionSet.Has(type); }
    // Surface marked legal: only legal triangles count for the track's geometry checksum.
    int32_t mLegal = 0;
    // Metres by which wheels sink in; the height tree lowers the surface by it.
    float mSink = 0.0f;
    float mStoneChipFactor = 0.1f;

private:
    // The three sounds of a SOUND value; an unknown value leaves them.
    void ReadSound(const FileLine& line, const char* value);
};

} // namespace qorv
