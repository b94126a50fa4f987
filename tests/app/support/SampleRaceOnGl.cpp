/*
 * Ties a simulated race to an offscreen OpenGL driver and turns its frames into pixel data. Start
 * creates the driver and hands it to the race before the race starts, since the engine draws
 * through it. Draw then steps the race, calls DrawFrame for the frames that are to be seen, and
 * leaves the last one in the back buffer, which Picture fetches by way of a bitmap in the race's
 * folder. The camera, clock and render managers are globals, so drawing needs a Start that
 * succeeded.
 */
#include "app/support/SampleRaceOnGl.h"

#include "app/camera/CamMan.h"
#include "app/effects/SpecialFX.h"
#include "app/effects/Weather.h"
#include "app/hud/OnScreen.h"
#include "app/render/Reflections.h"
#include "app/render/Render.h"
#include "app/render/VidMan.h"
#include "app/ui/StartMenus.h"
#include "engine/graphics/zelkDeviceCalls.h"
#include "engine/graphics/zelkEngine.h"
#include "engine/graphics/zelkSurface.h"
#include "platform/GlGraphicsDriver.h"
#include "support/Screenshot.h"
#include "support/HeadlessGl.h"

#include <functional>

namespace test
{

using namespace qorv;

SampleRaceOnGl::SampleRaceOnGl() = default;

SampleRaceOnGl::~SampleRaceOnGl()
{
    // Members are destroyed after this body, so the race stops while the driver it points to still
    // exists.
    mRace.Stop();
}

bool SampleRaceOnGl::Start(const std::string& folder, int32_t cars, std::string* reason)
{
    platform::EglContext* context = HeadlessGl(reason);
    if (context == nullptr)
        return false;
    mFolder = folder;
    mDriver = std::make_unique<platform::GlGraphicsDriver>(*context);
    mRace.mGraphicsDriver = mDriver.get();
    // The menus' folders, as the game's first menu frame puts them on its list: the TV pages'
    // backgrounds are found there.
    std::function<void()> beforeLoad = mRace.mBeforeLoad;
    // The hook set by the test is copied into the lambda and still runs, after the folders are
    // added.
    mRace.mBeforeLoad = [beforeLoad]()
    {
        AddMenuFolders();
        if (beforeLoad)
            beforeLoad();
    };
    return mRace.Start(folder, cars);
}

void SampleRaceOnGl::DrawFrame(double frameSeconds)
{
    // The last frame presented and this one begun, as the game's frame ends (without the
    // window's pacing); the frame's clock as a session frame steps it, so that the effects and
    // the weather move by simulated time alone.
    ZelkBeginFrame(&gVidMan, 0);
    gVidMan.StepClock(frameSeconds);
    gCamMan.Update();
    // Moving the view here, between the camera's update and the weather's, lets the weather and
    // the drawing work from the replaced view.
    if (mPlaceView && gCamMan.GetActiveView() != nullptr)
        mPlaceView(*gCamMan.GetActiveView());
    gWeather.Update(gCamMan.GetActiveView());
    gVidMan.BeginScene();
    gReflections.Update();
    gSpecialFX.Update();
    gRender.Update();
    gOnScreen.Update();
    gVidMan.EndScene();
}

PngImage SampleRaceOnGl::Draw(int32_t slot, int32_t cameraType, double settleSeconds, int32_t frames,
                              double frameSeconds)
{
    gCamMan.ViewVehicle(slot);
    gCamMan.SelectCamera(cameraType, 0);
    // The clock and camera are stepped by hand here because DrawFrame, which otherwise does it, is
    // not called.
    for (double settled = 0.0; settled < settleSeconds; settled += frameSeconds)
    {
        mRace.Frame(frameSeconds);
        gVidMan.StepClock(frameSeconds);
        gCamMan.Update();
    }
    for (int32_t f = 0; f < frames; ++f)
    {
        // The first picture shows the state the settling left, so the default 3 frames advance the
        // race only twice.
        if (f > 0)
            mRace.Frame(frameSeconds);
        DrawFrame(frameSeconds);
    }
    return Picture();
}

void SampleRaceOnGl::WaitForDrawing()
{
    if (mDriver != nullptr)
        mDriver->WaitForDrawing();
}

PngImage SampleRaceOnGl::Picture() const
{
    const std::string shot = mFolder + "/shot.bmp";
    PngImage drawn;
    // A missing back buffer, a failed save or an unreadable file all give an empty picture.
    if (gZELK->mBackBuffer == nullptr || gZELK->mBackBuffer->SaveToFile(0, 0, 0, 0, shot.c_str()) != 0 ||
        !ReadScreenshot(shot, &drawn))
        return {};
    return drawn;
}

PngImage SampleRaceOnGl::Halved(const PngImage& picture)
{
    // An odd last row or column is dropped, as the sizes round down.
    PngImage out;
    out.width = picture.width / 2;
    out.height = picture.height / 2;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x)
        {
            uint32_t pixel = 0xFF000000u;
            for (int32_t shift = 0; shift < 24; shift += 8)
            {
                uint32_t sum = 0;
                for (uint32_t dy = 0; dy < 2; ++dy)
                    for (uint32_t dx = 0; dx < 2; ++dx)
                        sum += picture.pixels[static_cast<size_t>(2 * y + dy) * picture.width + 2 * x + dx] >> shift &
                               0xFF;
                // Adding 2 rounds to nearest: channel values 1, 2, 2, 2 sum to 7, and 9 / 4 gives
                // 2. Alpha stays at the opaque value set above.
                pixel |= (sum + 2) / 4 << shift;
            }
            out.pixels[static_cast<size_t>(y) * out.width + x] = pixel;
        }
    return out;
}

} // namespace test
