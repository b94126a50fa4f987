// The pit radio: its samples, the play gating, the three radio controls, the timed reports,
// the sector-flag and warning calls and the weather call, heard through a sound system on the
// recording output.
#include "app/support/PitRadio.h"
#include "app/support/RaceField.h"

#include "app/audio/Sound.h"
#include "app/audio/TonkSound.h"
#include "app/audio/TonkSystem.h"
#include "app/audio/WavFile.h"
#include "app/core/Config.h"
#include "app/core/GameState.h"
#include "app/core/SimClock.h"
#include "app/dynamics/HDVehicle.h"
#include "app/effects/Weather.h"
#include "app/input/HWInput.h"
#include "app/player/PlayerFile.h"
#include "app/race/PitSounds.h"
#include "app/race/Steward.h"
#include "app/race/TrackSectors.h"
#include "app/slots/Slot.h"
#include "app/track/Waypoint.h"
#include "app/vehicle/TireBrand.h"
#include "platform/AudioRecorder.h"
#include "support/CurrentFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qorv
{
namespace
{

using Codes = std::vector<int32_t>;

// Draws of the radio's own generator from a seed: 1 gives even, even, odd, odd with the
// remainders 8, 8, 3, 5 of ten; 3 starts odd; 5 starts with 5 of ten; 6 gives 6 then 5.
constexpr uint32_t kEvenSeed = 1;
constexpr uint32_t kOddSeed = 3;
constexpr uint32_t kSayAgainSeed = 5;

// Indexed by sound code, so order is the contract: entry 12 is the pit-this-lap call, 22 the
// bleep, 68 race over, 82 the air jack and 94, the last, the weather call. The tests below use
// these numbers directly. A code added in the middle shifts every later one, and an entry too few
// leaves a null at the end that the name check rejects.
const char* const kGoldenPitFiles[PIT_SOUND_MAXIMUM] = {
    "PIT\\running_first.wav",
    "PIT\\running_second.wav",
    "PIT\\running_third.wav",
    "PIT\\running_fourth.wav",
    "PIT\\running_fifth.wav",
    "PIT\\running_sixth.wav",
    "PIT\\running_seventh.wav",
    "PIT\\running_eighth.wav",
    "PIT\\running_ninth.wav",
    "PIT\\running_tenth.wav",
    "PIT\\couldnt_see_any_damage.wav",
    "PIT\\damage_get_back_to_pits.wav",
    "PIT\\pit_in_this_lap.wav",
    "PIT\\pit_limiter_on.wav",
    "PIT\\damage_aero1.wav",
    "PIT\\damage_aero2.wav",
    "PIT\\damage_aero3.wav",
    "PIT\\damage_susp1.wav",
    "PIT\\damage_susp2.wav",
    "PIT\\damage_susp3.wav",
    "PIT\\running_nowhere.wav",
    "PIT\\damage_investigate.wav",
    "PIT\\bleep.wav",
    "PIT\\damage_lost_lf.wav",
    "PIT\\damage_lost_lr.wav",
    "PIT\\damage_lost_rf.wav",
    "PIT\\damage_lost_rr.wav",
    "PIT\\damage_lost_splitter.wav",
    "PIT\\damage_lost_wing.wav",
    "PIT\\cool_brakes.wav",
    "PIT\\engine_overheating.wav",
    "PIT\\driving_wrongway.wav",
    "PIT\\tyres_worn.wav",
    "PIT\\tyres_veryworn.wav",
    "PIT\\stopgo_speeding.wav",
    "PIT\\stopgo_blue.wav",
    "PIT\\stopgo_thislap.wav",
    "PIT\\cancel_pit_request.wav",
    "PIT\\stopgo_slow_formlap.wav",
    "PIT\\yellows_in_sector_one.wav",
    "PIT\\yellows_in_sector_two.wav",
    "PIT\\yellows_in_sector_three.wav",
    "PIT\\blueflag_warning1.wav",
    "PIT\\blueflag_warning2.wav",
    "PIT\\blueflag_warning3.wav",
    "PIT\\low_on_fuel.wav",
    "PIT\\warning_cut_track1.wav",
    "PIT\\warning_cut_track2.wav",
    "PIT\\pit_long_before.wav",
    "PIT\\pit_long_after.wav",
    "PIT\\pit_ok_slow_it_up.wav",
    "PIT\\pit_slow_down.wav",
    "PIT\\pit_still_rolling.wav",
    "PIT\\pit_careful_new_tyres.wav",
    "PIT\\pit_hurry_up.wav",
    "PIT\\pit_all_clear_gogogo.wav",
    "PIT\\pit_start_her_up.wav",
    "PIT\\pit_start_her_up2.wav",
    "PIT\\pit_start_her_up3.wav",
    "PIT\\pit_cut_the_engine.wav",
    "PIT\\pit_cut_the_engine2.wav",
    "PIT\\pit_cut_the_engine3.wav",
    "PIT\\pit_watch_for_space.wav",
    "PIT\\green_flag.wav",
    "PIT\\lf_puncture.wav",
    "PIT\\rf_puncture.wav",
    "PIT\\lr_puncture.wav",
    "PIT\\rr_puncture.wav",
    "PIT\\damage_race_over.wav",
    "PIT\\drop_back.wav",
    "PIT\\driving_too_slowly.wav",
    "PIT\\full_course_yellow.wav",
    "PIT\\sent_to_back_formlap.wav",
    "PIT\\repeat_repeat.wav",
    "PIT\\race_no_points.wav",
    "PIT\\race_winner.wav",
    "PIT\\race_in_points.wav",
    "PIT\\repairs underway.wav",
    "PIT\\hurry up losing positions.wav",
    "PIT\\mechanical failure sit tight.wav",
    "PIT\\repairs complete.wav",
    "PIT\\Turn on ignition.wav",
    "PIT\\airjack.wav",
    "PIT\\airwrench.wav",
    "PIT\\airwrench2.wav",
    "PIT\\impactwrench.wav",
    "PIT\\lugwrench.wav",
    "PIT\\autorepair.wav",
    "PIT\\metalclank.wav",
    "PIT\\tooldrop.wav",
    "PIT\\fueling.wav",
    "PIT\\airgun_drop.wav",
    "PIT\\Pitstop_Wheel_on_floor.wav",
    "PIT\\wheel_on_bodywork.wav",
    "PIT\\weather_call.wav",
};

// The radio, clock, player file and car are globals that outlive a test, so the fixture sets the
// ones it depends on before each test and undoes its own changes after. The two members are built
// before SetUp runs, the field first and then the radio.
class PitSoundsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Expected times further down are worked from this start: a request answered by 104, a
        // weather call at 120.5.
        gSimClock.mTime = 100.0;
        gGameState.mSession = GSESS_RACE1;
        // Mode 3 is one in which Play lets both radio calls and effects through; modes 7, 8 and 9
        // silence them.
        gPlrFile.GAMEOPT_settings_type.Set(3);
    }
    void TearDown() override
    {
        for (int32_t function : {CF_PIT_IN_REQUEST, CF_PIT_REQUEST_POSITION, CF_PIT_REQUEST_STATUS})
            gHWInput.SetControl(function, 0);
        // The weather tests point this at a brand that is a member of their fixture. That member
        // is destroyed after TearDown, so the global has to let go of it here.
        gHDVehicle.mTireBrand = nullptr;
        for (HDWheel& wheel : gHDVehicle.mWheel)
            wheel.mBendAmount = 0.0;
    }

    static Slot& Player() { return gSlots[0]; }
    // Moves the clock only. Whatever falls due in the skipped time is handled by the next Update,
    // and there all at once.
    static void Advance(double seconds) { gSimClock.mTime += seconds; }
    // One frame with the control held, then released.
    static void Press(int32_t function)
    {
        // Releasing the control needs no Update of its own here: the next Update, whenever a test
        // calls it, already sees it up.
        gHWInput.SetControl(function, 1);
        gPitSounds.Update();
        gHWInput.SetControl(function, 0);
    }

    test::RaceField mField{3};
    // Seeding with the even seed makes the first two draws even, so a test that wants a sound to
    // pass the even-draw gate gets it without reseeding.
    test::PitRadio mRadio{kEvenSeed};
};

