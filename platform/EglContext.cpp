/*
 * Makes an OpenGL 3.3 core context without a window, for drawing where no desktop is needed. It
 * prefers a surfaceless display and otherwise uses the default display with a small pbuffer.
 * Creation goes in a fixed order, from library and display through API, configuration and context
 * to surface and making it current, and each step needs the ones before it. The object holds the
 * handles as they are made, so its destructor also cleans up a creation that fails halfway. The
 * display modes it reports are a fixed list.
 */
#include "platform/EglContext.h"

#include "platform/EpoxyLibrary.h"

namespace platform
{

namespace
{

// The headless display's modes, ascending.
const uint32_t kHeadlessModeSizes[][2] = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1600, 1200}, {1920, 1080},
};

// Returns an initialised display or EGL_NO_DISPLAY. surfaceless becomes true only when the
// returned display can make a context current with no surface, which tells Create whether a
// pbuffer is needed.
EGLDisplay OpenHeadlessDisplay(bool* surfaceless)
{
    *surfaceless = false;
    // Extensions that belong to no particular display are asked for with EGL_NO_DISPLAY, before
    // one is opened.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    {
        EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr))
        {
            *surfaceless = epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context");
            if (*surfaceless)
                return display;
            // Initialised but of no use without surfaceless contexts, so it is ended before the
            // default display is tried.
            eglTerminate(display);
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
        return EGL_NO_DISPLAY;
    return display;
}

} // namespace

std::unique_ptr<EglContext> EglContext::Create(std::string* error)
{
    const auto fail = [error](const char* text) -> std::unique_ptr<EglContext>
    {
        if (error != nullptr)
            *error = text;
        return nullptr;
    };
    std::string why;
    // Comes before the first EGL call; the loader's own message is passed on instead of a fixed
    // text.
    if (OpenEpoxy(&why) == nullptr)
    {
        if (error != nullptr)
            *error = why;
        return nullptr;
    }
    bool surfaceless = false;
    EGLDisplay display = OpenHeadlessDisplay(&surfaceless);
    if (display == EGL_NO_DISPLAY)
        return fail("No EGL display");
    // From here each early return destroys this object, whose destructor releases whatever context
    // and surface it holds by then.
    std::unique_ptr<EglContext> context(new EglContext());
    context->mDisplay = display;
    // Must precede eglCreateContext, which makes a context for the bound API; EGL starts out with
    // OpenGL ES bound.
    if (!eglBindAPI(EGL_OPENGL_API))
        return fail("EGL has no OpenGL");
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,    EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,        8,               EGL_GREEN_SIZE,      8,
                                       EGL_BLUE_SIZE,       8,               EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The call can succeed with no match, so the count is checked too. A surfaceless context skips
    // this and is created without a configuration.
    if (!surfaceless && (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1))
        return fail("No EGL pbuffer configuration");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    context->mContext = eglCreateContext(display, surfaceless ? EGL_NO_CONFIG_KHR : config, EGL_NO_CONTEXT,
                                         contextAttributes);
    if (context->mContext == EGL_NO_CONTEXT)
        return fail("No OpenGL 3.3 core context");
    if (!surfaceless)
    {
        // Serves only to make the context current; DrawableSize does not report its 16 by 16
        // pixels.
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
        context->mSurface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (context->mSurface == EGL_NO_SURFACE)
            return fail("No EGL pbuffer");
    }
    if (!context->MakeCurrent())
        return fail("The OpenGL context cannot be made current");
    return context;
}

EglContext::~EglContext()
{
    if (mDisplay == nullptr)
        return;
    // Unbound first, because EGL puts off destroying a context or surface while it is still
    // current.
    eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (mSurface != nullptr)
        eglDestroySurface(mDisplay, mSurface);
    if (mContext != nullptr)
        eglDestroyContext(mDisplay, mContext);
    // The display stays initialised: EGL hands the same one to the next context, and ending
    // it unloads a driver that keeps a few of its objects to the end of the process.
}

bool EglContext::MakeCurrent()
{
    // The one surface serves for both drawing and reading; in the surfaceless case there is none,
    // and the context is bound alone.
    EGLSurface surface = mSurface != nullptr ? mSurface : EGL_NO_SURFACE;
    return eglMakeCurrent(mDisplay, surface, surface, mContext) == EGL_TRUE;
}

// Without a window the size is 0 by 0; either pointer may be null.
void EglContext::DrawableSize(int32_t* width, int32_t* height)
{
    if (width != nullptr)
        *width = 0;
    if (height != nullptr)
        *height = 0;
}

// Display 0 is the only one; others give an empty list.
std::vector<GraphicsDisplayMode> EglContext::DisplayModes(uint32_t display)
{
    std::vector<GraphicsDisplayMode> modes;
    if (display != 0)
        return modes;
    for (const auto& size : kHeadlessModeSizes)
        modes.push_back({size[0], size[1], 60, GFMT_X8R8G8B8});
    return modes;
}

// Display 0 has a fixed desktop mode, which is also in the list of DisplayModes; on false, *mode
// is left unchanged.
bool EglContext::DesktopMode(uint32_t display, GraphicsDisplayMode* mode)
{
    if (display != 0 || mode == nullptr)
        return false;
    *mode = {1024, 768, 60, GFMT_X8R8G8B8};
    return true;
}

} // namespace platform
