// The strata a null draws within, as the R side lays them out (R/nullDraws.R):
// node rows stratum by stratum from row 0, each stratum with its values.
#ifndef VOREL_STRATA_H
#define VOREL_STRATA_H

#include "r_api.h"

#include <vector>

#include "permutation.h"

namespace vorel {

// list(pools, sizes) of the permutation null: pools holds each stratum's
// values (a vector, or a matrix with a column per logFC column), sizes how
// many node rows draw from it. Throws vorel_input_error unless the strata
// fit the n node rows; `drawn` receives the rows they cover.
std::vector<Stratum> permutationStrataFrom(SEXP strata, int n, int& drawn);

// The exact null's list of each stratum's values (one column), as the sign
// codes of its nodes; `drawn` receives the rows they cover.
std::vector<std::vector<signed char>> exactStrataFrom(SEXP strata, int n, bool fillZero,
                                                      int& drawn);

}  // namespace vorel

#endif
