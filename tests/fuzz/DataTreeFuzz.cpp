// Fuzz target for the text database (named nodes in blocks). The input is loaded as a file
// at the top level and under a node: every node found by the names the input holds keeps
// its texts within their bound, unloading the file takes away all its top-level nodes, the
// file loads again, and a fresh tree loads it, at the top level and under a node, as the
// reading rules read it line by line.
//
// The engine tests include this file and run it over tests/fuzz/seeds/datatree and fixed
// mutations of those seeds; a libFuzzer build links it alone with -fsanitize=fuzzer.
#include "engine/util/BlowFishFile.h"
#include "engine/util/DataTree.h"
#include "fuzz/DataTreeReference.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{

// The texts before "=" on the input's lines: names the tree may hold.
std::vector<std::string> NamesOf(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start < text.size() && names.size() < 64)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::string name = line.substr(0, line.find('='));
        const size_t first = name.find_first_not_of(" \t\r");
        if (first != std::string::npos)
            names.push_back(name.substr(first, name.find_last_not_of(" \t\r") - first + 1));
        start = end + 1;
    }
    return names;
}

bool Bounded(const char* text)
{
    return text != nullptr && std::strlen(text) <= DataTree::kMaxTextLength;
}

// Walks the subtree of node, at most budget nodes, checking every text.
void Walk(const DataNode* node, int32_t& budget)
{
    std::vector<const DataNode*> pending{node};
    while (!pending.empty() && budget-- > 0)
    {
        const DataNode* at = pending.back();
        pending.pop_back();
        if (!Bounded(at->GetName()) || !Bounded(at->GetValue()))
            std::abort();
        const int32_t children = at->CountChildren();
        for (int32_t i = 0; i < children && i < 256; ++i)
        {
            const DataNode* child = at->GetChild(i);
            if (child == nullptr)
                std::abort();
            pending.push_back(child);
        }
        if (at->GetChild(children) != nullptr)
            std::abort();
        at->FindChild(at->GetName());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error) /
                                         ("chicane-tree-fuzz-" + std::to_string(std::random_device()()));
    if (error || !std::filesystem::create_directories(folder, error))
        return 0;
    const std::string path = (folder / "data.gdb").string();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    BlowFishFile::CreateCipher();
    {
        DataTree tree;
        const std::vector<std::string> names = NamesOf(text);
        if (tree.Load(path.c_str(), nullptr))
        {
            int32_t budget = 20000;
            for (const std::string& name : names)
            {
                if (const DataNode* node = tree.Find(name.c_str()))
                    Walk(node, budget);
            }
            // The file again, under one of its own nodes, then the top level unloaded.
            if (!names.empty())
            {
                if (DataNode* node = tree.Find(names.front().c_str()))
                    tree.Load(path.c_str(), node);
            }
            tree.UnloadFile(path.c_str());
            for (const std::string& name : names)
            {
                if (tree.Find(name.c_str()) != nullptr)
                    std::abort();
            }
            if (!tree.Load(path.c_str(), nullptr))
                std::abort();
        }
        for (const bool underRoot : {false, true})
        {
            const fuzz::DataTreeLoads loads = fuzz::LoadBothWays(path, underRoot);
            if (loads.mAnyLine != loads.mReferenceAnyLine || loads.mLoaded != loads.mReference)
                std::abort();
        }
    }
    BlowFishFile::DestroyCipher();
    std::filesystem::remove_all(folder, error);
    return 0;
}
