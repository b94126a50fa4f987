// A node of the sockets' node table: the node record and the connection that reaches it (none
// for this node itself and for the nodes the server's application adds).
#pragma once

#include "engine/network/Node.h"

struct WSConnectionInfo;

class WSNode : public Node
{
public:
    using Node::Node;
    // A copy of a node's record, without a connection.
    explicit WSNode(const Node& node) : Node(node) {}

    WSConnectionInfo* mpAddress = nullptr;
};