TEST_F(PitSoundsTest, LoadsTheSampleOfEveryCodeUnderTheSoundFolder)
{
    for (int32_t code = 0; code < PIT_SOUND_MAXIMUM; ++code)
    {
        EXPECT_STREQ(PitSounds::FileName(code), kGoldenPitFiles[code]) << code;
        // An assertion rather than an expectation, because the next statement dereferences the
        // sample.
        ASSERT_NE(gPitSounds.mSample[code], nullptr) << code;
        EXPECT_EQ(std::string(gPitSounds.mSample[code]->GetName()),
                  std::string("Sounds\\") + kGoldenPitFiles[code]);
    }
    // Codes run from 0 to PIT_SOUND_MAXIMUM - 1; one step outside at either end gives null instead
    // of reading past the table.
    EXPECT_EQ(PitSounds::FileName(-1), nullptr);
    EXPECT_EQ(PitSounds::FileName(PIT_SOUND_MAXIMUM), nullptr);

    // The empty folder stands for a missing one: the names stay bare (and name no file here).
    gConfig.SetFolder(CONFIG_SOUNDDIR, "");
    // This is a second Load on a radio that already holds every sample. The old pointers must not
    // survive it, so each one is checked for null afterwards.
    EXPECT_EQ(gPitSounds.Load(mRadio.mSystem.get()), 0);
    for (TonkSound* sample : gPitSounds.mSample)
        EXPECT_EQ(sample, nullptr);
}

