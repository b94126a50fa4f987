// Reading a car's sound files and loading its sounds: names per view and type, engine-speed
// entries and the blocks they fill, transmission and general keys, the default file, the
// refusals of values the sounds cannot use, and the volumes and priority by the car's driver.
#include "VehSoundFixture.h"

#include "app/net/NetComm.h"
#include "app/player/VehMan.h"
#include "support/BoxProbe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{

// The lines the sound files' faults said on the error output, counted as they come: a fault
// of a file is a data error, never a box.
class SaidLines
{
public:
    // The test library allows one capture of the error output at a time, so two of these must not
    // be alive together.
    SaidLines() { testing::internal::CaptureStderr(); }
    // Ends the capture, so that later tests can start their own; the text still held is dropped,
    // not printed.
    ~SaidLines() { testing::internal::GetCapturedStderr(); }
    SaidLines(const SaidLines&) = delete;
    SaidLines& operator=(const SaidLines&) = delete;
    // Counts the lines since construction, not since the last call. Reading the capture ends it,
    // so it is started again at once. A message without a line end would not be counted.
    size_t Count()
    {
        mText += testing::internal::GetCapturedStderr();
        testing::internal::CaptureStderr();
        return static_cast<size_t>(std::count(mText.begin(), mText.end(), '\n'));
    }

private:
    // Keeps the text of earlier captures, which makes the count cumulative.
    std::string mText;
};


using qorv::EngineRevBlock;
using qorv::EngineSoundSet;
using qorv::VehSound;

// Files give speeds in revolutions per minute and the sounds keep them per second, so expected
// values are scaled by the constant of the game itself.
constexpr float kFileRps = qorv::kVehSoundRpmToRps;

class VehSoundFileTest : public test::VehSoundFixture
{
protected:
    // Whether entry index of each block holds minimum min rpm: inside coast, power, free, then
    // the outside ones.
    std::string FilledBlocks(int32_t index, float min)
    {
        std::string filled;
        for (int32_t view : {VehSound::kInside, VehSound::kOutside})
        {
            const EngineSoundSet& set = Sound().GetEngineSet(view);
            // The tolerance absorbs the rounding of the scaled value; a minimum of 1000 rpm is far
            // enough from an unread entry to tell them apart.
            for (const EngineRevBlock* block : {&set.mCoast, &set.mPower, &set.mFree})
                filled += std::abs(block->mEngineRevSound[index].mMinRPS - min * kFileRps) < 1e-3f ? '1' : '0';
        }
        return filled;
    }
};

TEST_F(VehSoundFileTest, NamesGoToTheirViewAndType)
{
    // Keys match in any case and names are stored in capitals. A line gives one name, so the horn
    // on the third line is not read, and the unknown key on the last line is passed over.
    Read("VS_OUTSIDE_ENGINE_3=three.wav\n"
         "vs_inside_skid_wet=wet.wav\n"
         "VS_INSIDE_ENGINE_STARTING=go.wav VS_INSIDE_HORN=ignored.wav\n"
         "VS_INSIDE_NO_SUCH_KEY=x.wav\n");
    // The plain engine key, without coast or power in it, names a power sound. Only the view in
    // the key gets it, so the inside name stays empty.
    EXPECT_STREQ(mOutside[qorv::VS_POWER_ENGINE_3].mName.c_str(), "THREE.WAV");
    EXPECT_STREQ(mInside[qorv::VS_POWER_ENGINE_3].mName.c_str(), "");
    EXPECT_STREQ(mInside[qorv::VS_SKID_WET].mName.c_str(), "WET.WAV");
    // Pins the number itself, so a type inserted ahead of this one is noticed here.
    EXPECT_EQ(qorv::VS_SKID_WET, 41);
    EXPECT_STREQ(mInside[qorv::VS_ENGINE_STARTING].mName.c_str(), "GO.WAV");
    // The two types have nearly the same name; a key for one must not land in the other.
    EXPECT_STREQ(mInside[qorv::VS_ENGINE_STARTER].mName.c_str(), "");
    EXPECT_STREQ(mInside[qorv::VS_HORN].mName.c_str(), "");
}

