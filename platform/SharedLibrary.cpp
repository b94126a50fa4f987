/*
 * Wraps the dynamic loader in two forms: an object that owns one handle opened by path, and free
 * calls on bare handles that the caller must let go of. Symbol lookup for both runs through
 * SystemLibraryCall. The path check stands alone: Open does not run it, so a caller that wants it
 * has to call it first.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

bool SharedLibrary::Open(const std::string& path)
{
    Close();
    if (path.find('/') == std::string::npos)
        return false;
    // RTLD_NOW resolves the library's functions here, so an unresolved one fails the open instead
    // of a later call.
    mHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return mHandle != nullptr;
}

void SharedLibrary::Close()
{
    if (mHandle != nullptr)
        dlclose(mHandle);
    mHandle = nullptr;
}

void* SharedLibrary::Symbol(const char* name) const
{
    return SystemLibraryCall(mHandle, name);
}

void* OpenSystemLibrary(const char* soname, std::string& why)
{
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        // dlerror clears its text once read, so it is called a single time and kept.
        const char* error = dlerror();
        why = error != nullptr ? error : std::string(soname) + " cannot be loaded";
    }
    return library;
}

void CloseSystemLibrary(void* library)
{
    if (library != nullptr)
        dlclose(library);
}

void* SystemLibraryCall(void* library, const char* name)
{
    return library != nullptr && name != nullptr ? dlsym(library, name) : nullptr;
}

bool IsTrustedLibraryPath(const std::string& path, std::string& why)
{
    constexpr size_t kMaxLibraryPath = 4095;
    if (path.empty() || path[0] != '/')
    {
        why = "not an absolute path";
        return false;
    }
    if (path.size() > kMaxLibraryPath)
    {
        why = "longer than 4095 characters";
        return false;
    }
    struct stat status
    {
    };
    if (stat(path.c_str(), &status) != 0)
    {
        why = "not found";
        return false;
    }
    if (!S_ISREG(status.st_mode))
    {
        why = "not a regular file";
        return false;
    }
    if (status.st_uid != 0 && status.st_uid != geteuid())
    {
        why = "owned by another user";
        return false;
    }
    if ((status.st_mode & S_IWOTH) != 0)
    {
        why = "writable by others";
        return false;
    }
    return true;
}

} // namespace platform
