/*
 * Turns R objects into plain C++ values or pointers, or throws vorel_input_error. Type and length
 * are tested before any element is read, since the reads that follow rely on both. The vector
 * checks hand back the very pointer they scanned, not a copy.
 */
#include "arguments.h"

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "input_error.h"
#include "readable.h"

namespace vorel {

int countArgument(SEXP x, const char* what) {
  const int type = TYPEOF(x);
  if ((type == INTSXP || type == REALSXP) && lengthOf(x) == 1) {
    if (type == INTSXP) {
      const int value = *readableIntegers(x, what);
      if (value != NA_INTEGER) return value;
    } else {
      const double value = *readableDoubles(x, what);
      // NaN fails the floor comparison and infinities fail the range. The lower bound leaves out
      // INT_MIN, which as an int would mean NA: 3.0 gives 3, while 2.5 and -2147483648 are
      // refused.
      if (std::floor(value) == value && value >= INT_MIN + 1.0 && value <= INT_MAX) {
        return static_cast<int>(value);
      }
    }
  }
  throw vorel_input_error(std::string(what) + " must be one whole number");
}

bool flagArgument(SEXP x, const char* what) {
  if (TYPEOF(x) == LGLSXP && lengthOf(x) == 1) {
    const int value = *readableIntegers(x, what);
    // NA_LOGICAL is a nonzero int, so without this test it would pass for TRUE.
    if (value != NA_LOGICAL) return value != 0;
  }
  throw vorel_input_error(std::string(what) + " must be TRUE or FALSE");
}

const int* rankArgument(SEXP byRank, R_xlen_t n) {
  if (TYPEOF(byRank) != INTSXP || lengthOf(byRank) != n) {
    throw vorel_input_error("byRank must give an integer rank to each of the nodes");
  }
  const int* rank = readableIntegers(byRank, "byRank");
  std::vector<char> seen(static_cast<std::size_t>(n), 0);
  for (R_xlen_t r = 0; r < n; ++r) {
    // The range tests come first because the rank then indexes seen; an NA is negative and stops
    // there. With n ranks in range and none repeated, every row is covered: for n = 3, ranks 0, 2,
    // 2 fail at the third.
    if (rank[r] < 0 || rank[r] >= n || seen[rank[r]]) {
      throw vorel_input_error("byRank must be a permutation of the 0-based node rows");
    }
    seen[rank[r]] = 1;
  }
  return rank;
}

const int* groupArgument(SEXP group, R_xlen_t samples) {
  if (TYPEOF(group) != INTSXP || lengthOf(group) != samples) {
    throw vorel_input_error("group must give each of expr's samples an integer code");
  }
  const int* g = readableIntegers(group, "group");
  R_xlen_t second = 0;
  for (R_xlen_t j = 0; j < samples; ++j) {
    if (g[j] != 1 && g[j] != 2) throw vorel_input_error("group codes must be 1 or 2");
    second += g[j] == 2;
  }
  // Every code is 1 or 2 by now, so counting the 2s settles both groups; zero samples are refused
  // here too.
  if (second == 0 || second == samples) {
    throw vorel_input_error("group must give both groups at least one sample");
  }
  return g;
}

}  // namespace vorel
