// A pathway resolved once into plain R vectors (see R/resolve.R): node rows in
// processing order, each node's links as offsets into parallel vectors of
// neighbour rows and integer multipliers. Scoring over it needs no name
// lookups, so one call can score many columns of logFC values.
#ifndef VOREL_RESOLVED_H
#define VOREL_RESOLVED_H

#include "r_api.h"

#include <vector>

namespace vorel {

// Links in compressed rows: node v links to to[start[v]] .. to[start[v + 1] - 1].
struct Adjacency {
  int n = 0;
  const int* start = nullptr;
  const int* to = nullptr;
};

// Checks and views the two vectors; throws vorel_input_error when they do
// not describe links among n nodes.
Adjacency adjacencyFrom(SEXP linkStart, SEXP linkTo, R_xlen_t n);

// Made by resolvedFrom() for the layer's pathways, and by the scoring routine
// from its name-keyed tables (routine.h). The routine gives each occurrence of
// an identifier in its processing order a row of its own, so `position` is a
// permutation there too; its multipliers may be INT_MIN (a missing or
// out-of-range edge value), which the scorer negates in 32-bit two's complement
// (resolvedFrom() refuses it).
//
// A pathway scored over several processing orders (order = "average" on a
// pathway with cycles) holds them all: orders[k * n + at] is the node row at
// position at of order k, for k below orderCount, and position is order 0.
// Its score is the mean of its scores over the orders (scorer.h).
struct ResolvedPathway {
  Adjacency links;
  const int* multiplier = nullptr;  // parallel to links.to
  const int* position = nullptr;    // node rows in processing order
  const double* weight = nullptr;   // by node row
  double miRNACount = 0.0;
  int orderCount = 1;
  const int* orders = nullptr;  // orderCount * n node rows; position when one order
};

// A pathway's links renumbered in processing order, for a scorer's own use:
// position at keeps its state at index at, reads its own code at node row
// row[at], and links to positions to[j] (node rows toRow[j]) for j from
// start[at] to start[at + 1] - 1, each node's links in their order. A pass
// then walks its links and states in the order it reads them.
//
// Each link's multiplier is kept as the two doubles a pass selects between,
// the multiplier and its negation in 32-bit two's complement
// (edge_arithmetic.h), so that a many-lane pass converts nothing per link.
struct LinkFactor {
  double own, negated;
};

LinkFactor linkFactorOf(int multiplier);

struct ProcessingOrder {
  std::vector<int> start, to, toRow, row;
  std::vector<LinkFactor> factor;
  std::vector<double> weight;  // by position
};

ProcessingOrder processingOrderOf(const ResolvedPathway& p);

// Views the list made by the R side; throws vorel_input_error when it is
// inconsistent (a hand-edited object), so that no read can go out of range.
ResolvedPathway resolvedFrom(SEXP resolved);

}  // namespace vorel

#endif