TEST_F(PitSoundsTest, WithoutASoundSystemTheRadioIsSilentAndKeepsItsBookkeeping)
{
    // With no system Load returns 1, while the folder without recordings above gives 0. Both leave
    // every sample null.
    EXPECT_EQ(gPitSounds.Load(nullptr), 1);
    for (TonkSound* sample : gPitSounds.mSample)
        EXPECT_EQ(sample, nullptr);
    gPitSounds.Play(PIT_SOUND_PIT_THIS_LAP, nullptr);
    // Damage code 4 schedules the lost-splitter report. The time is stored even though there is no
    // sample to play.
    gPitSounds.ReportDamage(4);
    EXPECT_NE(gPitSounds.mLostSplitterTime, PitSounds::kNotPending);
    // The tests take 31 seconds as longer than any delay a timed report is given, so one Update
    // after it finds the report due.
    Advance(31.0);
    gPitSounds.Update();
    // A due report is cleared whether or not it could be heard; otherwise a silent radio would
    // keep it pending for good.
    EXPECT_EQ(gPitSounds.mLostSplitterTime, PitSounds::kNotPending);
    gPitSounds.Reset();
    gPitSounds.Release();
}

TEST_F(PitSoundsTest, PlayIsGatedByMenusVolumesModeSlotAndTheRaceOverReport)
{
    // Each row changes as little as it can from the first, which is heard, so a failing row points
    // at one gate. Code 12 stands for the radio messages and 82 for the effects, since the two
    // follow different volumes.
    struct Case
    {
        const char* name;
        int32_t code;
        int32_t slot; // -1 none
        bool menus;
        float radio;
        float effects;
        int32_t mode;
        bool raceOver;
        Codes heard;
    };
    const Case cases[] = {
        {"radio", 12, -1, false, 1.0f, 1.0f, 3, false, {12}},
        {"player's slot", 12, 0, false, 1.0f, 1.0f, 3, false, {12}},
        {"another slot", 12, 1, false, 1.0f, 1.0f, 3, false, {}},
        {"menus", 12, -1, true, 1.0f, 1.0f, 3, false, {}},
        {"radio volume 0", 12, -1, false, 0.0f, 1.0f, 3, false, {}},
        {"effect at radio volume 0", 82, -1, false, 0.0f, 1.0f, 3, false, {82}},
        {"effects volume 0", 82, -1, false, 1.0f, 0.0f, 3, false, {}},
        {"replay studio", 12, -1, false, 1.0f, 1.0f, 6, false, {12}},
        {"time trial", 12, -1, false, 1.0f, 1.0f, 7, false, {}},
        {"driver duel", 82, -1, false, 1.0f, 1.0f, 8, false, {}},
        {"driving school", 12, -1, false, 1.0f, 1.0f, 9, false, {}},
        {"race over pending", 12, -1, false, 1.0f, 1.0f, 3, true, {}},
        {"race over itself", 68, -1, false, 1.0f, 1.0f, 3, true, {68}},
        {"below the codes", -1, -1, false, 1.0f, 1.0f, 3, false, {}},
        {"past the codes", 95, -1, false, 1.0f, 1.0f, 3, false, {}},
    };
    for (const Case& c : cases)
    {
        gGameState.mMenuMode = c.menus;
        gPlrFile.SOUND_radio_comms_volume.Set(c.radio);
        gPlrFile.SOUND_soundfx_volume.Set(c.effects);
        gPlrFile.GAMEOPT_settings_type.Set(c.mode);
        // 500 lies well past the clock's 100, so the report counts as waiting and only code 68 may
        // pass.
        gPitSounds.mRaceOverTime = c.raceOver ? 500.0f : PitSounds::kNotPending;
        gPitSounds.Play(c.code, c.slot < 0 ? nullptr : &gSlots[c.slot]);
        // Take hands back the codes that were sounding and clears them, so a message heard in one
        // row can't block the radio in the next.
        EXPECT_EQ(test::PitRadio::Take(), c.heard) << c.name;
    }
    gGameState.mMenuMode = false;
}

TEST_F(PitSoundsTest, OneRadioMessageAtATimeWhileEffectsPlayOverItButNeverRestart)
{
    // Code 12 occupies the radio, so 13 is dropped, not queued. Effects 82 and 90 don't compete
    // for it and sound on top.
    gPitSounds.Play(12, nullptr);
    gPitSounds.Play(13, nullptr);
    gPitSounds.Play(82, nullptr);
    gPitSounds.Play(90, nullptr);
    EXPECT_EQ(test::PitRadio::Playing(), (Codes{12, 82, 90}));

    // Started by the system's update, an effect asked for again is not started over.
    mRadio.mSystem->Update();
    // The handle is read after the system's update because that is when the voice starts; the
    // recorder then counts starts for this one handle.
    const AudioHandle voice = gPitSounds.GetSample(82)->GetVoice()->mSample;
    EXPECT_EQ(mRadio.mRecorder->Sample(voice).starts, 1);
    gPitSounds.Play(82, nullptr);
    mRadio.mSystem->Update();
    EXPECT_EQ(mRadio.mRecorder->Sample(voice).starts, 1);
    // Once the message has played to its end the radio is free.
    mRadio.mRecorder->FinishSample(gPitSounds.GetSample(12)->GetVoice()->mSample);
    gPitSounds.Play(13, nullptr);
    // The list is in code order, not in order of starting: 13 began last yet comes first, and the
    // two effects are still sounding from before.
    EXPECT_EQ(test::PitRadio::Take(), (Codes{13, 82, 90}));
}

