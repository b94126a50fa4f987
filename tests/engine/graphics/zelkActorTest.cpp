/*
 * Exercises the name registries of actors and responses, and the dispatch of a contact to the
 * callbacks registered under those names. Each test gets its own engine from the fixture,
 * registers callbacks with a number as user value, and binds them to a scene's instances by name.
 * The recording callback appends that number to a global list, so the list's contents and order
 * show which callbacks ran and when. Failures are checked twice over, by the -1 returned and by
 * the text of the last error.
 */
#include "engine/graphics/zelkActor.h"
#include "engine/device/zelkLastError.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The calls the callbacks saw, each as its user value.
std::vector<uintptr_t> gActorCalls;

void RecordActorCall(zelkCollisionContact* report)
{
    // The user value is all that is kept, so the dispatch test gives each registration a different
    // number to tell the calls apart.
    gActorCalls.push_back(report->userValue);
}

// Each test runs on its own engine: the registries live until its release.
class zelkActorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The flags start the engine with a null device and without timers or the system
        // information step, so the tests need no graphics hardware. The call list is a global that
        // outlives the fixture, so it is emptied here or a test would see the calls of the one
        // before.
        zelkEngineParams params;
        params.Init();
        params.flags = ZELK_STARTUP_NULL_DEVICE | ZELK_STARTUP_NO_TIMERS | ZELK_STARTUP_NO_SYSTEM_INFO;
        ASSERT_EQ(ZelkCreateEngine(&mEngine, &params), 0);
        gActorCalls.clear();
    }
    // The first test destroys the engine itself to look at the registries afterwards, so this call
    // may be the second one on the same variable.
    void TearDown() override { ZelkDestroyEngine(&mEngine); }

    static std::string LastError()
    {
        char text[ZELK_LAST_ERROR_SIZE];
        ZelkGetLastError(nullptr, nullptr, text);
        return text;
    }

    zelkEngine* mEngine = nullptr;
};

