#ifndef VOREL_GRAPH_ORDER_H
#define VOREL_GRAPH_ORDER_H

#include <vector>

#include "resolved.h"

namespace vorel {

// The downstream order of a pathway's nodes and what it found on the way,
// each by node row: the strongly connected component (1-based, in completion
// order), its level, whether it is a cycle, and the weakly connected
// component (1-based, numbered in identifier order).
struct GraphOrder {
  std::vector<int> position;  // node rows, downstream first
  std::vector<int> component, level, weak;
  std::vector<int> cyclic;  // 0 or 1
};

// byRank: the node rows in identifier order.
GraphOrder orderNodes(const Adjacency& g, const int* byRank);

}  // namespace vorel

#endif