TEST_F(VehSoundFileTest, NamesThatLeaveTheSoundFoldersAreRefused)
{
    test::BoxProbe boxes;
    SaidLines said;
    // Three ways out of the sound folders: climbing with dots, starting at the root and naming a
    // drive.
    for (const char* line : {"VS_INSIDE_HORN=..\\..\\secret.wav", "VS_INSIDE_HORN=\\etc\\horn.wav",
                             "VS_INSIDE_HORN=C:HORN.WAV"})
    {
        Read(line);
        EXPECT_STREQ(mInside[qorv::VS_HORN].mName.c_str(), "") << line;
    }
    // The count adds up over the loop, so three means one report for each refused name.
    EXPECT_EQ(said.Count(), 3u);
    EXPECT_EQ(boxes.Count(), 0u);
    // A backslash alone is no reason to refuse: a folder below the sound folders is allowed.
    Read("VS_INSIDE_HORN=CARS\\HORN.WAV");
    EXPECT_STREQ(mInside[qorv::VS_HORN].mName.c_str(), "CARS\\HORN.WAV");
}

TEST_F(VehSoundFileTest, EngineSpeedKeysFillTheirBlocks)
{
    struct Case
    {
        const char* key;
        int32_t index;
        const char* blocks; // inside coast, power, free, outside coast, power, free
    };
    // A key without a view fills both views. Sound and Power both mean the power block. A bare
    // Inside or Outside fills coast and power but not free, while the plain EngineRPM fills all
    // six.
    const Case cases[] = {
        {"EngineRPM", 1, "111111"},          {"EngineRPMSound", 2, "010010"},
        {"EngineRPMPower", 0, "010010"},     {"EngineRPMSoundInside", 3, "010000"},
        {"EngineRPMPowerOutside", 4, "000010"}, {"EngineRPMCoast", 0, "100100"},
        {"EngineRPMCoastOutside", 1, "000100"}, {"EngineRPMFree", 2, "001001"},
        {"EngineRPMFreeInside", 3, "001000"},   {"EngineRPMInside", 4, "110000"},
        {"EngineRPMOutside", 0, "000110"},
    };
    for (const Case& c : cases)
    {
        // A fresh set for each case, or blocks filled by an earlier key would show up in the
        // digits. The assignment also drops the owner, which has to be set again before reading.
        Sound() = VehSound{};
        Sound().SetOwner(&Car());
        // The comment line inside the braces must neither end the entry nor hide the NaturalRPM
        // that follows it.
        Read(std::string(c.key) + "=" + std::to_string(c.index) +
             "\n{\nMinimumRPM=1000\nMaximumRPM=4000\n// a comment line\nNaturalRPM=2000\n}\nRevLimitLength=0.7\n");
        EXPECT_EQ(FilledBlocks(c.index, 1000.0f), c.blocks) << c.key;
        // Reading goes on after the closing line.
        EXPECT_FLOAT_EQ(Sound().mRevLimitLength, 0.7f) << c.key;
    }
    // The last case, EngineRPMOutside with index 0, filled this entry. The natural speed is kept
    // as its inverse, 1 / (2000 * kFileRps).
    const qorv::EngineRevEntry& entry = Sound().GetEngineSet(VehSound::kOutside).mPower.mEngineRevSound[0];
    EXPECT_NEAR(entry.mMaxRPS, 4000.0f * kFileRps, 1e-3f);
    EXPECT_NEAR(entry.mInvNaturalRPS, 1.0f / (2000.0f * kFileRps), 1e-7f);
}

TEST_F(VehSoundFileTest, AnEntryIndexOutsideTheBlockReadsNothing)
{
    // Both indexes lie outside the block, one above and one below. Their values must not spill
    // into any entry, so the whole range is checked.
    Read("EngineRPMCoast=7\n{\nMinimumRPM=1000\nMaximumRPM=4000\n}\nEngineRPMCoast=-1\n{\nMinimumRPM=1000\n}\n");
    for (int32_t i = 0; i < EngineRevBlock::kEntries; ++i)
        EXPECT_EQ(FilledBlocks(i, 1000.0f), "000000") << i;
}