// A refused duplicate must leave the first registration as it was: after the second VEHICLE is
// turned down, the stored user value is still 1, not 2. Actors and responses are looked up apart,
// which is why TIMING is no actor although it is a response.
TEST_F(zelkActorTest, NamesAreUniqueExactAndLiveUntilTheEnginesRelease)
{
    EXPECT_EQ(ZelkCreateActor("VEHICLE", RecordActorCall, 1), 0);
    EXPECT_EQ(ZelkCreateActor("VEHICLE", RecordActorCall, 2), -1);
    EXPECT_EQ(LastError(), "Actor VEHICLE already exsits");
    EXPECT_EQ(ZelkCreateResponse("TIMING", RecordActorCall, 3), 0);
    EXPECT_EQ(ZelkCreateResponse("TIMING", nullptr, 4), -1);
    EXPECT_EQ(LastError(), "Response TIMING already exsits");
    // An actor and a response may share a name.
    EXPECT_EQ(ZelkCreateResponse("VEHICLE", nullptr, 5), 0);

    ASSERT_NE(ZelkFindActor("VEHICLE"), nullptr);
    EXPECT_EQ(ZelkFindActor("VEHICLE")->userValue, 1u);
    // Lookup is sensitive to case, so another spelling of a registered name finds nothing.
    EXPECT_EQ(ZelkFindActor("Vehicle"), nullptr);
    EXPECT_EQ(ZelkFindResponse("timing"), nullptr);
    EXPECT_EQ(ZelkFindActor("TIMING"), nullptr);
    // Names are cut to their fields: 31 and 19 characters.
    EXPECT_EQ(ZelkCreateActor("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", nullptr, 0), 0);
    // The 26 letters and the digits 0 to 4 make the 31 characters an actor name keeps; a response
    // keeps 19, here A to S. The cut name is the one to look up.
    EXPECT_STREQ(ZelkFindActor("ABCDEFGHIJKLMNOPQRSTUVWXYZ01234")->name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
    EXPECT_EQ(ZelkCreateResponse("ABCDEFGHIJKLMNOPQRSTUVWXYZ", nullptr, 0), 0);
    EXPECT_NE(ZelkFindResponse("ABCDEFGHIJKLMNOPQRS"), nullptr);

    // Releasing a scene leaves them to the other scenes and the game.
    {
        zelkScene scene;
        zelkInstance* car = nullptr;
        scene.CreateInstance(&car, "CAR", ZELK_INSTANCE_MOVEABLE);
        EXPECT_EQ(scene.SetInstanceActor(car, "VEHICLE"), 0);
        scene.Release();
    }
    EXPECT_NE(ZelkFindActor("VEHICLE"), nullptr);
    EXPECT_NE(ZelkFindResponse("TIMING"), nullptr);

    // The lookups below run with no engine alive and must answer null rather than the old entries.
    ZelkDestroyEngine(&mEngine);
    EXPECT_EQ(ZelkFindActor("VEHICLE"), nullptr);
    EXPECT_EQ(ZelkFindResponse("TIMING"), nullptr);
}

// Binding looks both names up at once and fails without leaving a half-made link: the actor stays
// null and the list of links stays empty after the three refusals.
TEST_F(zelkActorTest, BindingNeedsRegisteredNamesAndOnePairSharesOneLink)
{
    zelkScene scene;
    zelkInstance* a = nullptr;
    zelkInstance* b = nullptr;
    scene.CreateInstance(&a, "XFINISH", 0);
    scene.CreateInstance(&b, "XSECTOR1", 0);
    ASSERT_EQ(ZelkCreateActor("VEHICLE", nullptr, 0), 0);
    ASSERT_EQ(ZelkCreateResponse("TIMING", nullptr, 0), 0);
    ASSERT_EQ(ZelkCreateResponse("PITSTOP", nullptr, 0), 0);

    EXPECT_EQ(scene.SetInstanceActor(a, "CONE"), -1);
    EXPECT_EQ(LastError(), "Could not find actor CONE");
    EXPECT_EQ(a->GetActor(), nullptr);
    EXPECT_EQ(scene.AddInstanceResponse(a, "CONE", "TIMING"), -1);
    EXPECT_EQ(LastError(), "Could not find actor CONE");
    EXPECT_EQ(scene.AddInstanceResponse(a, "VEHICLE", "LAPS"), -1);
    EXPECT_EQ(LastError(), "Could not find response LAPS");
    EXPECT_TRUE(a->GetResponseLinks().empty());

    EXPECT_EQ(scene.AddInstanceResponse(a, "VEHICLE", "TIMING"), 0);
    EXPECT_EQ(scene.AddInstanceResponse(b, "VEHICLE", "TIMING"), 0);
    EXPECT_EQ(scene.AddInstanceResponse(b, "VEHICLE", "PITSTOP"), 0);
    ASSERT_EQ(a->GetResponseLinks().size(), 1u);
    ASSERT_EQ(b->GetResponseLinks().size(), 2u);
    // The links are compared by address: two instances bound to the same actor and response hold
    // the same link object, while another response for the same actor gets a link of its own.
    EXPECT_EQ(a->GetResponseLinks()[0], b->GetResponseLinks()[0]);
    EXPECT_NE(b->GetResponseLinks()[0], b->GetResponseLinks()[1]);
    EXPECT_EQ(b->GetResponseLinks()[1]->response, ZelkFindResponse("PITSTOP"));
}

// The links of the touched instance are walked in the order they were added, and those whose actor
// is not the toucher's are passed over. The toucher's own actor is called last.
TEST_F(zelkActorTest, TheTouchedInstancesResponsesForTheTouchersActorRunFirstThenTheActor)
{
    zelkScene scene;
    zelkInstance* car = nullptr;
    zelkInstance* cone = nullptr;
    zelkInstance* line = nullptr;
    scene.CreateInstance(&car, "CAR", ZELK_INSTANCE_MOVEABLE);
    scene.CreateInstance(&cone, "CONE", ZELK_INSTANCE_MOVEABLE);
    scene.CreateInstance(&line, "XFINISH", 0);
    ASSERT_EQ(ZelkCreateActor("VEHICLE", RecordActorCall, 10), 0);
    ASSERT_EQ(ZelkCreateActor("CONE", RecordActorCall, 20), 0);
    ASSERT_EQ(ZelkCreateResponse("TIMING", RecordActorCall, 1), 0);
    ASSERT_EQ(ZelkCreateResponse("SILENT", nullptr, 2), 0);
    ASSERT_EQ(ZelkCreateResponse("KNOCK", RecordActorCall, 3), 0);
    scene.SetInstanceActor(car, "VEHICLE");
    scene.SetInstanceActor(cone, "CONE");
    scene.AddInstanceResponse(line, "CONE", "KNOCK");
    scene.AddInstanceResponse(line, "VEHICLE", "TIMING");
    scene.AddInstanceResponse(line, "VEHICLE", "SILENT");
    // The same pair is added a second time on purpose: the instance keeps both entries, so TIMING
    // runs twice for one contact.
    scene.AddInstanceResponse(line, "VEHICLE", "TIMING");

    const struct
    {
        // For the car at the line, KNOCK is passed over since it is for CONE, TIMING gives 1,
        // SILENT has no callback and adds nothing, TIMING gives 1 again, and the car's actor gives
        // 10. In the third case the cone has no responses, and its own actor is not called for
        // being touched.
        const char* what;
        zelkInstance* toucher;
        zelkInstance* touched;
        std::vector<uintptr_t> calls;
    } cases[] = {
        {"the car at the line", car, line, {1, 1, 10}},
        {"the cone at the line", cone, line, {3, 20}},
        {"the car at the cone", car, cone, {10}},
        {"the line, without an actor", line, car, {}},
    };
    for (const auto& c : cases)
    {
        gActorCalls.clear();
        zelkCollisionContact report;
        report.instance = c.toucher;
        report.other = c.touched;
        ZelkDispatchContact(&report);
        EXPECT_EQ(gActorCalls, c.calls) << c.what;
    }
}

} // namespace
