// The video manager: the graphics engine, the video mode, the frame clock and the frame brackets. Enter
// makes the main window and the graphics engine: on OpenGL in the SDL window when there is a display
// to show it, else on the null device; each session's Init loads the track scene with the player's
// graphics options, Post releases it, and Exit destroys the engine. BeginFrame paces the frames.
#pragma once

#include "app/render/FrameRateCounter.h"
#include "app/render/StillScreen.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class zelkEngine;
class zelkGraphicsDevice;
class zelkScene;
class zelkVideo;
struct zelkDisplayMode;
class zelkMASFile;
namespace platform
{
class GlContext;
class GlGraphicsDriver;
class GraphicsDriver;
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
    // Enter's start of the engine on a driver that draws into the main window, in the
    // configured adapter's configured mode; null: the null device, its main window made here.
    int32_t StartEngine(platform::GraphicsDriver* driver);
    // The driver Enter starts the engine on in place of the main window's OpenGL: a test's
    // own, on a context without a window; null (as the program starts) opens the window's.
    void SetGraphicsDriver(platform::GraphicsDriver* driver) { mGivenDriver = driver; }
    void SelectAdapter(int32_t index);
    void Setup();
    int32_t Init();
    void Restart();
    void Post();
    void Exit();
    void BeginScene();
    void EndScene();
    // Presents the frame through the device and starts the next. Presenting in a window, and
    // on the null device, waits for no display refresh, so the frame waits for it here: a
    // frame loop that could run faster than the display leaves the processor to others.
    // While the game stands still (the front-end menus, a paused session) the next frame
    // draws its picture only when it may have changed (StillScreen); the frames between run
    // as ever but hold the screen (the driver's HoldScreen), so they draw and present nothing;
    // in a window they come at a twentieth of a second.
    void BeginFrame(bool flag);
    // Something that may change the picture happened: a still game draws its frames again.
    void NoteActivity() { mStillScreen.NoteActivity(std::chrono::steady_clock::now()); }
    // When something last noted that it may change the picture.
    std::chrono::steady_clock::time_point LastActivity() const { return mStillScreen.LastActivity(); }
    // Whether the frame under way holds the screen (BeginFrame's choice).
    bool IsScreenHeld() const { return mScreenHeld; }
    // Whether PlayMovie's frames are under way (a movie shows and may be skipped).
    bool IsPlayingMovie() const { return mPlayingMovie; }
    // Once per session frame after the simulation: the frame-rate display key, the time
    // scale keys, video capture, the pause keys, then the clock step.
    void Update();
    // The clock step of a session frame with lapSeconds of real time since the last one:
    // real time always runs; the game clock stands while paused, takes the whole frame at
    // normal speed and scale x frame at the other scales; the simulation step is at most
    // 0.5 s. While capturing every frame counts as kCaptureFrameTime, and with a fixed frame
    // time set, as that.
    void StepClock(double lapSeconds);
    // The plain clock step of the menus and the dedicated server: reads the real time since
    // the last frame and advances the simulation clock by it at the time scale.
    void UpdateFrameTime();
    // Reads the real time since the last frame alone: the menus' frames, which move no
    // simulation clock.
    void MeasureRealFrameTime();
    // 0 normal speed (1.0), 1 fast (30.0), 2 slow (0.12 in single precision); other modes
    // leave the scale.
    void SetTimeScale(int32_t mode);
    // Whether anyone sees or hears a movie: a device that draws pictures, or a sound system.
    // Where nobody does (the null device and no sound system: a headless run) the game's own
    // movies (the intro, the race's, the menus' movie gizmos) are not opened: their decoding
    // would be wasted, and FFmpeg's libraries with the hundred they load (some 30 MB
    // resident) would stay for the whole run.
    static bool MoviesReachAnyone();
    // Plays a movie full screen, frame by frame at its own rate: 1 when it cannot be opened
    // (here or in the installation folder), 0 played to its end or skipped by a key other than
    // Escape, -1 skipped with Escape. A movie that is not skippable plays to its end.
    int32_t PlayMovie(const char* file, bool skippable);
    // OpenMovieWithSound, else the installation folder's copy; null when neither opens.
    static zelkVideo* OpenMovie(const char* file);
    // The movie opened through the engine with its sound on the sound system's output (silent
    // without one); null when it does not open.
    static zelkVideo* OpenMovieWithSound(const char* file);
    // Pauses or resumes the game and its sounds, except in a network session, while a replay
    // plays back, in a race while the menus are shown and while the HUD takes text.
    void TogglePause();
    // Escape over the driving view, outside multiplayer and replays: opens the escape menu on
    // the game mode's default item and pauses, closes it again and resumes (a finished
    // driving-school lesson keeps it open), and ends the chat's text entry.
    void HandleEscapeKey();
    // The escape menu shows and Escape has opened or taken it: the pause control waits.
    bool IsEscapeMenuActive() const;
    // The game clock plus the time since its last step; SetGameTime sets it and starts the
    // real time afresh (the multiplayer layer keeps the session clocks in step with these).
    double GetGameTime() const;
    void SetGameTime(float seconds);
    // Seconds of real time since the session (re)started, and its frames.
    double GetRealTime() const { return mRealTime; }
    int32_t GetFrameCount() const { return mFrameCount; }
    // Video capture (Left Ctrl + F12): the folder of this capture and the frame counter.
    bool IsCapturing() const { return mCapturing; }
    int32_t GetCaptureFrame() const { return mCaptureFrame; }
    const char* GetCaptureFolder() const { return mCaptureFolder; }
    // Starts (making the folder "VidCaps\<date>_<time>") or stops a capture, with its message.
    void ToggleCapture();
    // A frame of a capture is this long whatever its real duration (1 / 59.96 s).
    static constexpr double kCaptureFrameTime = 0.01667778519012675;
    // The most simulated time one frame may step.
    static constexpr double kMaxGameFrameTime = 0.5;
    // The track scene's view that the cameras show: a scene without it cannot be raced on.
    static constexpr const char* kMainViewName = "MAINVIEW";

