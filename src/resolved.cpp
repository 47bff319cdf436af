/*
 * Turns an R list describing a pathway into pointers and counts that can be indexed without
 * further range checks, and lays such a pathway out in processing order. resolvedFrom() reads the
 * weights first, since their length n is what the other node fields are measured against;
 * adjacencyFrom() then checks link offsets and targets, whose count sizes the multipliers. A field
 * that does not fit ends the read with an exception naming it. The results point into the R
 * vectors' data, so the R object must outlive them. processingOrderOf() relies on those checks and
 * copies into vectors of its own.
 */
#include "resolved.h"

#include <string>
#include <vector>

#include "damaged_part.h"
#include "edge_arithmetic.h"
#include "input_error.h"
#include "readable.h"

namespace vorel {

namespace {

// Every field is checked before the scorer reads it: an object edited by
// hand (or a saved one from a damaged file) must be refused, not read out of
// range.
[[noreturn]] void corrupt(const std::string& field, const std::string& why) {
  const std::string part = "resolved$" + field + " " + why;
  throw damaged_part(part, part + "; rebuild the pathway with vorelPathway()");
}

SEXP element(SEXP list, const char* name) {
  if (TYPEOF(list) != VECSXP) {
    throw damaged_part("resolved is not a list",
                       "resolved must be a list; rebuild the pathway with vorelPathway()");
  }
  SEXP x = namedElement(list, name);
  if (x == nullptr) corrupt(name, "is missing");
  return x;
}

std::string rows(R_xlen_t n) { return std::to_string(n) + (n == 1 ? " node row" : " node rows"); }

// The node count, which resolved$weight gives.
std::string nodes(R_xlen_t n) {
  return std::to_string(n) + (n == 1 ? " node" : " nodes") + " of resolved$weight";
}

std::string shown(int x) { return x == NA_INTEGER ? "NA" : std::to_string(x); }

// `each` says what the length counts.
const int* integers(SEXP x, R_xlen_t length, const char* name, const std::string& each) {
  // Type and length are settled before the data pointer is taken, so a caller may read `length`
  // entries from the result; their values are still unchecked.
  if (TYPEOF(x) != INTSXP || lengthOf(x) != length) {
    corrupt(name, "must be " + std::to_string(length) +
                      (length == 1 ? " integer, " : " integers, ") + each);
  }
  return readableIntegers(x, std::string("resolved$") + name);
}

// Whether `position` names each of the n node rows once, so that no node is
// scored twice and none is left out.
bool isPermutation(const int* position, R_xlen_t n) {
  // n entries in range with no repeat must cover all n rows, so no second pass looks for gaps. NA
  // is INT_MIN and fails as negative.
  std::vector<char> seen(static_cast<std::size_t>(n), 0);
  for (R_xlen_t i = 0; i < n; ++i) {
    const int v = position[i];
    if (v < 0 || v >= n || seen[static_cast<std::size_t>(v)]) return false;
    seen[static_cast<std::size_t>(v)] = 1;
  }
  return true;
}

}  // namespace

Adjacency adjacencyFrom(SEXP linkStart, SEXP linkTo, R_xlen_t n) {
  // The n + 1 offsets must themselves be countable in an int.
  if (n < 0 || n > INT_MAX - 1) {
    throw vorel_input_error("resolved$linkStart must hold one offset per node and one more");
  }
  Adjacency g;
  g.n = static_cast<int>(n);
  g.start = integers(linkStart, n + 1, "linkStart",
                     "an offset for each of the " + nodes(n) + " and one more");
  if (TYPEOF(linkTo) != INTSXP) corrupt("linkTo", "must be integers");
  const R_xlen_t links = lengthOf(linkTo);
  g.to = readableIntegers(linkTo, "resolved$linkTo");
  // NA is looked for first, as it would otherwise be reported as a wrong end or a decrease.
  for (R_xlen_t v = 0; v <= n; ++v) {
    if (g.start[v] == NA_INTEGER) {
      corrupt("linkStart", "must not be NA (offset " + std::to_string(v + 1) + ")");
    }
  }
  if (g.start[0] != 0 || g.start[n] != links) {
    corrupt("linkStart", "must run from 0 to the " + std::to_string(links) +
                             (links == 1 ? " link" : " links") + " of resolved$linkTo");
  }
  // With the ends fixed at 0 and the link count, offsets that never decrease all lie within
  // linkTo. Offsets 0 2 2 3 give node 0 links 0 and 1, node 1 none and node 2 link 2.
  for (R_xlen_t v = 0; v < n; ++v) {
    if (g.start[v + 1] < g.start[v]) corrupt("linkStart", "must not decrease");
  }
  for (R_xlen_t j = 0; j < links; ++j) {
    if (g.to[j] < 0 || g.to[j] >= n) {
      corrupt("linkTo", "must hold 0-based rows of the " + rows(n) + ", not " + shown(g.to[j]) +
                            " (link " + std::to_string(j + 1) + ")");
    }
  }
  return g;
}

ResolvedPathway resolvedFrom(SEXP resolved) {
  // Every R object is fetched before the permutation check, whose scratch
  // vector must not be alive while R is called.
  SEXP weight = element(resolved, "weight");
  if (TYPEOF(weight) != REALSXP) corrupt("weight", "must be numbers (doubles)");
  const R_xlen_t n = lengthOf(weight);
  ResolvedPathway p;
  p.links = adjacencyFrom(element(resolved, "linkStart"), element(resolved, "linkTo"), n);
  p.weight = readableDoubles(weight, "resolved$weight");
  p.multiplier = integers(element(resolved, "linkValue"), p.links.start[n], "linkValue",
                          "one per link of resolved$linkTo");
  p.position =
      integers(element(resolved, "position"), n, "position", "one per node of resolved$weight");
  SEXP miRNA = element(resolved, "miRNACount");
  if (TYPEOF(miRNA) != REALSXP || lengthOf(miRNA) != 1) corrupt("miRNACount", "must be one number");
  p.miRNACount = readableDoubles(miRNA, "resolved$miRNACount")[0];
  // The scorer negates multipliers as doubles, which INT_MIN (NA) would not survive.
  for (R_xlen_t j = 0; j < p.links.start[n]; ++j) {
    if (p.multiplier[j] == INT_MIN) {
      corrupt("linkValue", "must not be NA (link " + std::to_string(j + 1) + ")");
    }
  }
  // Without an `orders` element the processing order stands in, and the equal pointers end the
  // checks early below.
  p.orders = p.position;
  SEXP orders = namedElement(resolved, "orders");
  if (orders != nullptr && orders != R_NilValue) {
    if (TYPEOF(orders) != INTSXP) corrupt("orders", "must be integers");
    const R_xlen_t held = lengthOf(orders);
    // n == 0 is tested first because the remainder would divide by it. For 5 nodes, 15 entries are
    // 3 orders, while 12 or none are refused.
    if (n == 0 || held % n != 0 || held / n < 1 || held / n > INT_MAX) {
      corrupt("orders", "must hold whole orders of the " + nodes(n));
    }
    p.orders = readableIntegers(orders, "resolved$orders");
    p.orderCount = static_cast<int>(held / n);
  }
  if (!isPermutation(p.position, n)) corrupt("position", "is not a permutation of the " + rows(n));
  if (p.orders == p.position) return p;
  // Starts at 1: order 0 is compared with position below, which is already known to be a
  // permutation.
  for (int k = 1; k < p.orderCount; ++k) {
    const int* order = p.orders + static_cast<std::size_t>(k) * static_cast<std::size_t>(n);
    if (!isPermutation(order, n)) {
      corrupt("orders",
              "order " + std::to_string(k + 1) + " is not a permutation of the " + rows(n));
    }
  }
  // The first order is the processing order the single-order passes read.
  for (R_xlen_t at = 0; at < n; ++at) {
    if (p.orders[at] != p.position[at]) corrupt("orders", "must begin with resolved$position");
  }
  return p;
}

LinkFactor linkFactorOf(int multiplier) {
  // Negated as an integer, so a multiplier of 0 gives +0.0 in both members, where negating the
  // double would give -0.0.
  return LinkFactor{static_cast<double>(multiplier), static_cast<double>(negate32(multiplier))};
}

// Renumbers nodes by their place in the processing order, keeping each node's links in their
// stored sequence so that its terms are met in the same order. `to` holds a neighbour's place,
// `toRow` its original row.
ProcessingOrder processingOrderOf(const ResolvedPathway& p) {
  const int n = p.links.n;
  const std::size_t links = static_cast<std::size_t>(p.links.start[n]);
  ProcessingOrder o;
  o.row.assign(p.position, p.position + n);
  o.weight.resize(static_cast<std::size_t>(n));
  std::vector<int> at(static_cast<std::size_t>(n));
  // The inverse of position: for position 2 0 1, `at` becomes 1 2 0, so a link to row 0 is stored
  // as place 1. Only a permutation fills every entry.
  for (int i = 0; i < n; ++i) at[static_cast<std::size_t>(p.position[i])] = i;
  o.start.reserve(static_cast<std::size_t>(n) + 1);
  o.to.reserve(links);
  o.toRow.reserve(links);
  o.factor.reserve(links);
  o.start.push_back(0);
  for (int i = 0; i < n; ++i) {
    const int v = p.position[i];
    o.weight[static_cast<std::size_t>(i)] = p.weight[v];
    for (int j = p.links.start[v]; j < p.links.start[v + 1]; ++j) {
      const int t = p.links.to[j];
      o.to.push_back(at[static_cast<std::size_t>(t)]);
      o.toRow.push_back(t);
      o.factor.push_back(linkFactorOf(p.multiplier[j]));
    }
    // Pushed after the node's links, so node i's links run from start[i] up to start[i + 1], also
    // when it has none.
    o.start.push_back(static_cast<int>(o.to.size()));
  }
  return o;
}

}  // namespace vorel