TEST_F(VehSoundFileTest, TheBlockCountStopsAtTheFirstMissingSound)
{
    // There is no third sound, so the fourth has a file and speeds but sits behind a gap.
    for (const char* name : {"c0", "c1", "c3"})
        WriteSound(name);
    // Sound names count from 1 and speed entries from 0: COAST_ENGINE_4 belongs to
    // EngineRPMCoast=3.
    WriteDefaults("VS_INSIDE_COAST_ENGINE_1=C0.WAV\nVS_INSIDE_COAST_ENGINE_2=C1.WAV\nVS_INSIDE_COAST_ENGINE_4=C3.WAV\n"
                  "EngineRPMCoast=0\n{\nMinimumRPM=0\nMaximumRPM=4000\n}\n"
                  "EngineRPMCoast=1\n{\nMinimumRPM=3000\nMaximumRPM=6000\n}\n"
                  "EngineRPMCoast=3\n{\nMinimumRPM=7000\nMaximumRPM=9000\n}\n");
    Sound().Init();
    const EngineSoundSet& inside = Sound().GetEngineSet(VehSound::kInside);
    // Entries 0 and 1 count; entry 2 has no sound, which ends the block before entry 3.
    EXPECT_EQ(inside.mCoast.mCount, 2);
    // The first entry reaches 4000 and the second starts at 3000, so they overlap by 1000 rpm. The
    // second one keeps the inverse of that width.
    EXPECT_NEAR(inside.mCoast.mEngineRevSound[1].mInvOverlap, 1.0f / (1000.0f * kFileRps), 1e-6f);
    // The speeds went to both views, but only the inside has names, and without a sound no entry
    // counts.
    EXPECT_EQ(Sound().GetEngineSet(VehSound::kOutside).mCoast.mCount, 0);
}

TEST_F(VehSoundFileTest, ValuesTheSoundsCannotUseAreRefusedWithOneReport)
{
    struct Case
    {
        const char* line;
        size_t reports;
    };
    // The blends are empty or reversed ranges, the torque pairs hold a zero or a negative value,
    // and the engine entry ends below its start. Several of these are kept as inverses, where a
    // zero width could not be divided by.
    const Case cases[] = {
        {"TrannyCoastBlendRPMInside=(5000,5000)", 1},
        {"TrannyPowerBlendRPMOutside=(6000,2000)", 1},
        {"TrannyCoast1RPMTorqueInside=(0,100)", 1},
        {"TrannyPower2RPMTorqueOutside=(8000,-5)", 1},
        {"EngineRPM=0\n{\nMinimumRPM=5000\nMaximumRPM=4000\n}", 1},
        {"BrakeBlendSpeeds=(21,18)", 1},
        {"BrakeFadeSpeeds=(40,40)", 1},
    };
    // An untouched set gives the expected values, so the test need not repeat the defaults.
    const VehSound fresh;
    for (const Case& c : cases)
    {
        test::BoxProbe boxes;
        SaidLines said;
        Sound() = VehSound{};
        Sound().SetOwner(&Car());
        Read(c.line);
        EXPECT_EQ(said.Count(), c.reports) << c.line;
        EXPECT_EQ(boxes.Count(), 0u) << c.line;
        // Both views are compared, although most of the keys name just one, so a refused value
        // cannot turn up in the other.
        for (int32_t view : {VehSound::kInside, VehSound::kOutside})
        {
            const EngineSoundSet& set = Sound().GetEngineSet(view);
            const EngineSoundSet& before = fresh.GetEngineSet(view);
            EXPECT_EQ(set.mCoastBlend.mLow, before.mCoastBlend.mLow) << c.line;
            EXPECT_EQ(set.mPowerBlend.mInvWidth, before.mPowerBlend.mInvWidth) << c.line;
            for (int32_t k = 0; k < EngineSoundSet::kTrannyPairs; ++k)
            {
                EXPECT_EQ(set.mTrannyInvRPS[k], before.mTrannyInvRPS[k]) << c.line;
                EXPECT_EQ(set.mTrannyInvTorque[k], before.mTrannyInvTorque[k]) << c.line;
            }
            // The minimum of 5000 is fine by itself, but the entry is refused with its maximum,
            // which stays at zero.
            EXPECT_EQ(set.mCoast.mEngineRevSound[0].mMaxRPS, 0.0f) << c.line;
        }
        EXPECT_EQ(Sound().mInvBrakeBlend, fresh.mInvBrakeBlend) << c.line;
        EXPECT_EQ(Sound().mBrakeFadeLow, fresh.mBrakeFadeLow) << c.line;
    }
}

