// One picture of a frame (a FRAME block of a menu file, or a SUBANIMFRAME inside one): a source
// rectangle on a source surface, and the chain of animation pictures behind it with the time
// each shows and the rule the animating gizmo steps them by.
#pragma once

#include "engine/util/String.h"

#include <cstdint>

namespace qorv
{

struct Options_SourceSurface;

// How a gizmo steps the sub-frames of its state's picture: up to the last, or round.
enum GizmoAnimRule : int32_t
{
    ANIM_RULE_STOP_AT_END = 0,
    ANIM_RULE_LOOP = 1,
};

struct Options_PictureFrames
{
    static constexpr float kDefaultFrameTime = 0.1f;

    Options_PictureFrames() = default;
    Options_PictureFrames(const Options_PictureFrames&) = delete;
    Options_PictureFrames& operator=(const Options_PictureFrames&) = delete;

    // The whole image of the surface (0 x 0 without one).
    void SetWholeSurface(Options_SourceSurface* surface);
    int32_t GetWidth() const { return mRight - mLeft; }
    int32_t GetHeight() const { return mBottom - mTop; }

    // Right and bottom exclusive.
    int32_t mLeft = 0;
    int32_t mRight = 0;
    int32_t mTop = 0;
    int32_t mBottom = 0;
    // On the head of an animation chain: the pictures chained behind it.
    int32_t mSubFrameCount = 0;
    float mFrameTime = kDefaultFrameTime;
    int32_t mAnimRule = 0;
    // The manager's, not the picture's.
    Options_SourceSurface* mSurface = nullptr;
    Options_PictureFrames* mNext = nullptr;
    Options_PictureFrames* mNextSubFrame = nullptr;
    String mName;
};

} // namespace qorv
