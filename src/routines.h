// The .Call routines of the analysis layer, registered beside the scoring
// routine in entry.cpp.
#ifndef VOREL_ROUTINES_H
#define VOREL_ROUTINES_H

#include <Rcpp.h>

RcppExport SEXP _Vorel_orderNodes(SEXP linkStart, SEXP linkTo, SEXP byRank);
RcppExport SEXP _Vorel_scoreResolved(SEXP resolved, SEXP logFC, SEXP rows, SEXP fillZero,
                                     SEXP perNode);
RcppExport SEXP _Vorel_permutationNull(SEXP resolved, SEXP strata, SEXP nperm, SEXP fillZero,
                                       SEXP keep, SEXP score);
RcppExport SEXP _Vorel_sampleLabelNull(SEXP resolved, SEXP expr, SEXP rows, SEXP group,
                                       SEXP nperm, SEXP enumerateUpTo, SEXP fillZero,
                                       SEXP keep);
RcppExport SEXP _Vorel_exactNull(SEXP resolved, SEXP strata, SEXP total, SEXP fillZero,
                                 SEXP keep);
extern "C" SEXP _Vorel_kernels();

#endif
