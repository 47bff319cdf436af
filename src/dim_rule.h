// The one rule of a damaged dim: an integer dim must give non-negative
// counts (no NA) whose product is the number of values the vector holds, or
// compiled code would read past its end. Each caller words the refusal its
// own way (R's checks of the caller's arguments, the layer's value matrices,
// the routine's conversions), from what this finds.
#ifndef VOREL_DIM_RULE_H
#define VOREL_DIM_RULE_H

#include "r_api.h"

#include <string>

namespace vorel {

enum class DimFault { none, notCounts, wrongCells };

struct DimReading {
  DimFault fault = DimFault::none;
  double cells = 1;   // the product of the counts that are not NA
  std::string shown;  // the counts as "2 x NA x 3"
};

// What the rule finds of the `count` (at least one) integers d of a dim on a
// vector of `held` values.
DimReading readDim(const int* d, R_xlen_t count, double held);

}  // namespace vorel

#endif
