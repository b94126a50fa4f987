// Reactions: what a REACTION line gives, which lines merge, how the "Special FX" level sizes
// the particle systems, and the pool of particle records.
#include "app/effects/Reaction.h"
#include "app/effects/ReactionType.h"
#include "app/effects/SpecialFX.h"
#include "app/player/PlayerFile.h"
#include "app/render/VidMan.h"
#include "app/support/TrackSceneOnDevice.h"
#include "engine/util/FileLine.h"
#include "engine/util/RandomTable.h"
#include "support/BoxProbe.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using namespace qorv;

// The line read as the effects file reads it.
bool ParseLine(Reaction& reaction, const std::string& text)
{
    // Each call builds a new FileLine, so only the reaction carries state from one parse to the
    // next. SetLine and ProcessStr have to run before Parse, which reads its keys from the
    // processed line. Parse's own result is handed back, so a test can tell an accepted line from
    // a dropped one.
    FileLine line;
    line.mStrict = false;
    line.SetLine(text);
    line.ProcessStr();
    return reaction.Parse(line);
}

// The DUST line names no shape, material, blend or colour, so the numbers checked after the
// texture are the defaults. The SPARK rows repeat them wherever a row leaves those keys out, which
// shows that they do not depend on the type.
TEST(Reaction, TheLineSetsTheDescription)
{
    Reaction dust;
    ASSERT_TRUE(ParseLine(dust, "REACTION=DUST MAX=200 TEX=dust"));
    EXPECT_EQ(RT_DUST, dust.mType);
    EXPECT_EQ(200, dust.mNumEffects);
    EXPECT_STREQ("DUST.BMP", dust.mParticleData->texName);
    EXPECT_EQ(0x811u, dust.mParticleData->flags);
    EXPECT_EQ(0x4030u, dust.mParticleData->materialFlags);
    // The destination mode sits in the upper 16 bits and the source mode in the lower 16.
    // SRCBLEND=srcalpha is 5 and DESTBLEND=INVSRCALPHA is 6, which gives 0x60005 in the table; the
    // default pair is source 2 and destination 4.
    EXPECT_EQ(0x40002u, dust.mParticleData->blend);
    EXPECT_EQ(0x80FFFFFFu, dust.mParticleData->color);
    EXPECT_EQ(0xFF000000u, dust.mParticleData->color4);

    struct Case
    {
        const char* line;
        const char* tex;
        const char* mesh;
        uint32_t shape;
        uint32_t vertex;
        uint32_t pixel;
        uint32_t blend;
        uint32_t color;
    };
    // Names become upper case, are cut at a comma, and gain .BMP or .HVX only when they bring no
    // extension. COLOR is read as hex with or without 0x. VERTEX and PARTICLE replace the default
    // bits and do not add to them: 0x4030 turns into 0x44, and 0x811 into 0x24.
    const Case cases[] = {
        {"REACTION=SPARK TEX=smoke.tga", "SMOKE.TGA", "", 0x811, 0x4030, 0, 0x40002, 0x80FFFFFF},
        {"REACTION=SPARK TEX=spark,other MTS=shard", "SPARK.BMP", "SHARD.HVX", 0x811, 0x4030, 0, 0x40002,
         0x80FFFFFF},
        {"REACTION=SPARK SRCBLEND=srcalpha DESTBLEND=INVSRCALPHA", "", "", 0x811, 0x4030, 0, 0x60005, 0x80FFFFFF},
        {"REACTION=SPARK COLOR=0x40A0B0C0", "", "", 0x811, 0x4030, 0, 0x40002, 0x40A0B0C0},
        {"REACTION=SPARK COLOR=40a0b0c0", "", "", 0x811, 0x4030, 0, 0x40002, 0x40A0B0C0},
        {"REACTION=SPARK VERTEX=NOSHADE|SPECULAR PIXEL=CHROMAKEY", "", "", 0x811, 0x44, 0x80, 0x40002, 0x80FFFFFF},
        {"REACTION=SPARK PARTICLE=BILLBOARDS+CROSS,PLANE", "", "", 0x24, 0x4030, 0, 0x40002, 0x80FFFFFF},
    };
    for (const Case& c : cases)
    {
        Reaction reaction;
        ASSERT_TRUE(ParseLine(reaction, c.line)) << c.line;
        const zelkParticleParams& data = *reaction.mParticleData;
        EXPECT_STREQ(c.tex, data.texName) << c.line;
        EXPECT_EQ(c.mesh, data.meshFile) << c.line;
        EXPECT_EQ(c.shape, data.flags) << c.line;
        EXPECT_EQ(c.vertex, data.materialFlags) << c.line;
        EXPECT_EQ(c.pixel, data.stageFlags) << c.line;
        EXPECT_EQ(c.blend, data.blend) << c.line;
        EXPECT_EQ(c.color, data.color) << c.line;
    }
}

