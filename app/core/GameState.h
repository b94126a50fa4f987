// What every subsystem reads of the game: the state word, the mode bits, the session, the
// race phase, the start mode, the pause flag and the menu mode. The game object (app/shell/Game.h) moves
// them through the life cycle; everyone else reads them here.
#pragma once

#include "app/core/GameTypes.h"

#include <cstdint>

namespace qorv
{

class GameState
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
    // The menus are up (the front end or the menus of a session) rather than the drive.
    bool IsMenuMode() const { return mMenuMode; }

    // GameModeBits; 3 is a single-player game or a network server, 2 a network client.
    int32_t mMode = 3;
    // Changed through Game::SetSession, which also moves the start places.
    int32_t mSession = GSESS_PRACTICE1;
    // Set by the flow object on a network server when it moves to the next session; the
    // multiplayer layer reads and clears it.
    uint8_t mSessionAdvance = 0;
    // Changed through Game::SetPhase, which does the per-vehicle work of a phase change.
    int32_t mPhase = GPHASE_BEFORE;
    int32_t mStartMode = GSTART_FORMATION;
    // Changed through Game::SetPaused, which also pauses the animated display.
    uint8_t mPaused = 0;
    // Changed through Options::SetMenuMode, which also restarts the menu frame count.
    bool mMenuMode = false;
    // Saved game states carrying another version are refused.
    float mStateVersion = 0.1f;

private:
    int32_t mState = GSTATE_ENTER;
};

extern GameState gGameState;

// The repair pause between a weekend's races and its overall result are sessions of the menus
// alone: no car is driven in them.
inline bool IsDrivenSession(int32_t session)
{
    return session != GSESS_REPAIR && session != GSESS_OVERALLRESULT;
}

} // namespace qorv
