// A shared library loaded at run time by its path (dlopen), and the check a library path must
// pass before the program loads code from it.
#pragma once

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

} // namespace platform