TEST(Reaction, NumbersAreKeptInTheirRanges)
{
    struct Case
    {
        const char* line;
        float duration;
        float attack;
        float probability;
        float factor;
        float rampSpeed;
    };
    // The envelope (1,2,3) gives 1 + 2 + 3 = 6 for the duration, so DURATION=20 has no effect on
    // either side of it. DISTRIB is held to 0 through 1, which takes 1.5 to 1 and -2 to 0.
    // RAMPSPEED has a floor of 1, and 1e39, beyond what a float can hold, is expected as the
    // largest finite float.
    const Case cases[] = {
        {"REACTION=DUST", 10.0f, 3.0f, 0.0f, 1.0f, 16.0f},
        // The envelope gives the duration whichever key comes first.
        {"REACTION=DUST ASDENVELOPE=(1,2,3) DURATION=20", 6.0f, 1.0f, 0.0f, 1.0f, 16.0f},
        {"REACTION=DUST DURATION=20 ASDENVELOPE=(1,2,3)", 6.0f, 1.0f, 0.0f, 1.0f, 16.0f},
        {"REACTION=DUST DISTRIB=(1.5,-2)", 10.0f, 3.0f, 1.0f, 0.0f, 16.0f},
        {"REACTION=DUST RAMPSPEED=0.2", 10.0f, 3.0f, 0.0f, 1.0f, 1.0f},
        {"REACTION=DUST RAMPSPEED=1e39", 10.0f, 3.0f, 0.0f, 1.0f, 3.4028235e38f},
    };
    for (const Case& c : cases)
    {
        Reaction reaction;
        ASSERT_TRUE(ParseLine(reaction, c.line)) << c.line;
        EXPECT_FLOAT_EQ(c.duration, reaction.mDuration) << c.line;
        EXPECT_FLOAT_EQ(c.attack, reaction.mAttack) << c.line;
        EXPECT_FLOAT_EQ(c.probability, reaction.mDistribProbability) << c.line;
        EXPECT_FLOAT_EQ(c.factor, reaction.mDistribFactor) << c.line;
        EXPECT_FLOAT_EQ(c.rampSpeed, reaction.mRampSpeed) << c.line;
    }
}

