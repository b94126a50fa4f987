// The system libraries the program opens by their sonames on first use: a library that loads
// fills every call of its table, one that is missing or lacks a call leaves the whole table
// empty with a reason, and a start without a display loads neither SDL nor OpenAL.
#include "platform/AudioOutput.h"
#include "platform/OpenALLibrary.h"
#include "platform/SdlLibrary.h"
#include "platform/SdlWindowSystem.h"
#include "platform/SharedLibrary.h"
#include "platform/Window.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

struct LibraryCase
{
    const char* soname;
    bool loads;
    // Part of the reason a library that does not load gives.
    const char* reason;
};

// The calls of a table that are set and those that are null.
struct CallCount
{
    int set = 0;
    int null = 0;
};

template <typename Calls, typename Load, typename Count>
void CheckLibraryCases(const LibraryCase (&cases)[3], Load load, Count count)
{
    for (const LibraryCase& c : cases)
    {
        SCOPED_TRACE(c.soname);
        Calls calls;
        std::string why;
        EXPECT_EQ(c.loads, load(c.soname, calls, why)) << why;
        const CallCount counted = count(calls);
        if (c.loads)
        {
            EXPECT_EQ(0, counted.null);
            EXPECT_GT(counted.set, 0);
        }
        else
        {
            EXPECT_EQ(0, counted.set);
            EXPECT_NE(std::string::npos, why.find(c.reason)) << why;
        }
    }
}

TEST(SystemLibrary, ALoadedLibraryFillsEveryCallAndAnyOtherNone)
{
    const LibraryCase sdl[] = {
        {platform::kSdlLibrary, true, ""},
        {"libchicane-absent.so.0", false, "libchicane-absent.so.0"},
        {"libz.so.1", false, "libz.so.1 has no SDL_"},
    };
    CheckLibraryCases<platform::SdlCalls>(sdl, platform::LoadSdlCalls,
                                          [](const platform::SdlCalls& calls)
                                          {
                                              CallCount counted;
#define CHICANE_SDL_COUNT(name) ++(calls.name != nullptr ? counted.set : counted.null);
                                              CHICANE_SDL_CALLS(CHICANE_SDL_COUNT)
#undef CHICANE_SDL_COUNT
                                              return counted;
                                          });
    const LibraryCase openAL[] = {
        {qorv::kOpenALLibrary, true, ""},
        {"libchicane-absent.so.1", false, "libchicane-absent.so.1"},
        {"libz.so.1", false, "libz.so.1 has no al"},
    };
    CheckLibraryCases<qorv::OpenALCalls>(openAL, qorv::LoadOpenALCalls,
                                         [](const qorv::OpenALCalls& calls)
                                         {
                                             CallCount counted;
#define CHICANE_OPENAL_COUNT(name) ++(calls.name != nullptr ? counted.set : counted.null);
                                             CHICANE_OPENAL_CALLS(CHICANE_OPENAL_COUNT)
#undef CHICANE_OPENAL_COUNT
                                             return counted;
                                         });
}

int sAbsentLibraryLoads = 0;

bool LoadAbsentLibrary(const char* soname, platform::SdlCalls& calls, std::string& why)
{
    ++sAbsentLibraryLoads;
    return platform::LoadSdlCalls(soname, calls, why);
}

// A library that cannot be loaded is tried once: every later use gets the same answer.
TEST(SystemLibrary, AMissingLibraryIsTriedOnceAndGivesItsReasonEachTime)
{
    sAbsentLibraryLoads = 0;
    platform::SystemLibraryCalls<platform::SdlCalls> library("libchicane-absent.so.0", LoadAbsentLibrary);
    EXPECT_EQ(nullptr, library.Loaded());
    for (int use = 0; use < 2; ++use)
    {
        std::string why;
        EXPECT_EQ(nullptr, library.Open(&why));
        EXPECT_NE(std::string::npos, why.find("libchicane-absent.so.0")) << why;
    }
    EXPECT_EQ(nullptr, library.Open(nullptr));
    EXPECT_EQ(nullptr, library.Loaded());
    EXPECT_EQ(1, sAbsentLibraryLoads);
}

// Without a display named the start is headless: no window and silent sound, and the reason
// is the display's, not a library's.
TEST(SystemLibrary, AStartWithoutADisplayIsHeadless)
{
    const test::ScopedEnv display("DISPLAY", nullptr);
    const test::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    const test::ScopedEnv driver("SDL_VIDEODRIVER", "");
    const test::ScopedEnv sound("ALSOFT_DRIVERS", nullptr);
    const test::TempDir config;
    const test::ScopedEnv settings("XDG_CONFIG_HOME", config.Path().c_str());
    EXPECT_FALSE(platform::DisplayNamed());
    const platform::SdlVideoProbe probe;
    EXPECT_FALSE(probe.Usable());
    EXPECT_EQ("", probe.Failure());
    const std::unique_ptr<qorv::AudioOutput> output = qorv::CreateDeviceAudioOutput();
    EXPECT_FALSE(output->OpenDriver(44100));
    EXPECT_NE(std::string::npos, output->LastError().find("headless")) << output->LastError();
}

} // namespace
