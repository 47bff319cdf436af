// Every .Call entry of the package, registered in entries.cpp: the routine,
// with Rcpp's exception translation, and the analysis layer's, each run in
// guardedEntry() (boundary.h).
#ifndef VOREL_ENTRIES_H
#define VOREL_ENTRIES_H

#include "r_api.h"

extern "C" {
// Converts its arguments last to first, edgeValues before nodeData, so when several are bad the
// last one's error is raised. An ApiRefusal is kept until the converted handles are released, and
// only then raised to R.
SEXP _Vorel_computePathwayScore(SEXP nodeData, SEXP nodeOrder, SEXP neighborIds, SEXP edgeValues);
// vorel::orderNodes() takes its roots, and the order of nodes within a component, from byRank, the
// node rows in identifier order, so the row order of the tables doesn't matter.
SEXP _Vorel_orderNodes(SEXP linkStart, SEXP linkTo, SEXP byRank);
// Cycles of 3 and 2 nodes have 3! * 2! = 12 combined orders: vorel::cycleOrders() lists all of
// them when 12 or more are wanted, else draws the wanted number, duplicates kept.
SEXP _Vorel_cycleOrders(SEXP position, SEXP component, SEXP orders, SEXP edges);
SEXP _Vorel_orderScores(SEXP resolved, SEXP logFC, SEXP rows, SEXP fillZero, SEXP types);
SEXP _Vorel_restrictResolved(SEXP resolved, SEXP keep, SEXP types);
SEXP _Vorel_miRNACount(SEXP types);
SEXP _Vorel_stampPathway(SEXP pathway);
SEXP _Vorel_valuesHash(SEXP values, SEXP rows, SEXP names, SEXP signs);
SEXP _Vorel_checkPathway(SEXP pathway);
SEXP _Vorel_partsKey();
SEXP _Vorel_nodeRows(SEXP ids, SEXP keys, SEXP columns);
SEXP _Vorel_typeCodes(SEXP types);
SEXP _Vorel_asciiText(SEXP x);
SEXP _Vorel_endRows(SEXP ids, SEXP ends);
SEXP _Vorel_measuredCells(SEXP values, SEXP rows, SEXP bin, SEXP bins);
SEXP _Vorel_dimFault(SEXP dim, SEXP held);
SEXP _Vorel_scoreResolved(SEXP resolved, SEXP logFC, SEXP rows, SEXP fillZero, SEXP perNode);
SEXP _Vorel_scoreDropped(SEXP resolved, SEXP logFC, SEXP rows, SEXP perNode, SEXP types);
SEXP _Vorel_flipScores(SEXP resolved, SEXP logFC, SEXP rows, SEXP fillZero, SEXP flip);
SEXP _Vorel_permutationNull(SEXP resolved, SEXP strata, SEXP nperm, SEXP fillZero, SEXP keep);
SEXP _Vorel_sequentialRound(SEXP resolved, SEXP strata, SEXP size, SEXP fillZero, SEXP counting);
SEXP _Vorel_countTails(SEXP null, SEXP counting);
SEXP _Vorel_sampleLabelNull(SEXP resolved, SEXP expr, SEXP rows, SEXP group, SEXP nperm,
                            SEXP enumerateUpTo, SEXP fillZero, SEXP keep, SEXP tCutoff, SEXP types);
SEXP _Vorel_sequentialLabelRound(SEXP resolved, SEXP expr, SEXP rows, SEXP group, SEXP size,
                                 SEXP enumerateUpTo, SEXP fillZero, SEXP keep, SEXP tCutoff,
                                 SEXP types, SEXP counting);
// ExactNull::run() throws if arrangements remain once total are scored. A stratum with codes -1,
// 1, 1 has 3 distinct arrangements, so two such strata need a total of 9.
SEXP _Vorel_exactNull(SEXP resolved, SEXP strata, SEXP total, SEXP fillZero, SEXP keep);
SEXP _Vorel_kernels();
}

#endif