TEST(Reaction, SprayEnvelopesShortenOnAShallowDisplay)
{
    // The depth has to be set before the line is read, because parsing applies the shortening. At
    // 16 bits SPRAY takes 0.3 of every envelope part: attack 1 becomes 0.3, decay 3 becomes 0.9
    // and the sum 6 becomes 1.8. SPRAY2 keeps the full 6.
    gVidMan.mDisplayBitDepth = 16;
    Reaction spray;
    ASSERT_TRUE(ParseLine(spray, "REACTION=SPRAY ASDENVELOPE=(1,2,3)"));
    EXPECT_FLOAT_EQ(0.3f, spray.mAttack);
    EXPECT_FLOAT_EQ(0.9f, spray.mDecay);
    EXPECT_FLOAT_EQ(1.8f, spray.mDuration);
    Reaction trail;
    ASSERT_TRUE(ParseLine(trail, "REACTION=SPRAY2 ASDENVELOPE=(1,2,3)"));
    EXPECT_FLOAT_EQ(6.0f, trail.mDuration);
    // Parsing into the same object at 32 bits gives 6 again, so the factor works on the line's
    // numbers and not on the 1.8 left from the first parse. The setting is global and outlives
    // this test.
    gVidMan.mDisplayBitDepth = 32;
    ASSERT_TRUE(ParseLine(spray, "REACTION=SPRAY ASDENVELOPE=(1,2,3)"));
    EXPECT_FLOAT_EQ(6.0f, spray.mDuration);
}

// A faulty line is a data error, said with its reason (the line's file and number where it
// came from one), never a box.
TEST(Reaction, FaultyLinesAreReported)
{
    // The probe stands for the whole test, and its count is checked once at the end, so a box
    // raised by any of the lines below fails the test.
    test::BoxProbe probe;
    Reaction reaction;
    // An unknown type drops the line: nothing is left to update with type -1.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ParseLine(reaction, "REACTION=FOG MAX=10"));
    EXPECT_EQ(-1, reaction.mType);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("A data line: unrecognized reaction \"FOG\"; the line is left out"), std::string::npos) << said;

    testing::internal::CaptureStderr();
    ASSERT_TRUE(ParseLine(reaction, "REACTION=DUST DESTBLEND=HALF"));
    // Only the faulty half falls back: mode 1 goes into the upper 16 bits, while the source keeps
    // its default 2. The line itself is still accepted.
    EXPECT_EQ(0x10002u, reaction.mParticleData->blend);
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("unknown blend mode \"HALF\"; mode 1 is taken"), std::string::npos) << said;
    // No text was ever set on this FileLine, so the report has to work without a file name or line
    // number. Stderr is captured only to keep the expected message out of the test output.
    FileLine none;
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, ParseBlendMode(none, "nothing"));
    testing::internal::GetCapturedStderr();

    // Names that leave no room for their extension are refused; the reaction goes on.
    testing::internal::CaptureStderr();
    // The name has 27 characters, and .BMP brings it to 31, the longest that is accepted here. One
    // character more, as in the first line of the loop below, is refused.
    ASSERT_TRUE(ParseLine(reaction, "REACTION=DUST TEX=ABCDEFGHIJKLMNOPQRSTUVWXYZ1 MAX=4"));
    EXPECT_STREQ("ABCDEFGHIJKLMNOPQRSTUVWXYZ1.BMP", reaction.mParticleData->texName);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // With their extensions these names come to 32, 35 and 36 characters. The third brings its own
    // .BMP, so the limit holds for the complete name and not just for an added extension.
    for (const char* line : {"REACTION=DUST TEX=ABCDEFGHIJKLMNOPQRSTUVWXYZ12 MAX=4",
                             "REACTION=DUST EMAP=ABCDEFGHIJKLMNOPQRSTUVWXYZ12345 MAX=4",
                             "REACTION=DUST TEX=ABCDEFGHIJKLMNOPQRSTUVWXYZ123456.BMP MAX=4"})
    {
        testing::internal::CaptureStderr();
        ASSERT_TRUE(ParseLine(reaction, line)) << line;
        // The reaction is reused and held the 31-character name before the loop, so an empty field
        // also shows that a refused name does not leave the earlier one in place. MAX stands after
        // the bad key and must still be read.
        EXPECT_STREQ("", reaction.mParticleData->texName) << line;
        EXPECT_STREQ("", reaction.mParticleData->emapName) << line;
        EXPECT_EQ(4, reaction.mNumEffects) << line;
        said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("is too long for its field; it is left out"), std::string::npos) << line << ": " << said;
    }
    EXPECT_EQ(0u, probe.Count());
}

