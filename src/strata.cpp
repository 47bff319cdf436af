/*
 * Reads the strata of a pathway's nodes from R lists, either as pools of values with a node count
 * each or as the sign codes of each stratum's own values. Both readers add up the nodes in `drawn`
 * and throw an input error as soon as a stratum would take the total past n.
 */
#include "strata.h"

#include "input_error.h"
#include "readable.h"
#include "sign_code.h"

namespace vorel {

namespace {

// The element of a list the R side built, or an error before anything reads
// out of range.
SEXP strataElement(SEXP list, R_xlen_t i) {
  if (TYPEOF(list) != VECSXP || i >= lengthOf(list)) {
    throw vorel_input_error(
        "strata must be list(pools, sizes): each stratum's values and its node count");
  }
  return elementAt(list, i);
}

}  // namespace

std::vector<Stratum> permutationStrataFrom(SEXP strata, int n, int& drawn) {
  SEXP poolList = strataElement(strata, 0), sizes = strataElement(strata, 1);
  // Pools that are not a list count as 0, which the next test turns into an error.
  const R_xlen_t count = TYPEOF(poolList) == VECSXP ? lengthOf(poolList) : 0;
  if (TYPEOF(sizes) != INTSXP || lengthOf(sizes) != count || count < 1) {
    throw vorel_input_error("strata must give an integer node count for each of its pools");
  }
  const int* size = readableIntegers(sizes, "strata's node counts");
  std::vector<Stratum> pools;
  drawn = 0;
  for (R_xlen_t s = 0; s < count; ++s) {
    const int nodes = size[s];
    // Comparing with what is left keeps the sum from overflowing: with n = 10 and counts 6 and 5,
    // the second fails as 5 > 4. An NA count is negative and fails too.
    if (nodes < 1 || nodes > n - drawn) {
      throw vorel_input_error(
          "strata's node counts must be at least 1 and add up to at most the pathway's nodes");
    }
    pools.push_back({nodes, valueMatrixFrom(elementAt(poolList, s))});
    drawn += nodes;
  }
  return pools;
}

std::vector<std::vector<signed char>> exactStrataFrom(SEXP strata, int n, bool fillZero,
                                                      int& drawn) {
  if (TYPEOF(strata) != VECSXP)
    throw vorel_input_error("strata must be a list of each stratum's values");
  std::vector<std::vector<signed char>> codes;
  drawn = 0;
  const R_xlen_t count = lengthOf(strata);
  for (R_xlen_t s = 0; s < count; ++s) {
    const ValueMatrix m = valueMatrixFrom(elementAt(strata, s));
    if (m.nrow > n - drawn)
      throw vorel_input_error("strata hold more values than the pathway has nodes");
    std::vector<signed char> stratum(static_cast<std::size_t>(m.nrow));
    for (R_xlen_t i = 0; i < m.nrow; ++i) {
      // A missing value becomes 0 with fillZero and otherwise 2, the code of NaN; a value of -1.5
      // becomes -1.
      stratum[static_cast<std::size_t>(i)] = codeOr(valueAt(m, i), fillCode(fillZero));
    }
    // The cast cannot lose anything, since nrow was found to be at most n - drawn.
    drawn += static_cast<int>(m.nrow);
    codes.push_back(std::move(stratum));
  }
  return codes;
}

}  // namespace vorel