TEST_F(VehSoundFileTest, EntriesThatDoNotClimbEndTheBlockAtLoad)
{
    for (const char* name : {"c0", "c1", "c2"})
        WriteSound(name);
    // Each entry is valid alone, so reading accepts them all. The second ends at 5000, below the
    // 6000 of the first, and that shows only when Init compares neighbours.
    WriteDefaults("VS_OUTSIDE_COAST_ENGINE_1=C0.WAV\nVS_OUTSIDE_COAST_ENGINE_2=C1.WAV\nVS_OUTSIDE_COAST_ENGINE_3=C2.WAV\n"
                  "EngineRPMCoastOutside=0\n{\nMinimumRPM=1000\nMaximumRPM=6000\n}\n"
                  "EngineRPMCoastOutside=1\n{\nMinimumRPM=2000\nMaximumRPM=5000\n}\n"
                  "EngineRPMCoastOutside=2\n{\nMinimumRPM=5500\nMaximumRPM=9000\n}\n");
    test::BoxProbe boxes;
    SaidLines said;
    Sound().Init();
    EXPECT_EQ(said.Count(), 1u);
    EXPECT_EQ(boxes.Count(), 0u);
    // The third entry would climb again, to 9000, but the block has already ended after the first.
    EXPECT_EQ(Sound().GetEngineSet(VehSound::kOutside).mCoast.mCount, 1);
}

TEST_F(VehSoundFileTest, LoadBlendRampAndGeneralKeys)
{
    test::BoxProbe boxes;
    SaidLines said;
    Read("EngineLoadBlendInside=(0.5,0.5)\nTrannyInitialRampRPM=0.25\n"
         "BrakeRampSpeed=6 BrakePressure=0.5 ShiftRange=40\nBrakeBlendSpeeds=(30,33)\n");
    // The whole text gives a single report, and none of its values ends up in a box.
    EXPECT_EQ(said.Count(), 1u);
    EXPECT_EQ(boxes.Count(), 0u);
    const EngineSoundSet& inside = Sound().GetEngineSet(VehSound::kInside);
    EXPECT_FLOAT_EQ(inside.mLoadLow, 0.5f);
    // Equal load limits are not refused like equal speed limits: the upper one is moved up by
    // 0.001 to keep a width.
    EXPECT_FLOAT_EQ(inside.mLoadHigh, 0.501f);
    // A ramp of 0.25 rpm is raised to 1 rpm before it is inverted.
    EXPECT_FLOAT_EQ(Sound().mInvTrannyRampSpeed, 1.0f / kFileRps);
    // Brake speeds are scaled by 10 / 3, so 6 becomes 20.
    EXPECT_FLOAT_EQ(Sound().mBrakeRamp, 20.0f);
    EXPECT_FLOAT_EQ(Sound().mInvBrakePressure, 2.0f);
    // The distances are in a global table, not in the car's own set, so a value read here stays
    // there for other sets too.
    EXPECT_FLOAT_EQ(qorv::gVehSoundDistance[qorv::VSGROUP_SHIFT].mRange, 40.0f);
    // With the same scale 30 becomes 100 and 33 becomes 110; the width of 10 is kept as 0.1.
    EXPECT_FLOAT_EQ(Sound().mBrakeBlendLow, 100.0f);
    EXPECT_NEAR(Sound().mInvBrakeBlend, 0.1f, 1e-6f);
}