TEST(Reaction, TrailKeywordsBelongToSpray2)
{
    test::BoxProbe probe;
    Reaction reaction;
    ASSERT_TRUE(ParseLine(reaction, "REACTION=SPRAY2 DISTBETWEENPARTICLES=0.5 AlphaVariability=0.2"));
    EXPECT_EQ(0u, probe.Count());
    // The spacing is a global and not a field of the reaction. The 0.5 set here is therefore the
    // value that each refused line further down has to leave untouched, and this line must come
    // first.
    EXPECT_FLOAT_EQ(0.5f, gDistBetweenParticles);
    // A spacing of 0 or less would never end the trail: the last one stays.
    for (const char* line : {"REACTION=SPRAY2 DISTBETWEENPARTICLES=0", "REACTION=SPRAY2 DISTBETWEENPARTICLES=-1"})
    {
        ASSERT_TRUE(ParseLine(reaction, line));
        EXPECT_FLOAT_EQ(0.5f, gDistBetweenParticles) << line;
    }
    // The type decides whether a trail keyword counts: 2 would be a valid spacing, but on a SPRAY
    // line it is reported and dropped. The line is still accepted without it.
    for (const char* line : {"REACTION=SPRAY DISTBETWEENPARTICLES=2", "REACTION=DUST AlphaVariability=0.2"})
    {
        testing::internal::CaptureStderr();
        ASSERT_TRUE(ParseLine(reaction, line));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("belongs to a SPRAY2 reaction only; it is ignored"), std::string::npos) << line << ": " << said;
        EXPECT_FLOAT_EQ(0.5f, gDistBetweenParticles) << line;
    }
    EXPECT_EQ(0u, probe.Count());
}

TEST(Reaction, WhichLinesAreTheSame)
{
    struct Case
    {
        const char* other;
        bool same;
    };
    // Each row that expects false changes one thing against this line: type, texture, colour,
    // scale, blend or duration. MAX, DISTRIB and EMISSIVE are left out of the comparison, so the
    // first row counts as the same although all three differ from the base.
    const char* const base = "REACTION=SKID MAX=10 TEX=skid COLOR=0xFF202020 SCALE=(1,2,3)";
    const Case cases[] = {
        {"REACTION=SKID MAX=99 TEX=skid COLOR=0xFF202020 SCALE=(1,2,3) DISTRIB=(0.5,0.5) EMISSIVE=0", true},
        {"REACTION=SOFTSKID MAX=10 TEX=skid COLOR=0xFF202020 SCALE=(1,2,3)", false},
        {"REACTION=SKID MAX=10 TEX=skid2 COLOR=0xFF202020 SCALE=(1,2,3)", false},
        {"REACTION=SKID MAX=10 TEX=skid COLOR=0xFF202021 SCALE=(1,2,3)", false},
        {"REACTION=SKID MAX=10 TEX=skid COLOR=0xFF202020 SCALE=(1,2,4)", false},
        {"REACTION=SKID MAX=10 TEX=skid COLOR=0xFF202020 SCALE=(1,2,3) SRCBLEND=ZERO", false},
        {"REACTION=SKID MAX=10 TEX=skid COLOR=0xFF202020 SCALE=(1,2,3) DURATION=9", false},
    };
    Reaction first;
    ASSERT_TRUE(ParseLine(first, base));
    for (const Case& c : cases)
    {
        Reaction other;
        ASSERT_TRUE(ParseLine(other, c.other)) << c.other;
        EXPECT_EQ(c.same, first.IsSame(other)) << c.other;
        // Asked both ways round, because merging must not depend on which of the two lines was
        // read first.
        EXPECT_EQ(c.same, other.IsSame(first)) << c.other;
    }
}

