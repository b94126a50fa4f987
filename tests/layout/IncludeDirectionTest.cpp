// The layers include downwards only: platform/ nothing of ours, framework/ platform/,
// engine/ framework/ and platform/ (engine/util/ below engine/device/ below engine/graphics/
// below the other engine folders), app/ anything below it. Within app/ the folders stand in
// one order, from app/core (the base services, which include no other app folder) up to
// app/shell (the orchestrator). Every source file's include lines are read and each one that
// breaks a rule is named with its file and line.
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

// The app folders from the floor up. Between core and shell some folders still include each
// other both ways; a new folder takes its place here.
const char* const kAppFolders[] = {"core", "player", "slots",     "vehicle", "dynamics", "track",
                                   "race", "render", "effects",   "camera",  "input",    "audio",
                                   "hud",  "replay", "animation", "ui",      "net",      "lobby", "shell"};

// The app folder of a path ("core" for "app/core/Trace.h"); "" outside app/.
std::string AppFolderOf(const std::string& path)
{
    if (path.rfind("app/", 0) != 0)
        return "";
    const size_t slash = path.find('/', 4);
    return slash == std::string::npos ? "" : path.substr(4, slash - 4);
}

bool IsOrderedAppFolder(const std::string& folder)
{
    for (const char* known : kAppFolders)
    {
        if (folder == known)
            return true;
    }
    return false;
}

// "file:line: #include ..." for every include of `text` that points above the layer of `file`,
// from app/core into another app folder, or from or into an app folder missing from the order.
std::vector<std::string> UpwardIncludes(const std::string& file, const std::string& text)
{
    static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> faults;
    const int own = LayerOf(file);
    const std::string ownFolder = AppFolderOf(file);
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::smatch match;
        if (!std::regex_search(line, match, kInclude))
            continue;
        const std::string target = match[1].str();
        const std::string targetFolder = AppFolderOf(target);
        bool fault = LayerOf(target) > own;
        if (!targetFolder.empty() && targetFolder != ownFolder)
        {
            fault = fault || ownFolder == kAppFolders[0] || !IsOrderedAppFolder(ownFolder) ||
                    !IsOrderedAppFolder(targetFolder);
        }
        if (fault)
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

TEST(IncludeDirectionTest, AppCoreIncludesNoOtherAppFolder)
{
    struct Case
    {
        const char* file;
        const char* include;
        bool fault;
    };
    const Case cases[] = {
        {"app/core/Trace.cpp", "app/core/Config.h", false},
        {"app/core/Trace.cpp", "engine/util/String.h", false},
        {"app/core/Trace.cpp", "app/shell/Game.h", true},
        {"app/core/Config.cpp", "app/player/PlayerFile.h", true},
        {"app/core/sub/Deep.h", "app/slots/Slot.h", true},
        {"app/player/PlayerFile.cpp", "app/core/Trace.h", false},
        {"app/shell/Game.cpp", "app/race/Steward.h", false},
        // A folder that has no place in the order yet.
        {"app/newfolder/Thing.cpp", "app/core/Trace.h", true},
        {"app/race/Steward.cpp", "app/newfolder/Thing.h", true},
        {"app/newfolder/Thing.cpp", "app/newfolder/Other.h", false},
    };
    for (const Case& c : cases)
    {
        const std::string text = std::string("#include \"") + c.include + "\"\n";
        EXPECT_EQ(UpwardIncludes(c.file, text).size(), c.fault ? 1u : 0u) << c.file << " -> " << c.include;
    }
}

} // namespace
