#ifndef VOREL_GRAPH_ORDER_H
#define VOREL_GRAPH_ORDER_H

#include <cstdint>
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

// The processing orders of order = "average": `position` (n node rows, each
// strongly connected component's nodes together, component[v] by node row)
// with the nodes of each component of two or more nodes permuted, each order
// a permutation of its own, the components between them in place. Every
// combination of the components' permutations where there are at most
// `wanted`, else `wanted` of them drawn uniformly from the stream seeded by
// `seed`, duplicates kept. Returns count * n node rows, order by order.
std::vector<int> cycleOrders(const int* position, const int* component, int n, int wanted,
                             std::uint64_t seed, int& count);

}  // namespace vorel

#endif
