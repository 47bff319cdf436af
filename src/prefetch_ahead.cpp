#include "prefetch_ahead.h"
#include "prefetch.h"

namespace vorel {

namespace {

// How many positions ahead each stage asks.
constexpr int ahead = 8;

}  // namespace

bool worthPrefetching(const ResolvedPathway& p, std::size_t bytesPerNode) {
  const std::size_t n = static_cast<std::size_t>(p.links.n);
  const std::size_t links = static_cast<std::size_t>(p.links.start[p.links.n]);
  // Per node its position, link start and weight; per link its target and
  // multiplier.
  return n * (bytesPerNode + 16) + links * 8 > (std::size_t{4} << 20);
}

// Three stages, each reading only what the one before fetched: position
// at + 3 * ahead's node row and state, at + 2 * ahead's links, and the state
// of the nodes that at + ahead links to.
void prefetchAhead(const ResolvedPathway& p, int at, const void* state, std::size_t stateSize,
                   const void* code, std::size_t codeSize) {
  const int n = p.links.n;
  const char* states = static_cast<const char*>(state);
  const char* codes = static_cast<const char*>(code);
  if (at + 3 * ahead < n) {
    const int u = p.position[at + 3 * ahead];
    prefetch(p.links.start + u);
    prefetch(p.weight + u);
    prefetch(states + static_cast<std::size_t>(u) * stateSize);
    prefetch(codes + static_cast<std::size_t>(u) * codeSize);
  }
  if (at + 2 * ahead < n) {
    const int from = p.links.start[p.position[at + 2 * ahead]];
    prefetch(p.links.to + from);
    prefetch(p.multiplier + from);
  }
  if (at + ahead < n) {
    const int u = p.position[at + ahead];
    for (int j = p.links.start[u]; j < p.links.start[u + 1]; ++j) {
      const std::size_t t = static_cast<std::size_t>(p.links.to[j]);
      prefetch(states + t * stateSize);
      prefetch(codes + t * codeSize);
    }
  }
}

}  // namespace vorel