TEST_F(PitSoundsTest, BlueFlagWarningsPlayOnEvenDrawsOnly)
{
    // The draws run even, even, odd, odd.
    Codes heard;
    // One draw is used per call: 42 and 43 meet the even draws and are heard, 44 and the second 42
    // meet the odd ones and are not. Taking the sounds after each call rules out a busy radio as
    // the reason for silence.
    for (int32_t code : {42, 43, 44, 42})
    {
        gPitSounds.Play(code, nullptr);
        for (int32_t c : test::PitRadio::Take())
            heard.push_back(c);
    }
    EXPECT_EQ(heard, (Codes{42, 43}));
    gPitSounds.Random().Seed(kOddSeed);
    gPitSounds.Play(44, nullptr);
    // TakeOne gives -1 when nothing was heard.
    EXPECT_EQ(test::PitRadio::TakeOne(), -1);
}

TEST_F(PitSoundsTest, ThePitInRequestBleepsAtOnceAndTogglesTheRequestWithinFourSeconds)
{
    PitModel& pit = Player().mVehicle.mPitModel;
    Press(CF_PIT_IN_REQUEST);
    EXPECT_EQ(test::PitRadio::Take(), Codes{PIT_SOUND_BLEEP});
    // The press only bleeps and schedules the answer. The pit state changes when the answer falls
    // due, so a caller must not expect the request to stand right after the press.
    EXPECT_EQ(pit.mState, PITSTATE_NONE);
    // The answer's delay is not fixed, so the test checks its range: due between 100 and 104 on a
    // clock standing at 100. Advancing 4.01 seconds is therefore past the longest delay.
    EXPECT_GE(gPitSounds.mRequestCallTime, 100.0f);
    EXPECT_LE(gPitSounds.mRequestCallTime, 104.0f);
    Advance(4.01);
    gPitSounds.Update();
    EXPECT_EQ(pit.mState, PITSTATE_REQUESTED);
    EXPECT_EQ(test::PitRadio::Take(), Codes{PIT_SOUND_PIT_THIS_LAP});
    // The driver heads for the pit lane.
    EXPECT_EQ(Player().mDriver.mWantedBranch, BID_PIT);
    EXPECT_EQ(gPitSounds.mRequestCallTime, PitSounds::kNotPending);

    // The same control now finds a standing request and withdraws it: state back to none, the
    // cancel call instead of the pit call, and the driver sent back to the main branch.
    Press(CF_PIT_IN_REQUEST);
    test::PitRadio::Take();
    Advance(4.01);
    gPitSounds.Update();
    EXPECT_EQ(pit.mState, PITSTATE_NONE);
    EXPECT_EQ(test::PitRadio::Take(), Codes{PIT_SOUND_CANCEL_REQUEST});
    EXPECT_EQ(Player().mDriver.mWantedBranch, BID_MAIN);
}

TEST_F(PitSoundsTest, OneAnswerInTenIsSayAgainAndChangesNothing)
{
    // The first draw from this seed leaves 5 of ten, the remainder that turns an answer into the
    // repeat call. The request is then lost, not postponed: the state stays at none and the driver
    // has to ask again.
    gPitSounds.Random().Seed(kSayAgainSeed);
    Press(CF_PIT_IN_REQUEST);
    test::PitRadio::Take();
    Advance(4.01);
    gPitSounds.Update();
    EXPECT_EQ(test::PitRadio::Take(), Codes{PIT_SOUND_SAY_AGAIN});
    EXPECT_EQ(Player().mVehicle.mPitModel.mState, PITSTATE_NONE);
}

TEST_F(PitSoundsTest, ThePositionAnswerCallsThePlaceInRacesOnly)
{
    // The answer's code is the place less one up to tenth, so first gives 0 and tenth gives 9.
    // From eleventh on it is 20, whatever the place. An empty list means the bleep is heard but no
    // answer follows.
    struct Case
    {
        int32_t session;
        int32_t place;
        Codes answer;
    };
    const Case cases[] = {
        {GSESS_RACE1, 1, {0}},   {GSESS_RACE2, 10, {9}},   {GSESS_RACE1, 11, {20}},
        {GSESS_RACE1, 25, {20}}, {GSESS_PRACTICE1, 3, {}}, {GSESS_QUALIFY, 3, {}},
    };
    for (const Case& c : cases)
    {
        // Reseeding for each row keeps a say-again draw from replacing the answer the row expects.
        gPitSounds.Random().Seed(kEvenSeed);
        gGameState.mSession = c.session;
        Player().mScore.mPlace = c.place;
        Press(CF_PIT_REQUEST_POSITION);
        EXPECT_EQ(test::PitRadio::Take(), Codes{PIT_SOUND_BLEEP}) << c.place;
        Advance(4.01);
        gPitSounds.Update();
        EXPECT_EQ(test::PitRadio::Take(), c.answer) << c.session << " " << c.place;
        // The call is used up in practice and qualifying too, where nothing is said, so it can't
        // come out late in a following race.
        EXPECT_EQ(gPitSounds.mPositionCallTime, PitSounds::kNotPending);
    }
}

