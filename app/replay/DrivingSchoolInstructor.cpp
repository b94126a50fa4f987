/*
 * Plays a recorded drive from a working copy of its file, applying the replay to the world at the
 * played time. A successful LoadFile sets mMode to 2; in any other mode UpdatePlayback, SetTime
 * and GetShiftedLocation return at once. GetShiftedLocation borrows the same playback for a
 * moment, going to another time and back through SetTime.
 */
#include "app/replay/DrivingSchoolInstructor.h"

#include "app/replay/ReplayFileCopy.h"
#include "app/slots/DynMan.h"
#include "app/slots/Slot.h"
#include "framework/DialogAssert.h"

namespace qorv
{

DrivingSchoolInstructor::DrivingSchoolInstructor()
{
    mFile.SetInstructorKind();
}

bool DrivingSchoolInstructor::LoadFile(const char* file, float startOffset, int32_t networkFlag)
{
    DIALOG_ASSERT_TEXT(file != nullptr,
                       "( file != 0 ) && \"NULL string ptr passed to DrivingSchoolInstructor::LoadFile()\"");
    // Cleared before any check, so a failed load leaves the object idle and without a location
    // from the earlier file.
    mCached = false;
    mMode = 0;
    if (file == nullptr)
        return false;
    ReplayFileImpl& impl = mFile.Impl();
    impl.mPlaybackFileName = file;
    if (!OpenWorkingCopy(impl, file, kWorkingCopy))
        return false;
    impl.mPlaybackState = PLAYBACK_PLAY;
    impl.mForceUpdate = 1;
    impl.ApplyParticipants();
    Slot* slot = gDynMan.PAbsoluteSlot(impl.mGhostSlot);
    slot->mVehicle.SetControl(CONTROL_TIMETRIAL, false);
    slot->RefreshNetFlag(networkFlag != 0);
    mMode = 2;
    const float t = startOffset + impl.mETWindowStart;
    impl.mLastET = t;
    impl.SetET(t);
    return true;
}

void DrivingSchoolInstructor::UpdatePlayback()
{
    if (mMode != 2)
        return;
    mFile.Impl().StepPlayback();
    mFile.Impl().ApplyTime();
}

void DrivingSchoolInstructor::SetTime(float t, float lastTime)
{
    if (mMode != 2)
        return;
    ReplayFileImpl& impl = mFile.Impl();
    impl.SetET(t);
    impl.mLastET = lastTime;
    impl.mForceUpdate = 1;
    impl.ApplyTime();
}

void DrivingSchoolInstructor::Unload()
{
    mFile.Save(false, nullptr);
    DeleteWorkingFile(kWorkingCopy);
    mMode = 0;
    mCached = false;
}

bool DrivingSchoolInstructor::GetShiftedLocation(float offset, Event& out)
{
    if (mMode != 2)
        return false;
    const float et = mFile.GetET();
    if (!mCached || et != mCachedET || offset != mCachedOffset)
    {
        const float lastET = mFile.GetLastET();
        const float shifted = et - offset;
        // The step keeps its length at the shifted time: with ET 10.0, last ET 9.98 and offset 0.5
        // it runs from 9.48 to 9.5.
        SetTime(shifted, shifted - (et - lastET));
        mCachedFound = mFile.GetLocationAt(kSlot, mCachedEvent, kNoPreviousTime);
        // Puts both times back, or the next step would go on from the shifted time.
        SetTime(et, lastET);
        mCached = true;
        mCachedET = et;
        mCachedOffset = offset;
    }
    // A miss is cached too, and leaves out untouched.
    if (mCachedFound)
        out = mCachedEvent;
    return mCachedFound;
}

} // namespace qorv
