// The video manager: the graphics engine, the video mode, the frame clock and the frame brackets. Enter
// makes the main window and the graphics engine: on OpenGL in the SDL window when there is a display
// to show it, else on the null device; each session's Init loads the track scene with the player's
// graphics options, Post releases it, and Exit destroys the engine. BeginFrame paces the frames.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class zelkEngine;
class zelkScene;
class zelkMASFile;
namespace platform
{
class GlContext;
class GlGraphicsDriver;
class SdlWindowSystem;
} // namespace platform

namespace qorv
{

class VidMan
{
public:
    VidMan();
    ~VidMan();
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

    // The graphics engine between Enter and Exit, else null.
    zelkEngine* GetEngine() const { return mEngine; }
    // The loaded track scene; null while none is loaded.
    const zelkScene* GetTrackScene() const { return mTrackScene; }
    // The collision manager places and centres the scene's loose objects.
    zelkScene* GetTrackScene() { return mTrackScene; }
    // The session's loader hands over the scene it loaded (null when it is released).
    void SetTrackScene(zelkScene* scene) { mTrackScene = scene; }

    // Bits per pixel of the display: the device's back buffer when it reports them, else
    // mDisplayBitDepth.
    int32_t GetDisplayBitDepth() const;
    // The screen in pixels: the video mode in use. Switching modes comes with the display
    // device; until then it is the main window's size, which a test may set.
    int32_t GetScreenWidth() const { return mScreenWidth; }
    int32_t GetScreenHeight() const { return mScreenHeight; }
    void SetScreenSize(int32_t width, int32_t height)
    {
        mScreenWidth = width;
        mScreenHeight = height;
    }

    // The graphics device's inactive flag: set while the main window is deactivated.
    bool mDeviceInactive = false;
    // The display's bits per pixel where no device reports them.
    int32_t mDisplayBitDepth = 32;

private:
    // Init's steps: the engine's switches from the player's options, the search folders, and
    // the track scene itself (false when it cannot be loaded).
    void ApplyGraphicsOptions();
    // The OpenGL driver on the SDL main window (made here); false, and nothing open, when
    // the engine must run on the null device.
    bool OpenGraphicsDriver();
    void CloseGraphicsDriver();
    void AddTrackFolders();
    bool LoadTrackScene();

    zelkEngine* mEngine = nullptr;
    std::unique_ptr<platform::SdlWindowSystem> mWindowSystem;
    std::unique_ptr<platform::GlContext> mGlContext;
    std::unique_ptr<platform::GlGraphicsDriver> mDriver;
    // The track's folder Init added to the engine's first search list, removed by Post.
    std::string mTrackFolder;
    zelkMASFile* mLowTextureArchive = nullptr;
    std::chrono::steady_clock::time_point mNextFrame;
    std::chrono::steady_clock::time_point mLastFrameTime;
    double mRealFrameTime = 0.0;
    zelkScene* mTrackScene = nullptr;
    int32_t mScreenWidth = 640;
    int32_t mScreenHeight = 480;
};

extern VidMan gVidMan;

// The graphics engine's last error text.
std::string EngineErrorText();

} // namespace qorv