TEST_F(VehSoundFileTest, KeysAreFoundInAnyCaseAnywhereOnTheLine)
{
    // General keys are picked out of a line one by one, so four of them can share it in any order
    // and any case.
    Read("StoneChipMinVolume=0.2 enginerange=55 OTHERAMBIENT=7 SplutterAmount=\n"
         "TrannyCoastBlendRPMOutside=(100,200) trannyinitialramprpm=2000\n"
         "TRANNYINITIALRAMPRPM=3000\n"
         "RumbleVolume\n");
    EXPECT_FLOAT_EQ(Sound().mStoneChipMinVolume, 0.2f);
    EXPECT_FLOAT_EQ(qorv::gVehSoundDistance[qorv::VSGROUP_ENGINE].mRange, 55.0f);
    EXPECT_FLOAT_EQ(qorv::gVehSoundDistance[qorv::VSGROUP_OTHER].mAmbient, 7.0f);
    // An equals sign with nothing after it reads as zero.
    EXPECT_FLOAT_EQ(Sound().mSplutterAmount, 0.0f);
    // Without an equals sign the volume is 1, not the zero of an empty value.
    EXPECT_FLOAT_EQ(Sound().mRumbleVolume, 1.0f);
    // A transmission line takes the first of its keys that the table knows, so only the ramp
    // on a line of its own counts.
    EXPECT_FLOAT_EQ(Sound().mInvTrannyRampSpeed, 1.0f / (3000.0f * kFileRps));
}

// A line longer than a line buffer is read whole, from the text and from a file alike: the
// tail of a long comment is no line of its own, and a key past the buffer's end is found.
TEST_F(VehSoundFileTest, ALongLineIsReadWhole)
{
    // Fills with x so that the tail starts exactly at byte length. The head must not be longer
    // than that, or the unsigned difference wraps. "EngineRange=5 //" has 16 characters, so 495
    // are added to reach 511.
    const auto padded = [](const std::string& head, size_t length, const std::string& tail)
    { return head + std::string(length - head.size(), 'x') + tail; };
    // A range of -1 or an empty name means that the key must not be read. The tails at 511 and
    // 1022 are where a reader working in buffer-sized pieces would start a new piece and take the
    // comment's end for keys. The last text has no final line end, so its ShiftRange also checks
    // the last line.
    const struct
    {
        const char* name;
        std::string text;
        float shiftRange;
        float engineRange;
        const char* wet;
    } cases[] = {
        {"a comment's tail at byte 511", padded("EngineRange=5 //", 511, "VS_INSIDE_SKID_WET=wet.wav ShiftRange=9\n"),
         -1.0f, 5.0f, ""},
        {"a comment's tail two buffers on", padded("EngineRange=6 //", 1022, " ShiftRange=9\n"), -1.0f, 6.0f, ""},
        {"a key past byte 511", padded("EngineRange=7 Pad=", 700, " ShiftRange=9\n"), 9.0f, 7.0f, ""},
        {"a name line after a long line", padded("//", 600, "\nVS_INSIDE_SKID_WET=wet.wav\nShiftRange=3"), 3.0f,
         -1.0f, "WET.WAV"},
    };
    for (const auto& c : cases)
    {
        // Text and file are read in turn with the same expectations, and the flag is printed so a
        // failure tells which one it was.
        for (const bool fromFile : {false, true})
        {
            // Values no file gives: a key not read leaves them.
            qorv::gVehSoundDistance[qorv::VSGROUP_SHIFT].mRange = -1.0f;
            // The table is global and the names belong to the fixture, so both would otherwise
            // carry over from the previous pass.
            qorv::gVehSoundDistance[qorv::VSGROUP_ENGINE].mRange = -1.0f;
            mInside[qorv::VS_SKID_WET] = qorv::StreamFileEntry();
            if (fromFile)
            {
                mDir.Write("Long.AUD", c.text);
                EXPECT_EQ(0, Sound().ReadSoundFile("Long.AUD", mInside, mOutside)) << c.name;
            }
            else
            {
                Read(c.text);
            }
            EXPECT_FLOAT_EQ(qorv::gVehSoundDistance[qorv::VSGROUP_SHIFT].mRange, c.shiftRange) << c.name << fromFile;
            EXPECT_FLOAT_EQ(qorv::gVehSoundDistance[qorv::VSGROUP_ENGINE].mRange, c.engineRange)
                << c.name << fromFile;
            EXPECT_STREQ(mInside[qorv::VS_SKID_WET].mName.c_str(), c.wet) << c.name << fromFile;
        }
    }
}

