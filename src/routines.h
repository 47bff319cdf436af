// The .Call routines of the analysis layer, registered beside the scoring
// routine in entry.cpp. Each runs in guardedEntry() (boundary.h).
#ifndef VOREL_ROUTINES_H
#define VOREL_ROUTINES_H

#include "r_api.h"

extern "C" {
SEXP _Vorel_orderNodes(SEXP linkStart, SEXP linkTo, SEXP byRank);
SEXP _Vorel_scoreResolved(SEXP resolved, SEXP logFC, SEXP rows, SEXP fillZero, SEXP perNode);
SEXP _Vorel_permutationNull(SEXP resolved, SEXP strata, SEXP nperm, SEXP fillZero, SEXP keep,
                            SEXP score);
SEXP _Vorel_sampleLabelNull(SEXP resolved, SEXP expr, SEXP rows, SEXP group, SEXP nperm,
                            SEXP enumerateUpTo, SEXP fillZero, SEXP keep);
SEXP _Vorel_exactNull(SEXP resolved, SEXP strata, SEXP total, SEXP fillZero, SEXP keep);
SEXP _Vorel_kernels();
}

#endif