    // Why the loaded track scene cannot be raced on (no objects, no main view, one of race
    // control's timing lines missing); "" when it can.
    static std::string TrackSceneFault(const zelkScene& scene);
    // Seconds of real time the last frame took.
    double GetRealFrameTime() const { return mRealFrameTime; }
    // Fixes the last frame's real time: video capture steps every frame by 1/60 s.
    void SetRealFrameTime(double seconds) { mRealFrameTime = seconds; }
    // Every session frame from now on counts as this long whatever its real duration, as a
    // capture's do, so a run plays the same on a quick machine and a loaded one; 0 goes back
    // to real time.
    void SetFixedFrameTime(double seconds) { mFixedFrameTime = std::max(0.0, seconds); }

    // The graphics engine between Enter and Exit, else null.
    zelkEngine* GetEngine() const { return mEngine; }
    // The loaded track scene; null while none is loaded.
    const zelkScene* GetTrackScene() const { return mTrackScene; }
    const FrameRateCounter& GetFrameRate() const { return mFrameRate; }
    // The input readout draws in the counter's face, which it opens on the readout's first frame.
    FrameRateCounter& GetFrameRate() { return mFrameRate; }
    // The collision manager places and centres the scene's loose objects.
    zelkScene* GetTrackScene() { return mTrackScene; }
    // The session's loader hands over the scene it loaded (null when it is released).
    void SetTrackScene(zelkScene* scene) { mTrackScene = scene; }

    // Adapter adapter into the mode, windowed by WINDOWEDMODE, with VSYNC and FSAA's
    // multisampling. 0, or 1 (traced and asserted) when the switch fails or there is no
    // engine or adapter.
    int32_t SetVideoMode(int32_t adapter, int32_t width, int32_t height, int32_t format, int32_t refresh);
    // Bits per pixel of mode VIDEOMODE of the adapter the engine last switched into (its first
    // mode when it lists no such mode, as the start takes it); 16 before any switch.
    int32_t GetModeBits() const;
    // Mode VIDEOMODE of adapter VIDEODRIVER's list, its first mode when it lists no such
    // mode; null (traced) without the adapter or its modes.
    const zelkDisplayMode* ConfiguredMode() const;
    // The end of the engine's start: a black first frame presented, and under weather 1
    // render bucket 1 without fog.
    void ShowFirstFrame();
    // The configured adapter (VIDEODRIVER) against Config.ini's VIDEOGUID: a changed or
    // unrecorded identity is written into the configuration and the game goes on; 1 when
    // VIDEODRIVER names no adapter of a device that lists adapters.
    int32_t CheckAdapterIdentity(zelkGraphicsDevice* device);