TEST_F(VehSoundFileTest, VolumeAndPriorityFollowTheDriver)
{
    qorv::gPlrFile.SOUND_other_volume_ratio.Set(0.8f);
    qorv::gPlrFile.SOUND_player_volume_ratio.Set(1.5f);
    // The first key is also the tail of the second, and keys are found anywhere on a line. The
    // reader has to tell them apart, or the player would get 0.2 from the later line.
    const std::string text = "playerEngineVolumeMinimum=0.5\nnon-playerEngineVolumeMinimum=0.2\n";
    struct Case
    {
        int32_t control;
        bool player;
        float volume;
        int32_t priority;
        float minimum;
    };
    // Other cars take the ratio of 0.8, which a time trial car halves to 0.4. The player's car
    // takes its own ratio of 1.5, the higher priority and the other minimum.
    const Case cases[] = {
        {qorv::CONTROL_AI, false, 0.8f, 2, 0.2f},
        {qorv::CONTROL_TIMETRIAL, false, 0.4f, 2, 0.2f},
        {qorv::CONTROL_PLAYER, true, 1.5f, 3, 0.5f},
    };
    for (const Case& c : cases)
    {
        // Control, local player and slot are set before reading, because the volume and priority
        // are worked out during the read.
        Car().mVehicle.mControl = c.control;
        qorv::gDynMan.mLocalPlayer = c.player;
        qorv::gDynMan.SetPlayerSlot(c.player ? 0 : 1);
        Read(text);
        EXPECT_FLOAT_EQ(Sound().mCarVolume, c.volume) << c.control;
        EXPECT_EQ(Sound().mEnginePriority, c.priority) << c.control;
        EXPECT_FLOAT_EQ(Sound().mEngineVolumeMinimum, c.minimum) << c.control;
    }
    // A set without a slot keeps its volume after the report.
    test::BoxProbe boxes;
    // No owner is set here. That is a mistake in the program and not in a file, so it raises a box
    // where file faults only write a line.
    VehSound loose;
    // A value that neither ratio gives, so it can only survive if the read left it alone.
    loose.mCarVolume = 0.3f;
    loose.ReadSoundText("", 0, mInside, mOutside);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_FLOAT_EQ(loose.mCarVolume, 0.3f);
}

TEST_F(VehSoundFileTest, TheDefaultsAreReadOnceWhileUnchangedAndAgainAfterAFailureOrAChange)
{
    {
        test::BoxProbe boxes;
        SaidLines said;
        // No default file has been written yet, so this load finds none.
        Sound().Init();
        EXPECT_EQ(said.Count(), 1u);
        Sound().Unload();
        Sound().Init();
        // A missing default file is reported once a run.
        EXPECT_EQ(said.Count(), 1u);
        EXPECT_EQ(boxes.Count(), 0u);
        Sound().Unload();
    }
    for (const char* name : {"horn", "wind"})
        WriteSound(name);
    // The file that was missing now exists. The earlier failure must not be remembered as an empty
    // result, or the horn below would have no sound.
    WriteDefaults("VS_INSIDE_HORN=HORN.WAV\nVS_OUTSIDE_HORN=HORN.WAV\n"
                  "EngineRPM=0\n{\nMinimumRPM=0\nMaximumRPM=5000\nNaturalRPM=3000\n}\n");
    Sound().Init();
    ASSERT_NE(Sound().GetEngineSet(VehSound::kOutside).GetSound(qorv::VS_HORN), nullptr);
    // Named in neither file: no sound, and its requests are consumed silently.
    EXPECT_EQ(Sound().GetEngineSet(VehSound::kOutside).GetSound(qorv::VS_WIND_NOISE), nullptr);
    // The request is made although there is no sound for it; Update has to clear it, or it would
    // stay pending.
    Sound().PlaySound(qorv::VS_WIND_NOISE, 1, 1.0f, 1.0f);
    Sound().Update();
    EXPECT_EQ(Sound().GetRequest(qorv::VS_WIND_NOISE).mRequested, 0);
    Sound().Unload();
    // Every later load (the next car's) gets its names and its engine speeds, each over its
    // own fresh sets.
    for (int32_t load = 0; load < 2; ++load)
    {
        Sound().Init();
        EXPECT_NE(Sound().GetEngineSet(VehSound::kInside).GetSound(qorv::VS_HORN), nullptr);
        for (int32_t view : {VehSound::kInside, VehSound::kOutside})
        {
            const EngineSoundSet& set = Sound().GetEngineSet(view);
            // EngineRPM=0 filled all six blocks, so each must have the maximum again after the
            // unload.
            for (const EngineRevBlock* block : {&set.mCoast, &set.mPower, &set.mFree})
                EXPECT_NEAR(block->mEngineRevSound[0].mMaxRPS, 5000.0f * kFileRps, 1e-3f) << view;
        }
        Sound().Unload();
    }
    // A changed file is read again.
    WriteDefaults("VS_INSIDE_WIND_NOISE=WIND.WAV\n");
    Sound().Init();
    EXPECT_EQ(Sound().GetEngineSet(VehSound::kInside).GetSound(qorv::VS_HORN), nullptr);
    EXPECT_NE(Sound().GetEngineSet(VehSound::kInside).GetSound(qorv::VS_WIND_NOISE), nullptr);
}

