#include "framework/DependencyTree.h"

namespace qorv
{

DependencyTree::DependencyTree()
{
    reset();
}

void DependencyTree::reset()
{
    m_nodes.clear();
    m_openNodes.clear();
    m_root = std::make_unique<DependencyNode>();
    m_openNodes.push_back(m_root.get());
}

DependencyNode* DependencyTree::getNode(const std::string& name)
{
    std::unique_ptr<DependencyNode>& node = m_nodes[name];
    if (!node)
    {
        node = std::make_unique<DependencyNode>();
        node->name = name;
    }
    return node.get();
}

void DependencyTree::push(const std::string& name)
{
    DependencyNode* node = getNode(name);
    // Pushes and pops pair up in the reader; after a stray pop the root takes the node.
    DependencyNode* parent = m_openNodes.empty() ? m_root.get() : m_openNodes.back();
    parent->children.push_back(node);
    m_openNodes.push_back(node);
}

void DependencyTree::pop()
{
    if (!m_openNodes.empty())
        m_openNodes.pop_back();
}

} // namespace qorv
