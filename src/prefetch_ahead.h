// Processing positions visit nodes in no order of their rows, so a pass asks
// ahead for what the coming positions will read: their links, their state,
// and the state and codes of the nodes they link to.
#ifndef VOREL_PREFETCH_AHEAD_H
#define VOREL_PREFETCH_AHEAD_H

#include <cstddef>

#include "resolved.h"

namespace vorel {

// Only where what a pass reads is several times a core's L2 cache (4 MB);
// below that the requests cost more than they save. bytesPerNode is what the
// pass keeps and reads of each node besides the pathway's own vectors.
bool worthPrefetching(const ResolvedPathway& p, std::size_t bytesPerNode);

// The requests made at position `at`, for a pass whose node v keeps its
// state at state + v * stateSize and its codes at code + v * codeSize.
void prefetchAhead(const ResolvedPathway& p, int at, const void* state, std::size_t stateSize,
                   const void* code, std::size_t codeSize);

}  // namespace vorel

#endif