TEST_F(PitSoundsTest, TheStatusAnswerPicksSuspensionBodyOrNoDamage)
{
    // The codes first and last bound the answer. Suspension damage is looked at before the body:
    // the row with both a bent wheel and a changed lift still expects 17, a suspension call, and
    // only with no bend does the body's 14 come.
    struct Case
    {
        double bend;
        double bodyLift;
        int32_t first;
        int32_t last;
    };
    // Draws 8, 8, then one of remainder 0 of three: the first of the three calls.
    const Case cases[] = {
        {0.1, 0.0, 17, 17},
        {0.1, 0.5, 17, 17},
        {0.0, 0.5, 14, 14},
        {0.0, 0.0, 10, 10},
    };
    for (const Case& c : cases)
    {
        gPitSounds.Random().Seed(kEvenSeed);
        gHDVehicle.mWheel[2].mBendAmount = c.bend;
        // Body damage shows as the radiator part's lift differing from its undamaged value, so the
        // two are set together: 0 against 0.5 is damaged, 0 against 0 is not.
        gHDVehicle.mRadiatorPart.mUndamagedLift = 0.0;
        gHDVehicle.mRadiatorPart.mLiftParams[0] = c.bodyLift;
        Press(CF_PIT_REQUEST_STATUS);
        test::PitRadio::Take();
        Advance(4.01);
        gPitSounds.Update();
        // Silence comes back as -1 and fails the lower bound, so a missing answer isn't mistaken
        // for a match.
        const int32_t heard = test::PitRadio::TakeOne();
        EXPECT_GE(heard, c.first) << c.bend << " " << c.bodyLift;
        EXPECT_LE(heard, c.last) << c.bend << " " << c.bodyLift;
    }
    // TearDown resets the wheels but not this part, so the test restores it itself.
    gHDVehicle.mRadiatorPart.mLiftParams[0] = 0.0;
}

TEST_F(PitSoundsTest, WithoutRadioVolumeTheControlsChangeNothing)
{
    gPlrFile.SOUND_radio_comms_volume.Set(0.0f);
    for (int32_t function : {CF_PIT_IN_REQUEST, CF_PIT_REQUEST_POSITION, CF_PIT_REQUEST_STATUS})
        Press(function);
    // Longer than the four-second limit on an answer's delay, so a request wrongly scheduled would
    // show up in this Update.
    Advance(5.0);
    gPitSounds.Update();
    EXPECT_EQ(Player().mVehicle.mPitModel.mState, PITSTATE_NONE);
    EXPECT_EQ(gPitSounds.mRequestCallTime, PitSounds::kNotPending);
    EXPECT_TRUE(test::PitRadio::Take().empty());
}

TEST_F(PitSoundsTest, ALostWheelCancelsTheSmallerReportsAndHoldsOffPunctures)
{
    gPitSounds.ReportDamage(4);
    gPitSounds.ReportDamage(5);
    // The stored times follow a different wheel order from the sound codes: 66, the left rear
    // puncture, is third among the puncture codes but lands in entry 1. Entry 0 belongs to 64, the
    // left front.
    gPitSounds.ReportPuncture(66);
    EXPECT_NE(gPitSounds.mLostSplitterTime, PitSounds::kNotPending);
    EXPECT_NE(gPitSounds.mLostWingTime, PitSounds::kNotPending);
    EXPECT_NE(gPitSounds.mPunctureTime[1], PitSounds::kNotPending);

    // Reporting a lost wheel clears the splitter, wing and puncture reports already waiting, and
    // while it waits new ones are refused, as the calls after it check.
    gPitSounds.ReportDamage(1);
    EXPECT_EQ(gPitSounds.mLostSplitterTime, PitSounds::kNotPending);
    EXPECT_EQ(gPitSounds.mLostWingTime, PitSounds::kNotPending);
    EXPECT_EQ(gPitSounds.mPunctureTime[1], PitSounds::kNotPending);
    // Front right sits third in the report order.
    EXPECT_NE(gPitSounds.mLostWheelTime[2], PitSounds::kNotPending);
    gPitSounds.ReportPuncture(64);
    EXPECT_EQ(gPitSounds.mPunctureTime[0], PitSounds::kNotPending);
    gPitSounds.ReportDamage(6);
    EXPECT_EQ(gPitSounds.mLostSplitterTime, PitSounds::kNotPending);

    Advance(31.0);
    gPitSounds.Update();
    // 25 is the first lost-wheel code, 23, plus the entry 2 checked above. Nothing else may be
    // heard, which shows the cancelled reports stayed cancelled.
    EXPECT_EQ(test::PitRadio::Take(), Codes{25});
    EXPECT_EQ(gPitSounds.mLostWheelTime[2], PitSounds::kNotPending);
}

