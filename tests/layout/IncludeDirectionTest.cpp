// The layers include downwards only: platform/ nothing of ours, framework/ platform/,
// engine/ framework/ and platform/ (engine/util/ below engine/device/ below engine/graphics/
// below the other engine folders), app/ anything below it. Every source file's include
// lines are read and each one that points upwards is named with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The layer of a path relative to the source root; -1 for a path that is not ours. Within
// engine/ the utilities lie lowest, then the graphics device, then the graphics engine, then
// the other engine folders.
int LayerOf(const std::string& path)
{
    static const char* const kLayers[] = {"platform/",        "framework/", "engine/util/", "engine/device/",
                                          "engine/graphics/", "engine/",    "app/"};
    for (int layer = 0; layer < 7; ++layer)
    {
        if (path.rfind(kLayers[layer], 0) == 0)
            return layer;
    }
    return -1;
}

// "file:line: #include ..." for every include of `text` that points above the layer of `file`.
std::vector<std::string> UpwardIncludes(const std::string& file, const std::string& text)
{
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> faults;
    const int own = LayerOf(file);
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::smatch match;
        if (!std::regex_search(line, match, kInclude))
            continue;
        const int target = LayerOf(match[1].str());
        if (target > own)
            faults.push_back(file + ":" + std::to_string(number) + ": " + line);
    }
    return faults;
}

TEST(IncludeDirectionTest, NoSourceFileIncludesALayerAboveIt)
{
    const fs::path root(CHICANE_SOURCE_DIR);
    std::vector<std::string> faults;
    size_t scanned = 0;
    for (const char* top : {"platform", "framework", "engine", "app"})
    {
        if (!fs::exists(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top))
        {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inc"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            for (std::string& fault : UpwardIncludes(relative, text.str()))
                faults.push_back(std::move(fault));
            ++scanned;
        }
    }
    EXPECT_GT(scanned, 0u);
    for (const std::string& fault : faults)
        ADD_FAILURE() << "include points upwards: " << fault;
}

TEST(IncludeDirectionTest, NamesTheFileAndLineOfAnUpwardInclude)
{
    const std::string text = "#include \"framework/Buffer.h\"\n"
                             "#include <vector>\n"
                             "  #  include \"app/shell/Game.h\"\n"
                             "#include \"engine/util/String.h\"\n";
    const std::vector<std::string> faults = UpwardIncludes("framework/Sample.cpp", text);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0], "framework/Sample.cpp:3:   #  include \"app/shell/Game.h\"");
    EXPECT_EQ(faults[1], "framework/Sample.cpp:4: #include \"engine/util/String.h\"");

    EXPECT_TRUE(UpwardIncludes("app/shell/Game.cpp", text).empty());
    EXPECT_EQ(UpwardIncludes("platform/File.cpp", "#include \"framework/Buffer.h\"\n").size(), 1u);
    EXPECT_EQ(
        UpwardIncludes("engine/device/zelkGraphicsDevice.cpp", "#include \"engine/graphics/zelkEngine.h\"\n")
            .size(),
        1u);
    EXPECT_EQ(UpwardIncludes("engine/util/String.cpp", "#include \"engine/device/zelkLastError.h\"\n").size(),
              1u);
    EXPECT_TRUE(
        UpwardIncludes("engine/graphics/zelkEngine.cpp", "#include \"engine/device/zelkLastError.h\"\n")
            .empty());
}

} // namespace
