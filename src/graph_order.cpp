// The downstream processing order of a resolved pathway: strongly connected
// components by Tarjan's algorithm, which completes a component only after
// every component it links to, so the completion order is downstream first.
// Roots and links are visited in identifier order, so the result depends on
// the identifiers alone, never on the row order of the tables. Linear in
// nodes + links.
#include <algorithm>
#include <vector>

#include "graph_order.h"
#include "random.h"

namespace vorel {

namespace {

struct Frame {
  int node;
  int nextLink;
};

struct Components {
  std::vector<int> of;  // component of each node, in completion order
  int count = 0;
};

Components strongComponents(const Adjacency& g, const int* byRank) {
  const int n = g.n;
  std::vector<int> index(n, -1), low(n, 0), stack;
  std::vector<char> onStack(n, 0);
  std::vector<Frame> calls;
  Components c;
  c.of.assign(n, -1);
  int counter = 0;
  auto enter = [&](int v) {
    index[v] = low[v] = counter++;
    stack.push_back(v);
    onStack[v] = 1;
    calls.push_back({v, g.start[v]});
  };
  for (int r = 0; r < n; ++r) {
    const int root = byRank[r];
    if (index[root] != -1) continue;
    enter(root);
    while (!calls.empty()) {
      Frame& f = calls.back();
      const int v = f.node;
      if (f.nextLink < g.start[v + 1]) {
        const int w = g.to[f.nextLink++];
        if (index[w] == -1) {
          enter(w);  // invalidates f
        } else if (onStack[w]) {
          low[v] = std::min(low[v], index[w]);
        }
        continue;
      }
      calls.pop_back();
      if (low[v] == index[v]) {
        int w;
        do {
          w = stack.back();
          stack.pop_back();
          onStack[w] = 0;
          c.of[w] = c.count;
        } while (w != v);
        ++c.count;
      }
      if (!calls.empty()) {
        const int u = calls.back().node;
        low[u] = std::min(low[u], low[v]);
      }
    }
  }
  return c;
}

// Union-find with path halving, for the weakly connected components.
int findRoot(std::vector<int>& parent, int v) {
  while (parent[v] != v) v = parent[v] = parent[parent[v]];
  return v;
}

}  // namespace

GraphOrder orderNodes(const Adjacency& g, const int* byRank) {
  const int n = g.n;
  const Components comp = strongComponents(g, byRank);

  // Nodes grouped by component in completion order, by identifier within one.
  std::vector<int> first(comp.count + 1, 0);
  for (int v = 0; v < n; ++v) ++first[comp.of[v] + 1];
  for (int k = 0; k < comp.count; ++k) first[k + 1] += first[k];
  GraphOrder out;
  std::vector<int>& position = out.position;
  position.resize(static_cast<std::size_t>(n));
  {
    std::vector<int> next(first.begin(), first.end() - 1);
    for (int r = 0; r < n; ++r) position[next[comp.of[byRank[r]]]++] = byRank[r];
  }

  // A component's level is one more than the highest level it links to;
  // components that link nowhere else are level 0. Every linked component
  // completed earlier, so one pass in completion order suffices.
  std::vector<int> level(comp.count, 0);
  std::vector<char> cyclic(comp.count, 0);
  for (int k = 0; k < comp.count; ++k) {
    if (first[k + 1] - first[k] > 1) cyclic[k] = 1;
    for (int p = first[k]; p < first[k + 1]; ++p) {
      const int v = position[p];
      for (int j = g.start[v]; j < g.start[v + 1]; ++j) {
        const int other = comp.of[g.to[j]];
        if (other == k) {
          cyclic[k] = 1;
        } else {
          level[k] = std::max(level[k], level[other] + 1);
        }
      }
    }
  }

  std::vector<int> parent(n);
  for (int v = 0; v < n; ++v) parent[v] = v;
  for (int v = 0; v < n; ++v) {
    for (int j = g.start[v]; j < g.start[v + 1]; ++j) {
      const int a = findRoot(parent, v), b = findRoot(parent, g.to[j]);
      if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
  }

  out.component.resize(static_cast<std::size_t>(n));
  out.level.resize(static_cast<std::size_t>(n));
  out.cyclic.resize(static_cast<std::size_t>(n));
  out.weak.resize(static_cast<std::size_t>(n));
  std::vector<int> weakId(n, -1);
  int weakCount = 0;
  for (int r = 0; r < n; ++r) {
    const int root = findRoot(parent, byRank[r]);
    if (weakId[root] == -1) weakId[root] = weakCount++;
  }
  for (int v = 0; v < n; ++v) {
    out.component[v] = comp.of[v] + 1;
    out.level[v] = level[comp.of[v]];
    out.cyclic[v] = cyclic[comp.of[v]];
    out.weak[v] = weakId[findRoot(parent, v)] + 1;
  }
  return out;
}

namespace {

// A component of two or more nodes: where its nodes sit in the order, and
// its node rows in node-row order.
struct Cycle {
  int start;
  std::vector<int> rows;
};

// The components of two or more nodes, each taken by its first node row, so
// that the stream's draws fall on the same components whatever the
// identifiers.
std::vector<Cycle> cyclesOf(const int* position, const int* component, int n) {
  std::vector<Cycle> cycles;
  for (int at = 0; at < n;) {
    int end = at + 1;
    while (end < n && component[position[end]] == component[position[at]]) ++end;
    if (end - at > 1) {
      Cycle c{at, std::vector<int>(position + at, position + end)};
      std::sort(c.rows.begin(), c.rows.end());
      cycles.push_back(std::move(c));
    }
    at = end;
  }
  std::sort(cycles.begin(), cycles.end(),
            [](const Cycle& a, const Cycle& b) { return a.rows.front() < b.rows.front(); });
  return cycles;
}

// The product of the components' factorials, or wanted + 1 once it exceeds
// wanted.
long long combinations(const std::vector<Cycle>& cycles, int wanted) {
  long long product = 1;
  for (const Cycle& c : cycles) {
    for (long long k = 2; k <= static_cast<long long>(c.rows.size()); ++k) {
      product *= k;
      if (product > wanted) return static_cast<long long>(wanted) + 1;
    }
  }
  return product;
}

}  // namespace

std::vector<int> cycleOrders(const int* position, const int* component, int n, int wanted,
                             std::uint64_t seed, int& count) {
  std::vector<Cycle> cycles = cyclesOf(position, component, n);
  const long long all = combinations(cycles, wanted);
  const bool enumerate = all <= wanted;
  count = enumerate ? static_cast<int>(all) : wanted;
  const std::size_t rows = static_cast<std::size_t>(n);
  std::vector<int> out(static_cast<std::size_t>(count) * rows);
  RandomStream random = RandomStream::seeded(seed);
  for (int k = 0; k < count; ++k) {
    int* order = out.data() + static_cast<std::size_t>(k) * rows;
    std::copy(position, position + n, order);
    for (Cycle& c : cycles) {
      if (!enumerate) {
        // Fisher-Yates from the node-row order, the last place first.
        std::sort(c.rows.begin(), c.rows.end());
        for (std::size_t i = c.rows.size() - 1; i > 0; --i) {
          const std::size_t j = random.below(static_cast<std::uint32_t>(i + 1));
          std::swap(c.rows[i], c.rows[j]);
        }
      }
      std::copy(c.rows.begin(), c.rows.end(), order + c.start);
    }
    // Every combination once, the first component's permutations turning
    // fastest, each in lexicographic order of the node rows from the sorted one.
    if (enumerate) {
      for (Cycle& c : cycles) {
        if (std::next_permutation(c.rows.begin(), c.rows.end())) break;
      }
    }
  }
  return out;
}

}  // namespace vorel