TEST_F(PitSoundsTest, WhileTheRaceOverReportWaitsOnlyItIsHeardThenTheRadioWorksAgain)
{
    gPitSounds.ReportDamage(4);
    gPitSounds.Play(82, nullptr);
    // This stops what is sounding, here the air jack, as well as dropping the waiting damage
    // report. Playing is used for the check because it looks without clearing.
    gPitSounds.ReportRaceOver();
    EXPECT_TRUE(test::PitRadio::Playing().empty());
    EXPECT_EQ(gPitSounds.mLostSplitterTime, PitSounds::kNotPending);
    // Everything asked for while the report waits is refused outright: no time is stored and no
    // sound starts, so none of it can surface once race over has been said.
    gPitSounds.ReportDamage(5);
    gPitSounds.ReportPuncture(64);
    gPitSounds.Play(12, nullptr);
    gPitSounds.Play(82, nullptr);
    EXPECT_EQ(gPitSounds.mLostWingTime, PitSounds::kNotPending);
    EXPECT_EQ(gPitSounds.mPunctureTime[0], PitSounds::kNotPending);
    EXPECT_TRUE(test::PitRadio::Take().empty());

    Advance(31.0);
    gPitSounds.Update();
    EXPECT_EQ(test::PitRadio::Take(), Codes{PIT_SOUND_RACE_OVER});
    // Clearing this time is what lifts the gate in Play; if it stayed set, the radio would be mute
    // from here on.
    EXPECT_EQ(gPitSounds.mRaceOverTime, PitSounds::kNotPending);
    gPitSounds.Play(12, nullptr);
    EXPECT_EQ(test::PitRadio::Take(), Codes{12});
}

TEST_F(PitSoundsTest, AReportFallingDueWhileTheRadioIsBusyIsDropped)
{
    gPitSounds.ReportDamage(4);
    Advance(31.0);
    // The message starts after the report is due but before the Update that would speak it, so the
    // report meets a busy radio.
    gPitSounds.Play(12, nullptr);
    gPitSounds.Update();
    EXPECT_EQ(gPitSounds.mLostSplitterTime, PitSounds::kNotPending);
    EXPECT_EQ(test::PitRadio::Take(), Codes{12});
    // The radio is free again here. Silence shows the report was discarded, not held for a later
    // frame.
    gPitSounds.Update();
    EXPECT_TRUE(test::PitRadio::Take().empty());
}

TEST_F(PitSoundsTest, AYellowInTheSectorIsReportedOncePerChangeAtSpeedOnEvenDraws)
{
    // Only this component is set, so it alone makes up the speed. The limit for a yellow call lies
    // between the 12 and 15 m/s used in this test.
    gHDVehicle.mVelocity[2] = 15.0; // 33.6 mph on the player's detailed car
    // Draws: even, even, odd, odd.
    gPitSounds.ReportSectorFlag(XID_SECTOR1, 2);
    EXPECT_EQ(test::PitRadio::Take(), Codes{39});
    // The flag hasn't changed, so nothing is said, but the call still uses up the second even
    // draw. That is why the next call meets an odd one.
    gPitSounds.ReportSectorFlag(XID_SECTOR1, 2);
    EXPECT_TRUE(test::PitRadio::Take().empty());
    EXPECT_EQ(gPitSounds.mSectorFlag[0], 2);
    // An odd draw returns early and keeps the stored flag.
    gPitSounds.ReportSectorFlag(XID_SECTOR1, 0);
    EXPECT_EQ(gPitSounds.mSectorFlag[0], 2);

    gPitSounds.Random().Seed(kEvenSeed);
    // The finish line stands for the third sector: it writes entry 2, and its yellow is spoken
    // with code 41, against 39 for the first.
    gPitSounds.ReportSectorFlag(XID_FINISH, 0);
    EXPECT_EQ(gPitSounds.mSectorFlag[2], 0);
    // Too slow: the yellow is not stored, so the next call at speed reports it.
    gHDVehicle.mVelocity[2] = 12.0; // 26.8 mph
    gPitSounds.ReportSectorFlag(XID_FINISH, 2);
    // Storing the flag while too slow would make the later call look like no change, and the
    // yellow would never be spoken.
    EXPECT_EQ(gPitSounds.mSectorFlag[2], 0);
    EXPECT_TRUE(test::PitRadio::Take().empty());
    gPitSounds.Random().Seed(kEvenSeed);
    gHDVehicle.mVelocity[2] = 15.0;
    gPitSounds.ReportSectorFlag(XID_FINISH, 2);
    EXPECT_EQ(test::PitRadio::Take(), Codes{41});
    EXPECT_EQ(gPitSounds.mSectorFlag[2], 2);

    // A race-wide flag, a failed engine or a pending report keep the radio quiet.
    gPitSounds.Random().Seed(kEvenSeed);
    gSteward.mRaceFlag = 1;
    gPitSounds.ReportSectorFlag(XID_SECTOR2, 2);
    gSteward.mRaceFlag = 0;
    gHDVehicle.mEngineLife = 0.0;
    // Seeded again so that this call is silent because of the failed engine and not because of an
    // odd draw.
    gPitSounds.Random().Seed(kEvenSeed);
    gPitSounds.ReportSectorFlag(XID_SECTOR2, 2);
    gHDVehicle.mEngineLife = 1.0;
    // One check covers both calls: neither the race-wide flag nor the dead engine may let the
    // yellow be stored.
    EXPECT_EQ(gPitSounds.mSectorFlag[1], 0);
    EXPECT_TRUE(test::PitRadio::Take().empty());
    gHDVehicle.mVelocity[2] = 0.0;
}