TEST(Reaction, AnInvalidTypeUpdatesNothing)
{
    test::BoxProbe probe;
    Reaction reaction;
    float amount = 1.5f;
    // No line was parsed into this reaction, so it has no valid type. Update has to raise the
    // assertion and return before it touches the caller's amount.
    reaction.Update(&amount);
    EXPECT_EQ(test::AssertBoxText("!\"Invalid reaction type\""), probe.LastText());
    EXPECT_FLOAT_EQ(1.5f, amount);
}

TEST(SpecialEffect, InitDrawsFromTheRandomTableInOrder)
{
    // Seed and index are both fixed, so the draws can be looked up again afterwards by their
    // position, counted from 0.
    gRandomTable.Init(7);
    gRandomTable.SetIndex(0);
    SpecialEffect effect;
    GameRandSequence integers;
    effect.Init(10.0f, 1.0f, 2.0f, 4.0f, 1.0f, 0.5f, gRandomTable, integers);
    // SignedAt reads a slot without moving the index, otherwise the check for 10 at the end could
    // not hold after all these lookups.
    const auto s = [](int i) { return gRandomTable.SignedAt(i); };
    // Probability 1: every record takes the factor on life, sustain and decay.
    const float attack = 1.0f * (1.0f + 0.2f * s(1));
    const float sustain = 2.0f * (1.0f + 0.2f * s(2)) * 0.5f;
    const float decay = 4.0f * (1.0f + 0.2f * s(3)) * 0.5f;
    EXPECT_FLOAT_EQ(10.0f * (1.0f + 0.2f * s(0)) * 0.5f, effect.life);
    // The phases are stored as running end times, and the factor 0.5 spares the attack. With all
    // draws at 0 the attack ends at 1, the sustain at 1 + 1 = 2 and the decay at 2 + 2 = 4, with
    // an inverse decay of 0.5 and a life of 5.
    EXPECT_FLOAT_EQ(attack, effect.attackEnd);
    EXPECT_FLOAT_EQ(attack + sustain, effect.sustainEnd);
    EXPECT_FLOAT_EQ(attack + sustain + decay, effect.total);
    EXPECT_FLOAT_EQ(1.0f / decay, effect.inverseDecay);
    // Draw 4 appears in no expected value but still uses a slot, so alpha takes draw 5. For a draw
    // between -1 and 1 alpha runs from 174 to 254, which fits the top byte of the colour.
    EXPECT_FLOAT_EQ(214.0f + 40.0f * s(5), effect.alpha);
    EXPECT_EQ(static_cast<uint32_t>(std::lround(effect.alpha)) << 24 | 0xFFFFFFu, effect.color);
    EXPECT_FLOAT_EQ(1.0f + 0.2f * s(6), effect.sizeFactor);
    // The direction is drawn z first, then y, then x, hence the falling indices. Changing that
    // order, or adding a draw before it, shifts the values of everything that follows.
    Vector3 direction{s(9), s(8), s(7)};
    direction.Normalize();
    EXPECT_FLOAT_EQ(direction.x, effect.direction.x);
    EXPECT_FLOAT_EQ(direction.z, effect.direction.z);
    EXPECT_EQ(10, gRandomTable.Index());
    // The blur index comes from the integer sequence and not from the table, so only its range of
    // 0 to 15 is checked.
    EXPECT_GE(effect.blurIndex, 0);
    EXPECT_LT(effect.blurIndex, 16);
}

class ReactionSystemTest : public test::TrackSceneOnDevice
{
};

