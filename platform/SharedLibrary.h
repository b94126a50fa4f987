// A shared library loaded at run time by its path (dlopen), the check a library path must pass
// before the program loads code from it, and the system libraries the program opens by their
// names on first use instead of linking to them.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace platform
{

class SharedLibrary
{
public:
    SharedLibrary() = default;
    ~SharedLibrary() { Close(); }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library at that path, and only there: a path without a "/" is refused rather
    // than searched for. False when it cannot be loaded (a library loaded before is closed).
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return mHandle != nullptr; }
    // The address of an exported symbol; null when the library or the symbol is missing.
    void* Symbol(const char* name) const;

private:
    void* mHandle = nullptr;
};

// Whether a library path may be loaded: absolute, at most 4095 characters, naming a regular
// file (after links) owned by this user or by root and not writable by others. why receives
// the reason of a refusal.
bool IsTrustedLibraryPath(const std::string& path, std::string& why);

// Opens a system library by its soname ("libSDL2-2.0.so.0"), found where the system's loader
// finds the libraries a program links to, and keeps it loaded for the process's life, as a
// linked one would be. Null, with the loader's reason in why, when it cannot be loaded.
void* OpenSystemLibrary(const char* soname, std::string& why);
// Lets go of a library OpenSystemLibrary opened that turned out unusable.
void CloseSystemLibrary(void* library);
// The address of a call the library (or one it needs) exports; null when missing.
void* SystemLibraryCall(void* library, const char* name);

// Takes one call of a table of calls (a structure of function pointers named after the calls)
// from an opened library; the first call missing is kept in missing.
template <typename Call>
void TakeLibraryCall(void* library, const char* name, Call& call, const char*& missing)
{
    call = reinterpret_cast<Call>(SystemLibraryCall(library, name));
    if (call == nullptr && missing == nullptr)
        missing = name;
}

// Fills a table of calls from the library of that soname: takeEach(library, missing) takes each
// call with TakeLibraryCall. False, with every call null and the reason in why, when the library
// or one of its calls is missing (a library without every call is let go again).
template <typename Calls, typename TakeEach>
bool LoadLibraryCalls(const char* soname, Calls& calls, std::string& why, TakeEach takeEach)
{
    calls = Calls{};
    void* library = OpenSystemLibrary(soname, why);
    if (library == nullptr)
        return false;
    const char* missing = nullptr;
    takeEach(library, missing);
    if (missing == nullptr)
        return true;
    why = std::string(soname) + " has no " + missing;
    calls = Calls{};
    CloseSystemLibrary(library);
    return false;
}

// One library's table of calls for the process, loaded on the first Open.
template <typename Calls> class SystemLibraryCalls
{
public:
    using Loader = bool (*)(const char* soname, Calls& calls, std::string& why);
    SystemLibraryCalls(const char* soname, Loader load) : mSoname(soname), mLoad(load) {}

    // The calls, loading the library on the first use; null (the reason in *why when given)
    // when it cannot be loaded, and then on every later use without trying again.
    const Calls* Open(std::string* why)
    {
        std::call_once(mOnce,
                       [this]
                       {
                           if (mLoad(mSoname, mCalls, mWhy))
                               mLoaded.store(&mCalls);
                       });
        const Calls* calls = mLoaded.load();
        if (calls == nullptr && why != nullptr)
            *why = mWhy;
        return calls;
    }
    // The calls when an earlier Open loaded the library; null otherwise (never loads it).
    const Calls* Loaded() const { return mLoaded.load(); }

private:
    const char* mSoname;
    Loader mLoad;
    std::once_flag mOnce;
    Calls mCalls{};
    std::string mWhy;
    std::atomic<const Calls*> mLoaded{nullptr};
};

} // namespace platform
