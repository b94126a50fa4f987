// The video manager: the graphics engine, the video mode, the frame clock and the frame brackets. Its own
// work comes with its subsystem; until then Enter and Exit make and remove the main window, BeginFrame
// paces the frames and the other steps only write their trace lines.
#pragma once

#include <chrono>
#include <cstdint>

class zelkScene;

namespace qorv
{

class VidMan
{
public:
    int32_t Enter();
    void SelectAdapter(int32_t index);
    void Setup();
    int32_t Init();
    void Restart();
    void Post();
    void Exit();
    void BeginScene();
    void EndScene();
    // Starts the next frame. No device presents the frames yet, so it waits for the
    // display refresh that presenting would wait for: a frame loop with nothing to draw
    // leaves the processor to others.
    void BeginFrame(bool flag);
    void Update();
    // Reads the real time since the last frame into the frame clock and advances the
    // simulation clock by it at the time scale.
    void UpdateFrameTime();
    // Reads the real time since the last frame alone: the menus' frames, which move no
    // simulation clock.
    void MeasureRealFrameTime();
    // 0 normal speed (1.0), 1 fast (30.0), 2 slow (0.12).
    void SetTimeScale(int32_t mode);
    // Seconds of real time the last frame took.
    double GetRealFrameTime() const { return mRealFrameTime; }
    // Fixes the last frame's real time: video capture steps every frame by 1/60 s.
    void SetRealFrameTime(double seconds) { mRealFrameTime = seconds; }

    // The loaded track scene; null while none is loaded (scene files load with the graphics
    // engine).
    const zelkScene* GetTrackScene() const { return mTrackScene; }
    // The collision manager places and centres the scene's loose objects.
    zelkScene* GetTrackScene() { return mTrackScene; }
    // The session's loader hands over the scene it loaded (null when it is released).
    void SetTrackScene(zelkScene* scene) { mTrackScene = scene; }

    // The graphics device's inactive flag: set while the main window is deactivated.
    bool mDeviceInactive = false;

private:
    std::chrono::steady_clock::time_point mNextFrame;
    std::chrono::steady_clock::time_point mLastFrameTime;
    double mRealFrameTime = 0.0;
    zelkScene* mTrackScene = nullptr;
};

extern VidMan gVidMan;

} // namespace qorv
