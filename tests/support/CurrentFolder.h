// Makes a folder the process's current folder for one test and restores the previous one.
#pragma once

#include <filesystem>
#include <string>

namespace test
{

class CurrentFolder
{
public:
    explicit CurrentFolder(const std::string& folder) : mPrevious(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder()
    {
        std::error_code error;
        std::filesystem::current_path(mPrevious, error);
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path mPrevious;
};

} // namespace test