TEST_F(PitSoundsTest, WarningsSpeakOnARisingEdgeAndABusyRadioUsesTheEdgeUp)
{
    gPitSounds.SetEngineOverheating(true);
    EXPECT_EQ(test::PitRadio::Take(), Codes{PIT_SOUND_OVERHEATING});
    gPitSounds.SetEngineOverheating(true);
    EXPECT_TRUE(test::PitRadio::Take().empty());
    // Going false says nothing but arms the warning again, so the next true is spoken.
    gPitSounds.SetEngineOverheating(false);
    gPitSounds.SetEngineOverheating(true);
    EXPECT_EQ(test::PitRadio::Take(), Codes{PIT_SOUND_OVERHEATING});

    gPitSounds.Play(12, nullptr);
    gPitSounds.SetLowFuel(true);
    // The state is stored although the message was dropped for code 12. Passing true again is then
    // no rising edge, so the warning stays unsaid until it has gone false once.
    EXPECT_EQ(gPitSounds.mLowFuel, 1);
    EXPECT_EQ(test::PitRadio::Take(), Codes{12});
    gPitSounds.SetLowFuel(true);
    EXPECT_TRUE(test::PitRadio::Take().empty());
}

class PitSoundsWeatherTest : public PitSoundsTest
{
protected:
    // Sets up a car that should be called in: rain at 0.5, two laps of ten done, and dry tyres
    // front and rear. In the brand written here compound 0 is the dry one and compound 1 the wet.
    // Each test then spoils one condition.
    void SetUp() override
    {
        PitSoundsTest::SetUp();
        mBrand.Load(mDir.Write("Test.tyr", "[SLIPCURVE]\nName=\"Lat\"\nData:\n0 0.5 1 0.8\n\n"
                                           "[COMPOUND]\nName=\"Dry\"\nWetWeather=0\n\n"
                                           "[COMPOUND]\nName=\"Wet\"\nWetWeather=1\n\n")
                        .c_str());
        gHDVehicle.mTireBrand = &mBrand;
        gHDVehicle.mFrontCompound = 0;
        gHDVehicle.mRearCompound = 0;
        gWeather.mConditions.rain = 0.5f;
        gWeather.mTrackWasWet = 1;
        gSteward.mMaxLaps = 10;
        Player().mScore.mLaps = 2;
    }
    // The weather call heard at each of the times given, on frames 0.5 s apart.
    static std::vector<double> CallsUntil(double end)
    {
        std::vector<double> calls;
        // The end time itself is not tried, and the clock is left there, so consecutive calls
        // carry on from one another. Steps of 0.5 are exact in binary, which lets tests compare
        // the returned times for equality.
        while (gSimClock.mTime < end)
        {
            gPitSounds.Update();
            if (test::PitRadio::Take() == Codes{PIT_SOUND_WEATHER_CALL})
                calls.push_back(gSimClock.mTime);
            Advance(0.5);
        }
        return calls;
    }

    test::TempDir mDir;
    TireBrand mBrand;
};

TEST_F(PitSoundsWeatherTest, TheCallComesTwentySecondsAfterRainIsSeenAndNotAgainForAnHour)
{
    ASSERT_EQ(mBrand.NumCompounds(), 2);
    // The first frame at 100 sees the rain and sets the call for 120. The frame at exactly 120 is
    // not yet past it, so the call is heard at 120.5, and the next is due an hour after that
    // frame.
    EXPECT_EQ(CallsUntil(200.0), std::vector<double>{120.5});
    EXPECT_NEAR(gPitSounds.mWeatherCallTime, 120.5f + 3600.0f, 0.01f);
}

TEST_F(PitSoundsWeatherTest, PastHalfDistanceLightRainOrWetTyresPutTheCallOffAMinute)
{
    struct Case
    {
        const char* name;
        int32_t laps;
        float rain;
        int32_t front;
        int32_t rear;
    };
    const Case cases[] = {
        {"past half distance", 6, 0.5f, 0, 0},
        {"light rain", 2, 0.2f, 0, 0},
        {"wet tyres", 2, 0.5f, 1, 1},
    };
    for (const Case& c : cases)
    {
        // Init forgets the time left by the previous row. Without it, rewinding the clock would
        // leave a call due far ahead and the row would pass without testing its condition.
        gPitSounds.Init();
        gSimClock.mTime = 100.0;
        Player().mScore.mLaps = c.laps;
        gWeather.mConditions.rain = c.rain;
        gHDVehicle.mFrontCompound = c.front;
        gHDVehicle.mRearCompound = c.rear;
        EXPECT_TRUE(CallsUntil(200.0).empty()) << c.name;
        // Tried at 120.5, then on the first frame past 180.5, due again a minute later.
        EXPECT_NEAR(gPitSounds.mWeatherCallTime, 181.0f + 60.0f, 0.01f) << c.name;
    }
    // One wet compound of two is not enough to stay quiet.
    gPitSounds.Init();
    gSimClock.mTime = 100.0;
    Player().mScore.mLaps = 2;
    gWeather.mConditions.rain = 0.5f;
    // The front keeps compound 1 from the last row, so this leaves the car on one wet and one dry
    // compound, and the call comes as it does on dry tyres.
    gHDVehicle.mRearCompound = 0;
    EXPECT_EQ(CallsUntil(130.0), std::vector<double>{120.5});
}

