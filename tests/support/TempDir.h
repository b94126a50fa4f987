// A fresh folder for one test, removed with everything in it at the end.
#pragma once

#include <string>

namespace test
{

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return mPath; }
    // Path of name inside the folder ("/" separated).
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

    // Writes bytes to name (creating folders on the way) and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const;
    // The whole content of a file; "" when it cannot be read.
    static std::string Read(const std::string& path);

private:
    std::string mPath;
};

// Gives the entry at path times an hour back, as an installed game's folders have; false when
// they cannot be set.
bool SetTimesAnHourBack(const std::string& path);

} // namespace test
