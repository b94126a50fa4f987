/*
 * Checks a tree that records which named item was read while which other was open. A push adds a
 * child to the innermost open node and opens it, and a pop closes it again. Nodes are shared by
 * name, so the result can hold repeated links and even loops.
 */
#include "framework/DependencyTree.h"

#include <gtest/gtest.h>

using qorv::DependencyTree;

TEST(DependencyTree, StartsWithTheRootOnly)
{
    const DependencyTree tree;
    ASSERT_EQ(1u, tree.getOpenNodes().size());
    EXPECT_EQ(&tree.getRoot(), tree.getOpenNodes().back());
    EXPECT_EQ("", tree.getRoot().name);
    EXPECT_EQ(0u, tree.getNodeCount());
}

TEST(DependencyTree, NodesAreSharedByName)
{
    DependencyTree tree;
    tree.push("a");
    tree.push("b");
    tree.pop();
    tree.push("b");
    tree.pop();
    tree.pop();

    const qorv::DependencyNode& root = tree.getRoot();
    ASSERT_EQ(1u, root.children.size());
    const qorv::DependencyNode* a = root.children[0];
    EXPECT_EQ("a", a->name);
    // Both pushes of "b" add a link under "a", but they lead to one node, so the tree counts two
    // nodes and not three.
    ASSERT_EQ(2u, a->children.size());
    EXPECT_EQ("b", a->children[0]->name);
    EXPECT_EQ(a->children[0], a->children[1]);
    EXPECT_EQ(2u, tree.getNodeCount());
    ASSERT_EQ(1u, tree.getOpenNodes().size());
    EXPECT_EQ(&root, tree.getOpenNodes().back());
}

TEST(DependencyTree, ANodeReadInsideItselfIsItsOwnChild)
{
    DependencyTree tree;
    tree.push("a");
    // "a" is still open here, so the second push links the node to itself instead of making a new
    // one.
    tree.push("a");
    const qorv::DependencyNode* a = tree.getRoot().children.at(0);
    ASSERT_EQ(1u, a->children.size());
    EXPECT_EQ(a, a->children[0]);
    EXPECT_EQ(1u, tree.getNodeCount());
}

TEST(DependencyTree, APushAfterTheRootWasPoppedGoesUnderTheRoot)
{
    DependencyTree tree;
    tree.pop();
    EXPECT_TRUE(tree.getOpenNodes().empty());
    // A pop with nothing open has no effect.
    tree.pop();
    tree.push("a");
    EXPECT_EQ("a", tree.getRoot().children.at(0)->name);
    EXPECT_EQ(1u, tree.getOpenNodes().size());

    // Only "a" is open at this point; the reset drops it and opens the root again.
    tree.reset();
    EXPECT_EQ(0u, tree.getNodeCount());
    EXPECT_TRUE(tree.getRoot().children.empty());
    EXPECT_EQ(1u, tree.getOpenNodes().size());
}
