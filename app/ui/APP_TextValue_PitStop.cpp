/*
 * Shows what the pit crew is doing and how long the stop takes, for the car that gDynMan currently
 * has in view. Both widgets read that car's pit model at each Update and pass the result to
 * SetCaptionIfChanged, so they keep no pit state of their own. The action translates the wording
 * that Key picks, and the timer formats seconds to one decimal.
 */
#include "app/ui/APP_TextValue_PitStop.h"

#include "app/core/Dictionary.h"
#include "app/core/SimClock.h"
#include "app/race/PitModel.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"

#include <cstdio>

namespace qorv
{

namespace
{

// The viewed car's pit model while it is being serviced in its box; null otherwise.
const PitModel* ServicedPit()
{
    const Slot* slot = gDynMan.PCurrentOrNull();
    if (slot == nullptr || slot->mVehicle.mPitModel.mState != PITSTATE_SERVICE)
        return nullptr;
    return &slot->mVehicle.mPitModel;
}

} // namespace

void APP_TextValue_PitStopAction::OnPageEnter()
{
    mCaption1.SetText(gDictionary.Translate("please wait"));
}

const char* APP_TextValue_PitStopAction::Key()
{
    const PitModel* pit = ServicedPit();
    if (pit == nullptr)
        return "GO!";
    // The order of the tests is the priority: a stop-and-go penalty hides a tyre change flagged at
    // the same time.
    if (pit->mServiceFlag[PitModel::SERVICE_STOPGO] != 0)
        return "STOP/GO PENALTY, PLEASE WAIT";
    if (pit->mServiceFlag[PitModel::SERVICE_FRONT_TIRES] != 0 || pit->mServiceFlag[PitModel::SERVICE_REAR_TIRES] != 0)
        return "CHANGING TIRES, PLEASE WAIT";
    return "PLEASE WAIT";
}

void APP_TextValue_PitStopAction::UpdateState()
{
    SetCaptionIfChanged(gDictionary.Translate(Key()));
}

void APP_TextValue_PitStopTimer::OnPageEnter()
{
    mCaption1.SetText("0.0f");
}

void APP_TextValue_PitStopTimer::UpdateState()
{
    const Slot* slot = gDynMan.PCurrentOrNull();
    // Without a car the last time shown stays.
    if (slot == nullptr)
        return;
    const PitModel& pit = slot->mVehicle.mPitModel;
    // A service begun at clock 100.0 reads "7.3" at clock 107.26; in any other state the stored
    // duration is shown.
    const double seconds = pit.mState == PITSTATE_SERVICE ? gSimClock.mTime - static_cast<double>(pit.mServiceStart)
                                                          : static_cast<double>(pit.mStopDuration);
    char text[32];
    snprintf(text, sizeof(text), "%.1f", seconds);
    SetCaptionIfChanged(text);
}

} // namespace qorv