TEST_F(VehSoundFileTest, ADedicatedServerLoadsNothing)
{
    WriteSound("horn");
    WriteDefaults("VS_INSIDE_HORN=HORN.WAV\nVS_OUTSIDE_HORN=HORN.WAV\nRevLimitLength=0.9\n");
    // The mode is global, so it is set back right after the load it is meant for.
    qorv::gNetComm.SetMode(qorv::NETCOMM_MODE_DEDICATED);
    Sound().Init();
    qorv::gNetComm.SetMode(qorv::NETCOMM_MODE_NONE);
    EXPECT_EQ(Sound().GetEngineSet(VehSound::kOutside).GetSound(qorv::VS_HORN), nullptr);
    // The file says 0.9; the default of 0.2 shows that it was not even read for its plain values.
    EXPECT_FLOAT_EQ(Sound().mRevLimitLength, 0.2f);
    EXPECT_EQ(mSystem->CountSounds(), 0);
    // Callers need not know that nothing was loaded: requests are still taken and cleared.
    Sound().PlaySound(qorv::VS_HORN, 1, 1.0f, 1.0f);
    Sound().Update();
    EXPECT_EQ(Sound().GetRequest(qorv::VS_HORN).mRequested, 0);
}

TEST_F(VehSoundFileTest, TheCarsFileOverridesTheDefaultsTypeByType)
{
    for (const char* name : {"horn", "wind", "own"})
        WriteSound(name);
    // The defaults name two types and the car's file just the horn, so the wind must come through
    // from the defaults.
    WriteDefaults("VS_OUTSIDE_HORN=HORN.WAV\nVS_OUTSIDE_WIND_NOISE=WIND.WAV\n");
    mDir.Write("Car/Car.AUD", "VS_OUTSIDE_HORN=OWN.WAV\n");
    // The car's description below names these three files, so they exist here with nothing but a
    // comment in them.
    for (const char* data : {"Car.HDC", "Car.HED", "Car.CAS"})
        mDir.Write(std::string("Car/") + data, "// data\n");
    mDir.Write("Car/Car.CAR", "HDVehicle=\"Car.HDC\"\nHeadPhysics=\"Car.HED\"\n"
                                                       "Graphics=\"Car.CAS\"\nSounds=\"Car.AUD\"\n");
    const char* path = "Car\\Car.CAR";
    const char* paths[] = {path};
    // The vehicle has to be loaded before Init, which gets to the car's sound file through it.
    ASSERT_EQ(qorv::gVehMan.LoadVehicles(paths, 1), 1);
    // The same path as the one loaded ties this car to that vehicle.
    std::snprintf(Car().mVehicleFile, sizeof(Car().mVehicleFile), "%s", path);
    Sound().Init();
    const EngineSoundSet& outside = Sound().GetEngineSet(VehSound::kOutside);
    ASSERT_NE(outside.GetSound(qorv::VS_HORN), nullptr);
    // The horn's name is in both files, and the car's own one wins.
    EXPECT_STREQ(outside.GetSound(qorv::VS_HORN)->GetName(), "OWN.WAV");
    EXPECT_STREQ(outside.GetSound(qorv::VS_WIND_NOISE)->GetName(), "WIND.WAV");
}

} // namespace
