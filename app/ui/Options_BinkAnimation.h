// A movie playing inside the gizmo's rectangle while its page shows (Generic_BinkAnimation):
// caption 1 names the movie, opened at the page's entry (with its sound, else from the menus'
// movie folder without), decoded as its frames fall due into a blank texture shared by every
// movie gizmo of the same rounded size and drawn as the gizmo's polygon; caption 2's first word
// is a pause in seconds after each whole pass. Closed when the page is left.
#pragma once

#include "app/ui/Options_Gizmo.h"
#include "engine/util/String.h"

#include <cstdint>

class zelkVideo;

namespace qorv
{

enum VideoGizmoState : int32_t
{
    VIDEO_STATE_NONE = 0,
    VIDEO_STATE_ENTERING = 1,
    VIDEO_STATE_OPENED = 2,
};

class Options_BinkAnimation : public Options_Gizmo
{
public:
    static constexpr const char* kSurfaceBaseName = "binkASurf";
    static constexpr int32_t kCaption2Size = 64;

    Options_BinkAnimation() = default;
    // Closes an open movie.
    ~Options_BinkAnimation() override;
    Options_BinkAnimation(const Options_BinkAnimation&) = delete;
    Options_BinkAnimation& operator=(const Options_BinkAnimation&) = delete;

    // Caption 1 as it is, not a dictionary key.
    void SetCaption1(const char* text) override;
    // The due frame decoded and drawn, or the pause after a pass; nothing while closed or after
    // caption 1 changed. 0.
    int32_t DrawContents(int32_t& top, int32_t& bottom, int32_t& left, int32_t& right) override;
    void OnPageEnter() override;
    void OnPageLeave() override;
    int32_t OnClick() override { return -1; }
    int32_t OnRelease() override { return -1; }
    int32_t OnHold() override { return 0; }
    int32_t PreClick() override { return 0; }
    int32_t PreRelease() override { return 0; }
    // Caption 2's first word as the pause; an empty caption 2 keeps it.
    void UpdateLayout() override;
    void Update() override { CheckSource(); }

    // The variants' per-frame look at where the movie comes from; 0.
    virtual int32_t CheckSource() { return 0; }
    // Opens caption 1's movie and sizes the gizmo's polygon and surface to it; the state
    // becomes opened whether or not it opened.
    void OpenVideo();
    void CloseVideo();

    zelkVideo* GetVideo() const { return mVideo; }
    int32_t GetVideoState() const { return mVideoState; }

    zelkVideo* mVideo = nullptr;
    String mOpenName;
    float mHoldTimer = 0.0f;
    float mHoldTime = 0.0f;
    int32_t mOpenResult = 0;
    int32_t mVideoState = VIDEO_STATE_NONE;
    bool mHoldAtLastFrame = false;
};

} // namespace qorv