    // Bits per pixel of the display: the device's back buffer when it reports them, else
    // mDisplayBitDepth.
    int32_t GetDisplayBitDepth() const;
    // The screen in pixels: the video mode the engine started in, on the null device the
    // main window's size; a test may set it.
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
    // A window that cannot be drawn on after all: said once, the SDL window and its system
    // closed, so the start goes on headless. Always false.
    bool CloseFailedWindow(const std::string& failure);
    void AddTrackFolders();
    // Takes out of search list 1 what AddTrackFolders put there, after a load that failed.
    void RemoveTrackFolders();
    // The scene's groups of the session type: practice, qualifying and race dressing.
    static void ApplyVisibilityGroups(int32_t session);
    // The track's detail groups of a "Track Detail" level (0..3).
    static void ApplyTrackDetail(int32_t detail);
    bool LoadTrackScene();
    // Says once, on the error output and in the trace, why the track scene file cannot be
    // raced on.
    static void ReportUnusableTrackScene(const std::string& file, const std::string& why);

    zelkEngine* mEngine = nullptr;
    std::unique_ptr<platform::SdlWindowSystem> mWindowSystem;
    std::unique_ptr<platform::GlContext> mGlContext;
    std::unique_ptr<platform::GlGraphicsDriver> mDriver;
    platform::GraphicsDriver* mGivenDriver = nullptr;
    // The track's folder Init added to the engine's first search list, removed by Post.
    std::string mTrackFolder;
    zelkMASFile* mLowTextureArchive = nullptr;
    // The front-end menus or a paused session, outside a video capture and a movie.
    bool IsStill() const;
    // Input that may change the picture: a key or controller button down, a controller axis
    // moved.
    bool InputStirs();

    std::chrono::steady_clock::time_point mNextFrame;
    std::chrono::steady_clock::time_point mLastFrameTime;
    // The driver the engine draws through (null on the null device), and BeginFrame's choice
    // of its frames' pictures.
    platform::GraphicsDriver* mScreenDriver = nullptr;
    StillScreen mStillScreen;
    // PlayMovie's frames are under way: they move though the menus stand still.
    bool mPlayingMovie = false;
    bool mScreenHeld = false;
    // The axes of the input manager's three controllers as BeginFrame last saw them.
    float mSeenAxes[3][8] = {};
    // The real duration of the last frame (the clock's frame time).
    double mRealFrameTime = 0.0;
    double mFixedFrameTime = 0.0;
    double mRealTime = 0.0;
    int32_t mFrameCount = 0;
    // When the game clock last stepped: GetGameTime adds the time since.
    std::chrono::steady_clock::time_point mStopwatch = std::chrono::steady_clock::now();
    // The device answered BeginFrame with a reset: the next Update clears what it painted.
    bool mDeviceWasReset = false;
    // Escape opened the escape menu, or took one another part opened.
    bool mEscapeMenuActive = false;
    FrameRateCounter mFrameRate;
    bool mCapturing = false;
    int32_t mCaptureFrame = 0;
    char mCaptureFolder[256] = {};
    zelkScene* mTrackScene = nullptr;
    int32_t mScreenWidth = 640;
    int32_t mScreenHeight = 480;
};

extern VidMan gVidMan;

// The adapter's multisample bits of Config.ini's FSAA: sample counts 2 .. 6 and 16, the
// quality levels 32 .. 39; 0 for any other value.
uint32_t FsaaMultisampleBits(int32_t fsaa);
// The device's shader level limit of SHADERLEVEL 1, 2, 3 (4, 8, 16); 0 leaves it unlimited.
uint32_t ShaderLevelLimit(int32_t level);
void ApplyShaderLevelLimit(zelkGraphicsDevice* device, int32_t level);

// The load flags of the "Shadows" option: which shadow lists and receivers a scene uses.
uint32_t ShadowLoadFlags(int32_t shadows);

// The graphics engine's last error text.
std::string EngineErrorText();

} // namespace qorv
