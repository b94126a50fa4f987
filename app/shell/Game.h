// The game object: drives the managers through the life cycle and moves the game's state
// (app/core/GameState.h) with it.
#pragma once

#include "app/core/GameState.h"

#include <cstdint>

namespace qorv
{

class Game
{
public:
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

    // The program's exit status: 0, or 1 once the game could not start (missing game data, a
    // profile that cannot be saved, no window) or the session it was launched into could not
    // load; what failed has been reported then.
    int32_t GetExitStatus() const { return mExitStatus; }
    // A run that failed in its own way (a dedicated server that could not host) and said why.
    void SetExitStatus(int32_t status) { mExitStatus = status; }

private:
    // The parts of one running frame: simulation and network, the view, then sound, video
    // and the per-frame services.
    void StepSimulation();
    void StepView(bool menusShown, bool dedicated);
    void StepOutputs();
    // A session whose load failed (and said why): a program launched straight into it ends
    // with status 1.
    void LeaveFailedLoad();
    // Says that the game stops because its profile cannot be saved, when that is why.
    void SayProfileStop();

    int32_t mExitStatus = 0;
};

extern Game gGame;

} // namespace qorv
