// Which resources were read while which other resource was being read. Nodes are shared
// by name, so a resource read inside several others has several parents; cycles are not
// tested for.
#pragma once

#include "framework/DependencyNode.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qorv
{

class DependencyTree
{
public:
    DependencyTree();
    virtual ~DependencyTree() = default;
    DependencyTree(const DependencyTree&) = delete;
    DependencyTree& operator=(const DependencyTree&) = delete;

    // Back to a new root as the only open node, with no other nodes.
    void reset();
    // The node of that name, created when missing.
    DependencyNode* getNode(const std::string& name);
    // The named node becomes a child of the node being read, and is then read itself.
    void push(const std::string& name);
    void pop();

    const DependencyNode& getRoot() const { return *m_root; }
    // The last one is the node being read.
    const std::vector<DependencyNode*>& getOpenNodes() const { return m_openNodes; }
    size_t getNodeCount() const { return m_nodes.size(); }

private:
    std::unique_ptr<DependencyNode> m_root;
    std::vector<DependencyNode*> m_openNodes;
    std::map<std::string, std::unique_ptr<DependencyNode>> m_nodes;
};

} // namespace qorv