// A car whose brand or compounds are missing is not called, and asked again a minute later.
TEST_F(PitSoundsWeatherTest, WithoutABrandOrCompoundTheCallWaitsAMinute)
{
    gHDVehicle.mTireBrand = nullptr;
    EXPECT_TRUE(CallsUntil(130.0).empty());
    // The attempt at 120.5 found no brand and moved the call on by 60 seconds.
    EXPECT_NEAR(gPitSounds.mWeatherCallTime, 180.5f, 0.01f);
    gHDVehicle.mTireBrand = &mBrand;
    // The brand has two compounds, so 7 names none. The clock goes on from 130: the attempt at
    // 181.0, the first frame past 180.5, puts the call off to 241.0, and with the compound
    // restored it is heard at 241.5.
    gHDVehicle.mRearCompound = 7;
    EXPECT_TRUE(CallsUntil(190.0).empty());
    EXPECT_NEAR(gPitSounds.mWeatherCallTime, 241.0f, 0.01f);
    gHDVehicle.mRearCompound = 0;
    EXPECT_EQ(CallsUntil(250.0), std::vector<double>{241.5});
}

TEST_F(PitSoundsWeatherTest, OutsideRacesThereIsNoCall)
{
    gGameState.mSession = GSESS_PRACTICE1;
    EXPECT_TRUE(CallsUntil(200.0).empty());
    // Not put off as in the cases above: outside a race the call isn't scheduled at all.
    EXPECT_EQ(gPitSounds.mWeatherCallTime, PitSounds::kNotPending);
}

// The sound manager owns the radio's life: its samples from entry to exit, its times cleared
// at session start and restart, and its step in every frame of the running session.
TEST(PitSoundsManagerTest, TheSoundManagerLoadsStartsResetsStepsAndReleasesTheRadio)
{
    test::TempDir dir;
    // The sound folder set below is a relative path, so the process works inside the temporary
    // folder for the length of the test.
    const test::CurrentFolder folder(dir.Path());
    const std::vector<int16_t> silence(200, 0);
    const std::vector<uint8_t> image = MakeWavImage(1, 16, 22050, silence);
    // The only recording written, which is why the bleep gets a sample and the pit call doesn't.
    dir.Write("Sounds/PIT/bleep.wav", std::string(image.begin(), image.end()));
    gConfig.SetFolder(CONFIG_SOUNDDIR, "Sounds\\");
    TonkSystem::Instance().SetStreamThread(false);
    TonkSystem::Instance().UseOutput(std::make_unique<AudioRecorder>());
    test::RaceField field(1);

    ASSERT_EQ(gSound.Enter(), 0);
    ASSERT_NE(gSound.mTonk, nullptr);
    EXPECT_NE(gPitSounds.GetSample(PIT_SOUND_BLEEP), nullptr);
    // A code whose recording is missing stays silent.
    EXPECT_EQ(gPitSounds.GetSample(PIT_SOUND_PIT_THIS_LAP), nullptr);

    // Any value other than kNotPending will do; it is there for Init to clear.
    gPitSounds.mStatusCallTime = 5.0f;
    gSound.Init();
    EXPECT_EQ(gPitSounds.mStatusCallTime, PitSounds::kNotPending);

    gHWInput.SetControl(CF_PIT_REQUEST_STATUS, 1);
    // With the menus up the manager's Update must not step the radio, so the held control goes
    // unseen. Once they are down, the same held control schedules the answer and bleeps.
    gGameState.mMenuMode = true;
    gSound.Update();
    EXPECT_EQ(gPitSounds.mStatusCallTime, PitSounds::kNotPending);
    gGameState.mMenuMode = false;
    gSound.Update();
    gHWInput.SetControl(CF_PIT_REQUEST_STATUS, 0);
    EXPECT_NE(gPitSounds.mStatusCallTime, PitSounds::kNotPending);
    EXPECT_TRUE(gPitSounds.IsBusy(PIT_SOUND_BLEEP));

    // Restart has to do two things: clear the waiting answer and stop the bleep still sounding.
    gSound.Restart();
    EXPECT_EQ(gPitSounds.mStatusCallTime, PitSounds::kNotPending);
    EXPECT_FALSE(gPitSounds.IsBusy(PIT_SOUND_BLEEP));

    gSound.Exit();
    EXPECT_EQ(gPitSounds.GetSample(PIT_SOUND_BLEEP), nullptr);
    // The output is dropped only after Exit has released the samples. This and the stream thread
    // belong to a single shared instance, so both are put back for the tests that run later in the
    // process.
    TonkSystem::Instance().UseOutput(nullptr);
    TonkSystem::Instance().SetStreamThread(true);
}

} // namespace
} // namespace qorv
