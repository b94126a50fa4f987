/*
 * Looks up a light's two scene instances and shows one state on both as a texture frame, so Find
 * must run before Set for the state to become visible.
 */
#include "app/race/LightPair.h"

#include "app/core/Trace.h"
#include "engine/graphics/zelkInstance.h"
#include "engine/graphics/zelkScene.h"

namespace qorv
{

bool LightPair::Find(zelkScene* scene, const char* litName, const char* glowName)
{
    mLit = scene != nullptr ? scene->FindInstance(litName, nullptr) : nullptr;
    mGlow = scene != nullptr ? scene->FindInstance(glowName, nullptr) : nullptr;
    if (mLit == nullptr)
        TRACE_LINE(TRACE_ERROR, "Could not find light \"%s\"", litName);
    return mLit != nullptr;
}

void LightPair::Set(int32_t state)
{
    // Kept even when neither instance exists, so Get still answers.
    mState = state;
    if (mLit != nullptr)
        mLit->SetTextureFrame(state);
    if (mGlow != nullptr)
        mGlow->SetTextureFrame(state);
}

} // namespace qorv
