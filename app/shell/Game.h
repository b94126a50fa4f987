// The game object: holds the values every subsystem asks about (the game state, the mode
// bits, the session, the race phase, the start mode and the pause flag) and drives the
// managers through the life cycle.
#pragma once

#include "app/shell/GameTypes.h"

#include <cstdint>

namespace qorv
{

class Game
{
public:
    // The state word is written only by the game object's operations and by the few
    // owners that end a session (SetState); everyone reads it through GetState. Everything
    // that touches it runs on the main thread, so it needs no lock.
    int32_t GetState() const { return mState; }
    void SetState(int32_t state) { mState = state; }

    int32_t GetMode() const { return mMode; }
    int32_t GetPhase() const { return mPhase; }
    bool IsRaceSession() const { return mSession == GSESS_RACE1 || mSession == GSESS_RACE2; }
    bool IsFormationStart() const { return mStartMode == GSTART_FORMATION || mStartMode == GSTART_ROLLING; }
    bool IsRollingStart() const { return mStartMode == GSTART_ROLLING; }

    // Pauses (true) or resumes the animated display of the view; the main window calls it
    // on deactivation and activation.
    void SetPaused(bool paused);

    // 0 on success; non-zero when the static data or the video manager failed.
    int32_t Enter();
    int32_t LoadStaticData();
    // Runs the menus; non-zero quits the program.
    int32_t Setup();
    // Loads the session on the calling thread (threaded loading is not offered) and
    // returns Init's result; after a failure the state stays GSTATE_LOADING.
    int32_t StartInit(bool threaded);
    int32_t Init();
    // One frame: 0 goes on, 1 leaves the session.
    int32_t Update();
    // The start of every run of the session, also of a restart; always 0.
    int32_t Restart(int32_t restartArgument, bool keepWeather);
    void Post();
    void Exit();

    // Moves the race weekend to another session type and decides the start places of the
    // new session from the results of the last one.
    void SetSession(int32_t session);
    // Moves a race session to another phase; while the session runs, a phase change does
    // the per-vehicle work of the start.
    void SetPhase(int32_t phase);

    // GameModeBits; 3 is a single-player game or a network server, 2 a network client.
    int32_t mMode = 3;
    int32_t mSession = GSESS_PRACTICE1;
    // Set by the flow object on a network server when it moves to the next session; the
    // multiplayer layer reads and clears it.
    uint8_t mSessionAdvance = 0;
    int32_t mPhase = GPHASE_BEFORE;
    int32_t mStartMode = GSTART_FORMATION;
    uint8_t mPaused = 0;
    // Saved game states carrying another version are refused.
    float mStateVersion = 0.1f;

private:
    // The parts of one running frame: simulation and network, the view, then sound, video
    // and the per-frame services.
    void StepSimulation();
    void StepView(bool menusShown, bool dedicated);
    void StepOutputs();

    int32_t mState = GSTATE_ENTER;
};

extern Game gGame;

} // namespace qorv
