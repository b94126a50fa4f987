// libepoxy, the OpenGL and EGL entry points, opened when the program first makes a GL context
// instead of at its start: linked to the program, its loading (some 3,500 symbols bound) cost
// every start, a headless one too, about 2.6 million instructions. Its headers give the types
// and constants; each entry point is epoxy's own pointer (which epoxy points at the driver's
// function on the first call), reached through this table, filled once from the library.
// Include this header instead of epoxy's: a call it does not list fails to link.
#pragma once

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <string>

namespace platform
{

// The library by its soname.
constexpr const char* kEpoxyLibrary = "libepoxy.so.0";

// Every OpenGL and EGL call the graphics layer makes.
#define CHICANE_EPOXY_GL_CALLS(CALL)                                                                         \
    CALL(glActiveTexture)                                                                                    \
    CALL(glAttachShader)                                                                                     \
    CALL(glBeginQuery)                                                                                       \
    CALL(glBindBuffer)                                                                                       \
    CALL(glBindFramebuffer)                                                                                  \
    CALL(glBindRenderbuffer)                                                                                 \
    CALL(glBindSampler)                                                                                      \
    CALL(glBindTexture)                                                                                      \
    CALL(glBindVertexArray)                                                                                  \
    CALL(glBlendFunc)                                                                                        \
    CALL(glBlitFramebuffer)                                                                                  \
    CALL(glBufferData)                                                                                       \
    CALL(glBufferSubData)                                                                                    \
    CALL(glClear)                                                                                            \
    CALL(glClearColor)                                                                                       \
    CALL(glClearDepth)                                                                                       \
    CALL(glClipControl)                                                                                      \
    CALL(glColorMask)                                                                                        \
    CALL(glCompileShader)                                                                                    \
    CALL(glCompressedTexImage2D)                                                                             \
    CALL(glCompressedTexSubImage2D)                                                                          \
    CALL(glCreateProgram)                                                                                    \
    CALL(glCreateShader)                                                                                     \
    CALL(glCullFace)                                                                                         \
    CALL(glDeleteBuffers)                                                                                    \
    CALL(glDeleteFramebuffers)                                                                               \
    CALL(glDeleteProgram)                                                                                    \
    CALL(glDeleteQueries)                                                                                    \
    CALL(glDeleteRenderbuffers)                                                                              \
    CALL(glDeleteSamplers)                                                                                   \
    CALL(glDeleteShader)                                                                                     \
    CALL(glDeleteTextures)                                                                                   \
    CALL(glDeleteVertexArrays)                                                                               \
    CALL(glDepthFunc)                                                                                        \
    CALL(glDepthMask)                                                                                        \
    CALL(glDepthRange)                                                                                       \
    CALL(glDetachShader)                                                                                     \
    CALL(glDisable)                                                                                          \
    CALL(glDisableVertexAttribArray)                                                                         \
    CALL(glDrawArrays)                                                                                       \
    CALL(glDrawElementsBaseVertex)                                                                           \
    CALL(glEnable)                                                                                           \
    CALL(glEnableVertexAttribArray)                                                                          \
    CALL(glEndQuery)                                                                                         \
    CALL(glFinish)                                                                                           \
    CALL(glFlush)                                                                                            \
    CALL(glFramebufferRenderbuffer)                                                                          \
    CALL(glFramebufferTexture2D)                                                                             \
    CALL(glFrontFace)                                                                                        \
    CALL(glGenBuffers)                                                                                       \
    CALL(glGenFramebuffers)                                                                                  \
    CALL(glGenQueries)                                                                                       \
    CALL(glGenRenderbuffers)                                                                                 \
    CALL(glGenSamplers)                                                                                      \
    CALL(glGenTextures)                                                                                      \
    CALL(glGenVertexArrays)                                                                                  \
    CALL(glGetError)                                                                                         \
    CALL(glGetFloatv)                                                                                        \
    CALL(glGetIntegerv)                                                                                      \
    CALL(glGetProgramInfoLog)                                                                                \
    CALL(glGetProgramiv)                                                                                     \
    CALL(glGetQueryObjectuiv)                                                                                \
    CALL(glGetSamplerParameteriv)                                                                            \
    CALL(glGetShaderInfoLog)                                                                                 \
    CALL(glGetShaderiv)                                                                                      \
    CALL(glGetString)                                                                                        \
    CALL(glGetUniformLocation)                                                                               \
    CALL(glLinkProgram)                                                                                      \
    CALL(glPixelStorei)                                                                                      \
    CALL(glReadPixels)                                                                                       \
    CALL(glRenderbufferStorage)                                                                              \
    CALL(glRenderbufferStorageMultisample)                                                                   \
    CALL(glSamplerParameterf)                                                                                \
    CALL(glSamplerParameteri)                                                                                \
    CALL(glScissor)                                                                                          \
    CALL(glShaderSource)                                                                                     \
    CALL(glTexImage2D)                                                                                       \
    CALL(glTexParameteri)                                                                                    \
    CALL(glTexSubImage2D)                                                                                    \
    CALL(glUniform1f)                                                                                        \
    CALL(glUniform1i)                                                                                        \
    CALL(glUniform1iv)                                                                                       \
    CALL(glUniform3f)                                                                                        \
    CALL(glUniform3iv)                                                                                       \
    CALL(glUniform4f)                                                                                        \
    CALL(glUniform4fv)                                                                                       \
    CALL(glUniform4iv)                                                                                       \
    CALL(glUniformMatrix4fv)                                                                                 \
    CALL(glUseProgram)                                                                                       \
    CALL(glVertexAttribPointer)                                                                              \
    CALL(glViewport)

// The EGL names are listed apart, but both lists feed the same two places: the fields of
// EpoxyCalls and the symbol look-ups in LoadEpoxyCalls. A new call needs an entry in one list and
// a matching epoxy_ define at the end of this header, because a macro cannot expand into another
// #define.
#define CHICANE_EPOXY_EGL_CALLS(CALL)                                                                        \
    CALL(eglBindAPI)                                                                                         \
    CALL(eglChooseConfig)                                                                                    \
    CALL(eglCreateContext)                                                                                   \
    CALL(eglCreatePbufferSurface)                                                                            \
    CALL(eglDestroyContext)                                                                                  \
    CALL(eglDestroySurface)                                                                                  \
    CALL(eglGetDisplay)                                                                                      \
    CALL(eglGetPlatformDisplayEXT)                                                                           \
    CALL(eglInitialize)                                                                                      \
    CALL(eglMakeCurrent)                                                                                     \
    CALL(eglTerminate)

// The addresses of epoxy's pointers, one for each call (glClear's is glClearPointer), and its
// extension queries.
struct EpoxyCalls
{
// epoxy_glClear is a variable that holds a function pointer, so the field is a pointer to a
// function pointer. The suffix is pasted on because glClear is itself a macro in epoxy's header:
// an operand of ## is not expanded first, which gives glClearPointer. The struct must stay above
// the epoxy_ defines below, or epoxy_##name would turn into a table access in the middle of the
// table's own definition.
#define CHICANE_EPOXY_POINTER(name) decltype(&epoxy_##name) name##Pointer = nullptr;
    // Each field takes its type from epoxy's declaration, so a call with wrong arguments still
    // fails to compile, just as a direct call would.
    CHICANE_EPOXY_GL_CALLS(CHICANE_EPOXY_POINTER)
    CHICANE_EPOXY_EGL_CALLS(CHICANE_EPOXY_POINTER)
#undef CHICANE_EPOXY_POINTER
    decltype(&::epoxy_has_gl_extension) hasGlExtension = nullptr;
    // Like the two extension queries, this is a plain function in epoxy and not a pointer
    // variable, so one pointer is enough and no extra dereference is needed. The result is ten
    // times the major version plus the minor: 33 for OpenGL 3.3.
    decltype(&::epoxy_gl_version) glVersion = nullptr;
    // Takes the EGL display as an argument, whereas the two GL queries ask the context current on
    // the calling thread and so need one to be current.
    decltype(&::epoxy_has_egl_extension) hasEglExtension = nullptr;
};

// Fills the calls from the library of that soname; false, with every call null and the reason
// in why, when the library or one of its calls is missing.
bool LoadEpoxyCalls(const char* soname, EpoxyCalls& calls, std::string& why);
// The calls, after opening the library on the first use; null (the reason in *why when given)
// when it cannot be loaded, and then on every later use without trying again. Every context
// maker opens it before its first call.
const EpoxyCalls* OpenEpoxy(std::string* why = nullptr);
// The calls once OpenEpoxy has loaded the library; null before.
const EpoxyCalls* LoadedEpoxy();

} // namespace platform