TEST_F(ReactionSystemTest, TheEffectsLevelSizesTheSystems)
{
    struct Case
    {
        int32_t level;
        const char* line;
        int32_t count;
    };
    // Scaled types get all their particles at level 4, then a half, a quarter and an eighth: 200
    // gives 100 at level 3, 1000 gives 250 at level 2, and 80 gives 10 at level 1. GROOVE,
    // WETGROOVE, DSRACELINE and WALLSKID keep their count even at level 0. RAIN is all or nothing:
    // none at 0, the full count at 1.
    const Case cases[] = {
        {4, "REACTION=DUST MAX=200 TEX=dust", 200},  {3, "REACTION=DUST MAX=200 TEX=dust", 100},
        {2, "REACTION=SKID MAX=1000", 250},          {1, "REACTION=SPARK MAX=80", 10},
        {0, "REACTION=DUST MAX=200", 0},             {0, "REACTION=SKID MAX=200", 0},
        {0, "REACTION=GROOVE MAX=200", 200},         {0, "REACTION=WETGROOVE MAX=200", 200},
        {0, "REACTION=DSRACELINE MAX=200", 200},     {0, "REACTION=WALLSKID MAX=200", 200},
        {0, "REACTION=RAIN MAX=200", 0},             {1, "REACTION=RAIN MAX=200", 200},
        {4, "REACTION=DUST", 0},
    };
    for (const Case& c : cases)
    {
        gPlrFile.GRAPHIC_special_fx.Set(c.level);
        Reaction reaction;
        ASSERT_TRUE(ParseLine(reaction, c.line)) << c.line;
        reaction.mIndex = 5;
        const ReactionTypeInfo& info = kReactionTypes[reaction.mType];
        // The type table supplies both flags, whether the level reduces the count and which
        // particle list is used. A count of 0 creates no system, so the pointer must be tested
        // before use.
        reaction.CreateParticleSystem(info.scaled, info.secondList);
        EXPECT_EQ(c.count, reaction.mNumEffects) << c.line << " at " << c.level;
        EXPECT_EQ(c.count > 0, reaction.mParticleSystem != nullptr) << c.line << " at " << c.level;
        if (reaction.mParticleSystem == nullptr)
            continue;
        EXPECT_EQ(c.count, reaction.mParticleSystem->mCapacity) << c.line;
        EXPECT_EQ("REACTION05", reaction.mParticleSystem->mName) << c.line;
        // Each record is made when the ring first reaches it.
        EXPECT_TRUE(reaction.mEffect.empty()) << c.line;
        // Each record is given back at once, so no more than one is active, yet the ring still
        // moves on to the next slot. That makes the record list grow by one per call until it
        // reaches the capacity.
        reaction.DeactivateEffect(reaction.ActivateEffect());
        EXPECT_EQ(1u, reaction.mEffect.size()) << c.line;
        for (int32_t i = 1; i < c.count; ++i)
            reaction.DeactivateEffect(reaction.ActivateEffect());
        EXPECT_EQ(c.count, static_cast<int32_t>(reaction.mEffect.size())) << c.line;
        EXPECT_EQ(c.count - 1, reaction.mEffect.back().index) << c.line;
    }
}

