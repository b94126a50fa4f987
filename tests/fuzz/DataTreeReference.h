// The text database's reading rules spelt out, for comparing what DataTree::Load builds with
// them in tests and fuzzing: the file's own ReadLine in reads of 512 bytes, each line cleaned
// and split, each node made by AddNode, each block read by recursion.
#pragma once

#include "engine/util/BlowFishFile.h"
#include "engine/util/DataTree.h"
#include "support/DataTreeDump.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace fuzz
{

// Reads an open file by the rules into a tree: what Load must build, however it reads.
class ReferenceReader
{
public:
    ReferenceReader(BlowFishFile& file, const char* path, DataTree& tree) : mFile(file), mPath(path), mTree(tree)
    {
    }

    // Reads lines up to the "}" that ends the level, or to the end of the file.
    void Level(DataNode* parent, int32_t depth)
    {
        DataNode* last = nullptr;
        std::string text;
        while (NextLine(text))
        {
            if (text[0] == '{')
            {
                if (depth == DataTree::kMaxBlockDepth)
                    SkipBlock();
                else
                    Level(last, depth + 1);
            }
            else if (text[0] == '}')
            {
                return;
            }
            else
            {
                const size_t equals = text.find('=');
                const std::string name = text.substr(0, equals);
                const std::string value = equals != std::string::npos ? text.substr(equals + 1) : "";
                last = mTree.AddNode(name.c_str(), equals != std::string::npos ? value.c_str() : nullptr, mPath,
                                     parent);
                mNames.insert(last->GetName());
            }
        }
    }

    bool AnyLine() const { return mAnyLine; }
    // The names of the nodes made, so of every top-level node.
    const std::set<std::string>& Names() const { return mNames; }

private:
    static bool IsBlank(char c) { return static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 32; }

    // The next line that is not empty after cleaning.
    bool NextLine(std::string& text)
    {
        char line[512];
        while (mFile.ReadLine(line, sizeof(line)) != nullptr)
        {
            mAnyLine = true;
            std::string_view view(line);
            while (!view.empty() && IsBlank(view.front()))
                view.remove_prefix(1);
            view = view.substr(0, view.find("//"));
            while (!view.empty() && IsBlank(view.back()))
                view.remove_suffix(1);
            if (!view.empty())
            {
                text = view;
                return true;
            }
        }
        return false;
    }

    void SkipBlock()
    {
        std::string text;
        for (int32_t open = 1; open > 0 && NextLine(text);)
            open += text[0] == '{' ? 1 : text[0] == '}' ? -1 : 0;
    }

    BlowFishFile& mFile;
    const char* mPath;
    DataTree& mTree;
    bool mAnyLine = false;
    std::set<std::string> mNames;
};

// The node's own name and value, then its children.
inline std::string DumpNode(const DataNode* node)
{
    return std::string(node->GetName()) + "=" + node->GetValue() + "{" + test::DumpChildren(node) + "}";
}

// Every top-level node of the names, in order; takes them out of the tree.
inline std::string DumpAndEmpty(DataTree& tree, const std::set<std::string>& names)
{
    std::string out;
    for (const std::string& name : names)
    {
        while (DataNode* node = tree.Find(name.c_str()))
        {
            out += DumpNode(node) + "\n";
            tree.RemoveNode(node);
        }
    }
    return out;
}

struct DataTreeLoads
{
    bool mAnyLine;
    bool mReferenceAnyLine;
    // DumpAndEmpty of each tree, for the names of the nodes the reference made and "Root".
    std::string mLoaded;
    std::string mReference;
};

// Loads the file at path under a node "Root" made by code, or at the top level, into a fresh
// tree and by the reference reader into another.
inline DataTreeLoads LoadBothWays(const std::string& path, bool underRoot)
{
    DataTree loaded;
    DataTree reference;
    DataNode* loadedRoot = underRoot ? loaded.AddNode("Root", nullptr, nullptr, nullptr) : nullptr;
    DataNode* referenceRoot = underRoot ? reference.AddNode("Root", nullptr, nullptr, nullptr) : nullptr;
    DataTreeLoads loads{};
    loads.mAnyLine = loaded.Load(path.c_str(), loadedRoot);
    BlowFishFile file;
    if (file.ReadOpen(path.c_str(), SFMODE_BINARY) && file.IsOpen())
    {
        ReferenceReader reader(file, path.c_str(), reference);
        reader.Level(referenceRoot, 0);
        file.Close();
        loads.mReferenceAnyLine = reader.AnyLine();
        std::set<std::string> names = reader.Names();
        names.insert("Root");
        loads.mLoaded = DumpAndEmpty(loaded, names);
        loads.mReference = DumpAndEmpty(reference, names);
    }
    return loads;
}

} // namespace fuzz