// From here on each call, named as epoxy's headers name it, goes through the table.
#define epoxy_glActiveTexture (*::platform::LoadedEpoxy()->glActiveTexturePointer)
// A call traced through: glAttachShader(p, s) becomes epoxy_glAttachShader(p, s) by epoxy's
// header, then (*LoadedEpoxy()->glAttachShaderPointer)(p, s) by this line. The star reads epoxy's
// variable afresh at each call, so once epoxy has put the driver's function there, later calls go
// straight to it. A table holding copies of the function pointers would keep calling epoxy's
// first-call resolver instead.
#define epoxy_glAttachShader (*::platform::LoadedEpoxy()->glAttachShaderPointer)
// The table is fetched at the point of use and is null until OpenEpoxy has succeeded, so code that
// uses these names, clean-up code included, must run after a successful open.
#define epoxy_glBeginQuery (*::platform::LoadedEpoxy()->glBeginQueryPointer)
// The outer parentheses make the argument list apply to the dereferenced pointer. Without them the
// call would bind before the star, to a pointer to a pointer, which cannot be called.
#define epoxy_glBindBuffer (*::platform::LoadedEpoxy()->glBindBufferPointer)
// Macros ignore namespaces, so the leading :: lets the name resolve from any scope. Epoxy's
// headers are included above these defines, and their include guards keep a later include from
// running its declarations through them.
#define epoxy_glBindFramebuffer (*::platform::LoadedEpoxy()->glBindFramebufferPointer)
#define epoxy_glBindRenderbuffer (*::platform::LoadedEpoxy()->glBindRenderbufferPointer)
// Takes the bare unit number, 2 for the third unit, where glActiveTexture wants GL_TEXTURE0 + 2. A
// bound sampler overrides the texture's own filter and wrap settings until sampler 0 is bound to
// that unit.
#define epoxy_glBindSampler (*::platform::LoadedEpoxy()->glBindSamplerPointer)
#define epoxy_glBindTexture (*::platform::LoadedEpoxy()->glBindTexturePointer)
// A core profile context draws only with a vertex array object bound. That object also records the
// GL_ELEMENT_ARRAY_BUFFER binding, so binding another one changes the index buffer too.
#define epoxy_glBindVertexArray (*::platform::LoadedEpoxy()->glBindVertexArrayPointer)
#define epoxy_glBlendFunc (*::platform::LoadedEpoxy()->glBlendFuncPointer)
// When the source is multisampled this resolves the samples, and the two rectangles must then have
// the same size.
#define epoxy_glBlitFramebuffer (*::platform::LoadedEpoxy()->glBlitFramebufferPointer)
#define epoxy_glBufferData (*::platform::LoadedEpoxy()->glBufferDataPointer)
#define epoxy_glBufferSubData (*::platform::LoadedEpoxy()->glBufferSubDataPointer)
// Clearing obeys the scissor box and the write masks: a glDepthMask(GL_FALSE) left over from an
// earlier draw keeps the depth buffer from being cleared, so the masks have to be restored first.
#define epoxy_glClear (*::platform::LoadedEpoxy()->glClearPointer)
#define epoxy_glClearColor (*::platform::LoadedEpoxy()->glClearColorPointer)
// The parameter is a double, as are those of glDepthRange; the field keeps that type, so a float
// argument converts at the call.
#define epoxy_glClearDepth (*::platform::LoadedEpoxy()->glClearDepthPointer)
// Core only from OpenGL 4.5, so a 3.3 context has it only through ARB_clip_control. Check the
// version or the extension before the first call, since epoxy ends the program when it finds no
// provider for a function.
#define epoxy_glClipControl (*::platform::LoadedEpoxy()->glClipControlPointer)
#define epoxy_glColorMask (*::platform::LoadedEpoxy()->glColorMaskPointer)
#define epoxy_glCompileShader (*::platform::LoadedEpoxy()->glCompileShaderPointer)
// The size argument counts whole blocks. With 4 x 4 blocks of 8 bytes, a 10 x 6 image takes 3 x 2
// blocks, which is 48 bytes.
#define epoxy_glCompressedTexImage2D (*::platform::LoadedEpoxy()->glCompressedTexImage2DPointer)
#define epoxy_glCompressedTexSubImage2D (*::platform::LoadedEpoxy()->glCompressedTexSubImage2DPointer)
#define epoxy_glCreateProgram (*::platform::LoadedEpoxy()->glCreateProgramPointer)
#define epoxy_glCreateShader (*::platform::LoadedEpoxy()->glCreateShaderPointer)
#define epoxy_glCullFace (*::platform::LoadedEpoxy()->glCullFacePointer)
// The name 0 is ignored by GL, as in the other calls that delete arrays of names, but the table
// must still be loaded for the call to get that far.
#define epoxy_glDeleteBuffers (*::platform::LoadedEpoxy()->glDeleteBuffersPointer)
#define epoxy_glDeleteFramebuffers (*::platform::LoadedEpoxy()->glDeleteFramebuffersPointer)
#define epoxy_glDeleteProgram (*::platform::LoadedEpoxy()->glDeleteProgramPointer)
#define epoxy_glDeleteQueries (*::platform::LoadedEpoxy()->glDeleteQueriesPointer)
#define epoxy_glDeleteRenderbuffers (*::platform::LoadedEpoxy()->glDeleteRenderbuffersPointer)
#define epoxy_glDeleteSamplers (*::platform::LoadedEpoxy()->glDeleteSamplersPointer)
// A shader still attached to a program is only marked for deletion and goes when it is detached or
// the program is deleted, so it may be deleted right after linking.
#define epoxy_glDeleteShader (*::platform::LoadedEpoxy()->glDeleteShaderPointer)
#define epoxy_glDeleteTextures (*::platform::LoadedEpoxy()->glDeleteTexturesPointer)
#define epoxy_glDeleteVertexArrays (*::platform::LoadedEpoxy()->glDeleteVertexArraysPointer)
#define epoxy_glDepthFunc (*::platform::LoadedEpoxy()->glDepthFuncPointer)
#define epoxy_glDepthMask (*::platform::LoadedEpoxy()->glDepthMaskPointer)
#define epoxy_glDepthRange (*::platform::LoadedEpoxy()->glDepthRangePointer)
#define epoxy_glDetachShader (*::platform::LoadedEpoxy()->glDetachShaderPointer)
#define epoxy_glDisable (*::platform::LoadedEpoxy()->glDisablePointer)
#define epoxy_glDisableVertexAttribArray (*::platform::LoadedEpoxy()->glDisableVertexAttribArrayPointer)
#define epoxy_glDrawArrays (*::platform::LoadedEpoxy()->glDrawArraysPointer)
// The base is added to each index after it is read: index 5 with base 100 fetches vertex 105, and
// 16-bit indices can so reach past vertex 65535. It is the one indexed draw in the list; a plain
// indexed draw is the same call with base 0.
#define epoxy_glDrawElementsBaseVertex (*::platform::LoadedEpoxy()->glDrawElementsBaseVertexPointer)
#define epoxy_glEnable (*::platform::LoadedEpoxy()->glEnablePointer)
#define epoxy_glEnableVertexAttribArray (*::platform::LoadedEpoxy()->glEnableVertexAttribArrayPointer)
#define epoxy_glEndQuery (*::platform::LoadedEpoxy()->glEndQueryPointer)
#define epoxy_glFinish (*::platform::LoadedEpoxy()->glFinishPointer)
#define epoxy_glFlush (*::platform::LoadedEpoxy()->glFlushPointer)
#define epoxy_glFramebufferRenderbuffer (*::platform::LoadedEpoxy()->glFramebufferRenderbufferPointer)
#define epoxy_glFramebufferTexture2D (*::platform::LoadedEpoxy()->glFramebufferTexture2DPointer)
#define epoxy_glFrontFace (*::platform::LoadedEpoxy()->glFrontFacePointer)
// Only reserves names; as with textures and framebuffers, the object itself comes into being when
// the name is first bound.
#define epoxy_glGenBuffers (*::platform::LoadedEpoxy()->glGenBuffersPointer)
#define epoxy_glGenFramebuffers (*::platform::LoadedEpoxy()->glGenFramebuffersPointer)
#define epoxy_glGenQueries (*::platform::LoadedEpoxy()->glGenQueriesPointer)
#define epoxy_glGenRenderbuffers (*::platform::LoadedEpoxy()->glGenRenderbuffersPointer)
#define epoxy_glGenSamplers (*::platform::LoadedEpoxy()->glGenSamplersPointer)
#define epoxy_glGenTextures (*::platform::LoadedEpoxy()->glGenTexturesPointer)
#define epoxy_glGenVertexArrays (*::platform::LoadedEpoxy()->glGenVertexArraysPointer)
// Returns one recorded error and clears it. An error may stem from a much earlier call, so read
// until GL_NO_ERROR before a step whose own errors matter.
#define epoxy_glGetError (*::platform::LoadedEpoxy()->glGetErrorPointer)
#define epoxy_glGetFloatv (*::platform::LoadedEpoxy()->glGetFloatvPointer)
#define epoxy_glGetIntegerv (*::platform::LoadedEpoxy()->glGetIntegervPointer)
#define epoxy_glGetProgramInfoLog (*::platform::LoadedEpoxy()->glGetProgramInfoLogPointer)
#define epoxy_glGetProgramiv (*::platform::LoadedEpoxy()->glGetProgramivPointer)
// Asking for GL_QUERY_RESULT waits until the GPU has finished the query; GL_QUERY_RESULT_AVAILABLE
// tells without waiting whether the result is there.
#define epoxy_glGetQueryObjectuiv (*::platform::LoadedEpoxy()->glGetQueryObjectuivPointer)
#define epoxy_glGetSamplerParameteriv (*::platform::LoadedEpoxy()->glGetSamplerParameterivPointer)
#define epoxy_glGetShaderInfoLog (*::platform::LoadedEpoxy()->glGetShaderInfoLogPointer)
#define epoxy_glGetShaderiv (*::platform::LoadedEpoxy()->glGetShaderivPointer)
// In a core profile GL_EXTENSIONS is not a valid name here, so extensions are asked for through
// epoxy_has_gl_extension.
#define epoxy_glGetString (*::platform::LoadedEpoxy()->glGetStringPointer)
// Gives -1 for a name the linked program does not use, even one the compiler dropped as unneeded.
// The glUniform calls ignore location -1, so a misspelt name raises no error.
#define epoxy_glGetUniformLocation (*::platform::LoadedEpoxy()->glGetUniformLocationPointer)
#define epoxy_glLinkProgram (*::platform::LoadedEpoxy()->glLinkProgramPointer)
// The row alignment set here, 4 by default, governs uploads and glReadPixels alike. A row of 5 RGB
// pixels at one byte a channel is 15 bytes but is stepped as 16, so tightly packed rows need
// alignment 1.
#define epoxy_glPixelStorei (*::platform::LoadedEpoxy()->glPixelStoreiPointer)
#define epoxy_glReadPixels (*::platform::LoadedEpoxy()->glReadPixelsPointer)
#define epoxy_glRenderbufferStorage (*::platform::LoadedEpoxy()->glRenderbufferStoragePointer)
#define epoxy_glRenderbufferStorageMultisample (*::platform::LoadedEpoxy()->glRenderbufferStorageMultisamplePointer)
#define epoxy_glSamplerParameterf (*::platform::LoadedEpoxy()->glSamplerParameterfPointer)
#define epoxy_glSamplerParameteri (*::platform::LoadedEpoxy()->glSamplerParameteriPointer)
#define epoxy_glScissor (*::platform::LoadedEpoxy()->glScissorPointer)
#define epoxy_glShaderSource (*::platform::LoadedEpoxy()->glShaderSourcePointer)
#define epoxy_glTexImage2D (*::platform::LoadedEpoxy()->glTexImage2DPointer)
#define epoxy_glTexParameteri (*::platform::LoadedEpoxy()->glTexParameteriPointer)
#define epoxy_glTexSubImage2D (*::platform::LoadedEpoxy()->glTexSubImage2DPointer)
#define epoxy_glUniform1f (*::platform::LoadedEpoxy()->glUniform1fPointer)
#define epoxy_glUniform1i (*::platform::LoadedEpoxy()->glUniform1iPointer)
#define epoxy_glUniform1iv (*::platform::LoadedEpoxy()->glUniform1ivPointer)
#define epoxy_glUniform3f (*::platform::LoadedEpoxy()->glUniform3fPointer)
// The count is in vectors, not integers: a count of 2 reads 6 integers from the array.
#define epoxy_glUniform3iv (*::platform::LoadedEpoxy()->glUniform3ivPointer)
#define epoxy_glUniform4f (*::platform::LoadedEpoxy()->glUniform4fPointer)
#define epoxy_glUniform4fv (*::platform::LoadedEpoxy()->glUniform4fvPointer)
#define epoxy_glUniform4iv (*::platform::LoadedEpoxy()->glUniform4ivPointer)
#define epoxy_glUniformMatrix4fv (*::platform::LoadedEpoxy()->glUniformMatrix4fvPointer)
#define epoxy_glUseProgram (*::platform::LoadedEpoxy()->glUseProgramPointer)
// The doubled word follows from the naming rule, the call's full name plus Pointer. The call
// records the buffer bound to GL_ARRAY_BUFFER at that moment, so the buffer must be bound before
// it and not merely before the draw.
#define epoxy_glVertexAttribPointer (*::platform::LoadedEpoxy()->glVertexAttribPointerPointer)
#define epoxy_glViewport (*::platform::LoadedEpoxy()->glViewportPointer)
// The choice is kept per thread and starts as OpenGL ES, so desktop OpenGL has to be bound before
// eglCreateContext.
#define epoxy_eglBindAPI (*::platform::LoadedEpoxy()->eglBindAPIPointer)
// Can succeed with no matching config, so the returned count needs checking as well as the return
// value.
#define epoxy_eglChooseConfig (*::platform::LoadedEpoxy()->eglChooseConfigPointer)
#define epoxy_eglCreateContext (*::platform::LoadedEpoxy()->eglCreateContextPointer)
#define epoxy_eglCreatePbufferSurface (*::platform::LoadedEpoxy()->eglCreatePbufferSurfacePointer)
// A context that is still current on a thread lives on until it is released there, so release it
// with eglMakeCurrent first.
#define epoxy_eglDestroyContext (*::platform::LoadedEpoxy()->eglDestroyContextPointer)
#define epoxy_eglDestroySurface (*::platform::LoadedEpoxy()->eglDestroySurfacePointer)
#define epoxy_eglGetDisplay (*::platform::LoadedEpoxy()->eglGetDisplayPointer)
// Comes from the client extension EGL_EXT_platform_base, so its presence has to be checked before
// the call; eglGetDisplay needs no extension.
#define epoxy_eglGetPlatformDisplayEXT (*::platform::LoadedEpoxy()->eglGetPlatformDisplayEXTPointer)
#define epoxy_eglInitialize (*::platform::LoadedEpoxy()->eglInitializePointer)
// Acts on the calling thread alone, and a context can be current on only one thread at a time.
#define epoxy_eglMakeCurrent (*::platform::LoadedEpoxy()->eglMakeCurrentPointer)
// Ends the display connection for all its users in the process, not just one context, so it
// belongs last, after the contexts and surfaces are destroyed.
#define epoxy_eglTerminate (*::platform::LoadedEpoxy()->eglTerminatePointer)
// No star here or in the two defines below: these fields hold the function's own address. It needs
// a current context, so ask after eglMakeCurrent.
#define epoxy_has_gl_extension (::platform::LoadedEpoxy()->hasGlExtension)
#define epoxy_gl_version (::platform::LoadedEpoxy()->glVersion)
#define epoxy_has_egl_extension (::platform::LoadedEpoxy()->hasEglExtension)