TEST_F(ReactionSystemTest, ThePoolIsARing)
{
    Reaction reaction;
    ASSERT_TRUE(ParseLine(reaction, "REACTION=SPARK MAX=3"));
    reaction.mIndex = 0;
    // Passing false for scaling keeps all three records whatever effects level an earlier test
    // left behind.
    reaction.CreateParticleSystem(false, false);
    ASSERT_NE(nullptr, reaction.mParticleSystem);

    std::vector<int32_t> handedOut;
    for (int i = 0; i < 4; ++i)
        handedOut.push_back(reaction.ActivateEffect()->index);
    // The fourth request wraps round and takes record 0 again although it is still active. The
    // active count therefore stays at 3, and the record keeps its place in the active list.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0}), handedOut);
    EXPECT_EQ(3, reaction.mNumActive);
    EXPECT_EQ(0, reaction.mEffect[0].active);
    EXPECT_EQ(3, reaction.mParticleSystem->GetActiveCount());

    // The last active record fills the gap.
    reaction.DeactivateEffect(&reaction.mEffect[0]);
    EXPECT_EQ(2, reaction.mNumActive);
    EXPECT_EQ(-1, reaction.mEffect[0].active);
    EXPECT_EQ(&reaction.mEffect[2], reaction.mActive[0]);
    // The active field is the record's position in mActive, or -1 when it is idle. It has to
    // change together with the pointer: the list 0, 1, 2 becomes 2, 1, so record 2 now says 0 and
    // record 1 still says 1.
    EXPECT_EQ(0, reaction.mEffect[2].active);
    EXPECT_EQ(1, reaction.mEffect[1].active);
    EXPECT_EQ(2, reaction.mParticleSystem->GetActiveCount());
    // Record 1 is the last entry by now, so it leaves without any other record being moved.
    reaction.DeactivateEffect(&reaction.mEffect[1]);
    EXPECT_EQ(1, reaction.mNumActive);
    EXPECT_EQ(&reaction.mEffect[2], reaction.mActive[0]);

    // An empty pool hands out nothing.
    test::BoxProbe probe;
    Reaction empty;
    // A reaction without a pool raises one box and returns null, so callers have to check the
    // result.
    EXPECT_EQ(nullptr, empty.ActivateEffect());
    EXPECT_EQ(1u, probe.Count());
}

TEST_F(ReactionSystemTest, TheRaceLineDrawsOnTheSecondList)
{
    SpecialFX effects;
    // The position in the file gives each reaction its index and thus its name: DSRACELINE is 00,
    // SKID 01, DUST 02 and FLAMES 03. The names checked below show how creation reorders them.
    const std::string text = "[LOOSE]\nREACTION=DSRACELINE MAX=8\nREACTION=SKID MAX=8 TEX=skid\n"
                             "REACTION=DUST MAX=8\nREACTION=FLAMES MAX=8\n";
    test::TempDir dir;
    ASSERT_TRUE(effects.LoadFile(dir.Write("specialfx.tec", text).c_str(), "Eastmoor"));
    ASSERT_EQ(4, effects.GetNumReactions());
    effects.CreateReactionSystems();
    ASSERT_EQ(1, mScene->GetParticleSystemCount(ZELK_PARTICLES_SECOND_TRANSPARENT));
    EXPECT_EQ("REACTION00", mScene->GetParticleSystem(ZELK_PARTICLES_SECOND_TRANSPARENT, 0)->mName);
    // Marks first, then flames, then the rest.
    ASSERT_EQ(3, mScene->GetParticleSystemCount(ZELK_PARTICLES_TRANSPARENT));
    EXPECT_EQ("REACTION01", mScene->GetParticleSystem(ZELK_PARTICLES_TRANSPARENT, 0)->mName);
    EXPECT_EQ("REACTION03", mScene->GetParticleSystem(ZELK_PARTICLES_TRANSPARENT, 1)->mName);
    EXPECT_EQ("REACTION02", mScene->GetParticleSystem(ZELK_PARTICLES_TRANSPARENT, 2)->mName);
}

TEST_F(ReactionSystemTest, CreationRefreshesTheFlowValues)
{
    gPlrFile.GRAPHIC_vehicle_flow_radius.Set(2.0f);
    gPlrFile.GRAPHIC_vehicle_flow_offset.Set(1.0f);
    Reaction reaction;
    // No line was parsed, so the refresh does not depend on having particles. Radius 2 and offset
    // 1 give a squared radius of 4, a reach of 1 + 2 = 3, and a search range of 3 times the square
    // root of 2, about 4.24.
    reaction.CreateParticleSystem(true, false);
    EXPECT_FLOAT_EQ(1.0f, gReactionFlow.offset);
    EXPECT_FLOAT_EQ(4.0f, gReactionFlow.radiusSquared);
    EXPECT_FLOAT_EQ(3.0f, gReactionFlow.reach);
    EXPECT_FLOAT_EQ(3.0f * 1.4142135f, gReactionFlow.searchRange);
}

} // namespace
