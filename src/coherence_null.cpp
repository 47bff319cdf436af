/*
 * Compares a pathway's score under the true sample groups with its scores under other assignments
 * of the group labels. For an assignment, group differences become sign codes, the codes are
 * scored a block of lanes at a time, and each score is standardised by the mean and sd that its
 * counts of codes give when arranged within the strata. These moments come from full enumeration
 * or from fixed permutations, and are cached by the counts. The entry checks its arguments into a
 * request, allocates the result, records the true grouping, then runs the assignments block by
 * block in order.
 */
#include "coherence_null.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "arguments.h"
#include "boundary.h"
#include "exact.h"
#include "input_error.h"
#include "moments.h"
#include "readable.h"
#include "sign_code.h"

namespace vorel {

namespace {

// GroupDifferences writes whole steps of four genes.
constexpr int differencePadding = 4;

// Arrangements made at a time when enumerating.
constexpr int enumeratedBlocks = 128;

// A pattern of one arrangement has no spread (sd() of one value is NA).
PatternExpectation::Spread spreadOf(const Moments& m, int count) {
  // With an sd of 0 the pattern can never exceed a tolerance of 0 or more, so standardised()
  // returns 0 for it.
  return {m.mean, count > 1 ? m.sd : 0.0};
}

}  // namespace

// Keeps the address of p and the ranks pointer, so both must outlive this object. Every lane of
// sign_ starts at the fill code, which the rows after the drawn ones keep for good, because
// overPermutations() writes drawn rows only.
PatternExpectation::PatternExpectation(const ResolvedPathway& p, std::vector<int> strata,
                                       const int* ranks, int permutations,
                                       std::int64_t enumerateUpTo, bool fillZero)
    : p_(&p),
      strata_(std::move(strata)),
      ranks_(ranks),
      permutations_(permutations),
      enumerateUpTo_(enumerateUpTo),
      fillZero_(fillZero),
      scorer_(p),
      sign_(static_cast<std::size_t>(p.links.n) * PathwayScorer::block, fillCode(fillZero)) {
  // Strata lie one after another from row 0: sizes 3 and 2 start at rows 0 and 3, with 5 rows
  // drawn.
  for (int size : strata_) {
    start_.push_back(drawn_);
    drawn_ += size;
  }
  if (drawn_ > p.links.n) throw vorel_input_error("strata hold more nodes than the pathway has");
  if (permutations_ > 1) scorer_.renumber();
}

// Two slots per stratum, the number of -1 codes and then of 0 codes; the rest follows from the
// stratum's size. In a stratum of 5, the codes -1, 0, 1, -1, 1 give 2 and 1. The stride lets a
// caller read one lane of interleaved codes in place.
std::vector<int> PatternExpectation::countsOf(const signed char* sign, int stride) const {
  std::vector<int> counts(2 * strata_.size(), 0);
  for (std::size_t s = 0; s < strata_.size(); ++s) {
    for (int r = start_[s]; r < start_[s] + strata_[s]; ++r) {
      const signed char c = sign[static_cast<std::size_t>(r) * stride];
      counts[2 * s] += c == -1;
      counts[2 * s + 1] += c == 0;
    }
  }
  return counts;
}

// The number of distinct ways to place the counted codes within their strata, or enumerateUpTo_ +
// 1 once it is known to exceed the limit. For a stratum of 4 with one -1 and one 0 it is 4 * 3 =
// 12.
std::int64_t PatternExpectation::arrangements(const std::vector<int>& counts) const {
  // A multinomial coefficient per stratum, as choose(m, a) * choose(m - a, b),
  // its logarithm first so that the product is formed only where it is small.
  double logTotal = 0;
  for (std::size_t s = 0; s < strata_.size(); ++s) {
    const int m = strata_[s], a = counts[2 * s], b = counts[2 * s + 1];
    logTotal += std::lgamma(m + 1.0) - std::lgamma(a + 1.0) - std::lgamma(b + 1.0) -
                std::lgamma(m - a - b + 1.0);
  }
  // The slack keeps rounding in the logarithms from refusing a total equal to the limit; the
  // integer product below then decides. A limit of 0 has the logarithm minus infinity, so this
  // returns 1, which is over the limit, and of() takes the permutations.
  if (logTotal > std::log(static_cast<double>(enumerateUpTo_)) + 1e-6) return enumerateUpTo_ + 1;
  std::int64_t total = 1;
  for (std::size_t s = 0; s < strata_.size(); ++s) {
    const int m = strata_[s], a = counts[2 * s], b = counts[2 * s + 1];
    total *= assignmentsUpTo(m, a, enumerateUpTo_) * assignmentsUpTo(m - a, b, enumerateUpTo_);
    if (total > enumerateUpTo_) return enumerateUpTo_ + 1;
  }
  return total;
}

// The spread depends on the codes only through their counts per stratum, so patterns that differ
// just in which nodes hold the codes share one cache entry. Neither route draws random numbers, so
// the result does not depend on the order in which patterns are met.
PatternExpectation::Spread PatternExpectation::of(const signed char* sign, int stride) {
  std::vector<int> counts = countsOf(sign, stride);
  const auto found = cache_.find(counts);
  if (found != cache_.end()) return found->second;
  const Spread e =
      arrangements(counts) <= enumerateUpTo_ ? enumerated(counts) : overPermutations(counts);
  // The counts move into the key only now, after both routes have finished reading them.
  cache_.emplace(std::move(counts), e);
  return e;
}

// Builds one arrangement with the wanted counts and has ExactNull score them all. Counts of 2 and
// 1 in a stratum of 5 give the codes -1, -1, 0, 1, 1.
PatternExpectation::Spread PatternExpectation::enumerated(const std::vector<int>& counts) {
  std::vector<std::vector<signed char>> codes(strata_.size());
  for (std::size_t s = 0; s < strata_.size(); ++s) {
    const int a = counts[2 * s], b = counts[2 * s + 1];
    codes[s].assign(static_cast<std::size_t>(strata_[s]), 1);
    std::fill(codes[s].begin(), codes[s].begin() + a, -1);
    std::fill(codes[s].begin() + a, codes[s].begin() + a + b, 0);
  }
  // of() comes here only when this is within the limit, which coherenceRequest() read as an int,
  // so the cast loses nothing.
  const int total = static_cast<int>(arrangements(counts));
  std::vector<double> scores(static_cast<std::size_t>(total));
  ExactNull every(*p_, std::move(codes), fillZero_);
  int first = 0;
  while (!every.done()) {
    first += every.run(first, total, enumeratedBlocks, scores.data(), nullptr);
    checkInterrupt();
  }
  return spreadOf(momentsOf(scores.data(), total), total);
}

// Scores the pattern under the same fixed permutations as every other pattern, a block of lanes at
// a time, and takes the moments of those scores.
PatternExpectation::Spread PatternExpectation::overPermutations(const std::vector<int>& counts) {
  std::vector<double> scores(static_cast<std::size_t>(permutations_));
  const int width = PathwayScorer::block;
  double totals[PathwayScorer::block];
  for (int first = 0; first < permutations_; first += width) {
    const int lanes = std::min(width, permutations_ - first);
    for (int lane = 0; lane < lanes; ++lane) {
      // Permutations are stored one after another, drawn_ ranks each.
      const int* rank = ranks_ + static_cast<std::size_t>(first + lane) * drawn_;
      for (std::size_t s = 0; s < strata_.size(); ++s) {
        const int minus = counts[2 * s], zero = minus + counts[2 * s + 1];
        for (int r = start_[s]; r < start_[s] + strata_[s]; ++r) {
          const int at = rank[r];
          // A rank is a place within the stratum: the first places take -1, the next 0, the rest
          // 1. With counts 2 and 1, the ranks 4, 0, 2, 1, 3 give 1, -1, 0, -1, 1. A row's lanes
          // are adjacent, as scoreBlock() reads them.
          sign_[static_cast<std::size_t>(r) * width + lane] =
              static_cast<signed char>(at < minus  ? -1
                                       : at < zero ? 0
                                                   : 1);
        }
      }
    }
    // A last, short block's other lanes keep earlier codes, scored and not kept.
    scorer_.scoreBlock(sign_.data(), totals);
    for (int lane = 0; lane < lanes; ++lane)
      scores[static_cast<std::size_t>(first + lane)] = totals[lane];
    if ((first / width) % 256 == 255) checkInterrupt();
  }
  return spreadOf(momentsOf(scores.data(), permutations_), permutations_);
}

// Turns the R arguments into a checked request, so that the classes above can index rows, strata
// and ranks without further tests. The pathway has to be read before the strata, whose sizes are
// held against its node count.
CoherenceRequest coherenceRequest(SEXP resolved, SEXP expr, SEXP rows, SEXP group, SEXP nperm,
                                  SEXP enumerateUpTo, SEXP fillZero, SEXP keep, SEXP strata,
                                  SEXP ranks, SEXP arrangementsUpTo, SEXP tolerance) {
  CoherenceRequest r{};
  if (TYPEOF(tolerance) != REALSXP || lengthOf(tolerance) != 1) {
    throw vorel_input_error("tolerance must be one number");
  }
  r.tolerance = readableDoubles(tolerance, "tolerance")[0];
  // Written as a negation so that NA and NaN are refused too.
  if (!(r.tolerance >= 0)) throw vorel_input_error("tolerance must be 0 or more");
  const int draws = countArgument(nperm, "nperm");
  if (draws < 1) throw vorel_input_error("nperm must be at least 1");
  const int limit = countArgument(enumerateUpTo, "enumerateUpTo");
  const int arrangementLimit = countArgument(arrangementsUpTo, "arrangementsUpTo");
  if (arrangementLimit < 0) throw vorel_input_error("arrangementsUpTo must be 0 or more");
  r.enumerateArrangements = arrangementLimit;
  r.keep = flagArgument(keep, "keep");
  r.fillZero = flagArgument(fillZero, "fillZero");
  // Assigns the base part alone, leaving the fields already set above as they are.
  static_cast<LabelledData&>(r) = labelledDataFrom(resolved, expr, rows, group);
  if (TYPEOF(strata) != INTSXP) throw vorel_input_error("strata must be the strata's sizes");
  const R_xlen_t strataCount = lengthOf(strata);
  const int* sizes = readableIntegers(strata, "strata");
  int drawn = 0;
  for (R_xlen_t s = 0; s < strataCount; ++s) {
    // Comparing with the nodes still free keeps the running sum from overflowing, and an NA size,
    // being the smallest int, fails the first test.
    if (sizes[s] < 1 || sizes[s] > r.pathway.links.n - drawn) {
      throw vorel_input_error("strata must be sizes that fit the pathway's nodes");
    }
    drawn += sizes[s];
    r.strata.push_back(sizes[s]);
  }
  // The drawn rows are the measured ones, the others keep the fill code.
  for (int v = 0; v < r.pathway.links.n; ++v) {
    // With 3 rows drawn out of 5 nodes, rows 0 to 2 must be measured and rows 3 and 4 must not.
    if ((r.rows[v] >= 0) != (v < drawn)) {
      throw vorel_input_error("the strata's rows must be the measured rows, from row 0");
    }
  }
  // The division drops a remainder, which the product below catches: 10 ranks for 4 drawn rows
  // give 2 permutations, and 2 * 4 is not 10. With nothing drawn the count is 0 and the request is
  // refused.
  const R_xlen_t permutations = drawn > 0 ? lengthOf(ranks) / drawn : 0;
  if (TYPEOF(ranks) != INTSXP || permutations < 1 || permutations > INT_MAX ||
      permutations * drawn != lengthOf(ranks)) {
    throw vorel_input_error("ranks must hold each drawn row's place in each permutation");
  }
  r.permutations = static_cast<int>(permutations);
  r.ranks = readableIntegers(ranks, "ranks");
  for (int b = 0, offset = 0; b < r.permutations; ++b) {
    for (std::size_t s = 0; s < r.strata.size(); ++s) {
      for (int k = 0; k < r.strata[s]; ++k) {
        // Places restart at 0 in each stratum: for sizes 3 and 2, one permutation may read 2, 0,
        // 1, 1, 0.
        const int at = r.ranks[static_cast<std::size_t>(b) * drawn + offset + k];
        if (at < 0 || at >= r.strata[s]) {
          throw vorel_input_error("ranks must be places within each stratum");
        }
      }
      offset += r.strata[s];
    }
    offset = 0;
  }
  int second = 0;
  for (int j = 0; j < r.samples; ++j) second += r.group[j] == 2;
  const std::int64_t assignments = assignmentsUpTo(r.samples, second, limit);
  // If every assignment of the labels fits the limit, all are enumerated and nperm is not used: 6
  // samples with 3 in the second group have 20, so a limit of 1000 gives a count of 20 whatever
  // nperm says.
  r.exact = assignments <= limit;
  r.count = r.exact ? static_cast<int>(assignments) : draws;
  return r;
}

// random may be null only when the request is exact. The request must outlive this object, since
// expectation_ keeps the address of its pathway. Members are initialised in the order the class
// declares them, so fill_ and differences_ have to be declared before sign_ and difference_, which
// use them.
CoherenceNull::CoherenceNull(const CoherenceRequest& r, RandomStream* random)
    : n_(r.pathway.links.n),
      samples_(r.samples),
      count_(r.count),
      tolerance_(r.tolerance),
      group_(r.group),
      fill_(fillCode(r.fillZero)),
      differences_(r.expr, r.rows, r.pathway.links.n),
      assignments_(r.group, r.samples, r.exact, random),
      expectation_(r.pathway, r.strata, r.ranks, r.permutations, r.enumerateArrangements,
                   r.fillZero),
      scorer_(r.pathway),
      sign_(static_cast<std::size_t>(r.pathway.links.n) * block, fill_),
      labels_(static_cast<std::size_t>(r.samples)),
      difference_(static_cast<std::size_t>(differences_.genes() + differencePadding)) {
  first_.reserve(static_cast<std::size_t>(samples_));
  second_.reserve(static_cast<std::size_t>(samples_));
  if (count_ > 4 * block) scorer_.renumber();
}

// Splits the samples by label and writes the signs of the group differences into one lane of
// sign_. Rows without a measured gene are not touched and keep the fill code. difference_ is
// overwritten by each call.
void CoherenceNull::codesFor(const int* label, int lane) {
  first_.clear();
  second_.clear();
  for (int j = 0; j < samples_; ++j) (label[j] == 2 ? second_ : first_).push_back(j);
  differences_.compute(first_.data(), static_cast<int>(first_.size()), second_.data(),
                       static_cast<int>(second_.size()), difference_.data());
  // Every measured gene counts, with its sign; 0 where the means are equal.
  const std::vector<int>& nodes = differences_.nodes();
  for (std::size_t g = 0; g < nodes.size(); ++g) {
    sign_[static_cast<std::size_t>(nodes[g]) * block + lane] = codeOr(difference_[g], fill_);
  }
}

// Reads the lane's codes back from sign_ to find its pattern, so it must run before codesFor()
// refills that lane. A score of 5 with mean 2 and sd 1.5 gives 2.
double CoherenceNull::standardised(double score, int lane, PatternExpectation::Spread* spread) {
  const PatternExpectation::Spread e = expectation_.of(sign_.data() + lane, block);
  if (spread != nullptr) *spread = e;
  // NaN (an sd of NA) fails the comparison too.
  if (!(e.sd > tolerance_)) return 0.0;
  // The negated test also lets a first sd replace a NaN. Only an sd above the tolerance gets this
  // far.
  if (!(e.sd >= smallestSd_)) smallestSd_ = e.sd;
  return (score - e.mean) / e.sd;
}

void CoherenceNull::observed(double* logFC, double* score, double* expected, double* sd,
                             double* standardisedScore) {
  // Every lane gets the true grouping, so the whole block is defined; only lane 0's total is used,
  // and difference_ holds the same values whichever lane came last.
  for (int lane = 0; lane < block; ++lane) codesFor(group_, lane);
  std::fill(logFC, logFC + n_, NA_REAL);
  const std::vector<int>& nodes = differences_.nodes();
  for (std::size_t g = 0; g < nodes.size(); ++g) logFC[nodes[g]] = difference_[g];
  double totals[block];
  scorer_.scoreBlock(sign_.data(), totals);
  *score = totals[0];
  PatternExpectation::Spread e{};
  *standardisedScore = standardised(totals[0], 0, &e);
  *expected = e.mean;
  *sd = e.sd;
}

// Takes the next assignments in sequence, so calls must follow one another with first advanced by
// the returned value; first only places the output. A short last block still returns block, which
// carries the caller's first to count_ or past it and ends its loop.
int CoherenceNull::run(int first, double* null, int* kept) {
  int lanes = 0;
  for (; lanes < block && first + lanes < count_; ++lanes) {
    // Kept labels are written straight into their column of the result; otherwise one buffer
    // serves all lanes, as codesFor() has used it before the next assignment.
    int* label = kept != nullptr ? kept + static_cast<std::size_t>(first + lanes) * samples_
                                 : labels_.data();
    assignments_.next(label);
    codesFor(label, lanes);
  }
  double totals[block];
  scorer_.scoreBlock(sign_.data(), totals);
  for (int lane = 0; lane < lanes; ++lane) {
    null[first + lane] = standardised(totals[lane], lane);
  }
  return block;
}

}  // namespace vorel

namespace {

// list(logFC, null, mean, sd, exact, permutations, score, expected,
// patterns, expectedSd, standardised, smallestSd).
SEXP coherenceList(int nodes, int draws, int samples, bool exact, bool keep) {
  // A name's position here is the index that the entry uses to fill the element, so the two must
  // change together. Numeric vectors are allocated without being cleared, and the entry writes
  // every one.
  const char* names[] = {"logFC",        "null",       "mean",     "sd",       "exact",
                         "permutations", "score",      "expected", "patterns", "expectedSd",
                         "standardised", "smallestSd", ""};
  SEXP list = PROTECT(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(list, 0, Rf_allocVector(REALSXP, nodes));
  SET_VECTOR_ELT(list, 1, Rf_allocMatrix(REALSXP, draws, 1));
  SET_VECTOR_ELT(list, 2, Rf_allocVector(REALSXP, 1));
  SET_VECTOR_ELT(list, 3, Rf_allocVector(REALSXP, 1));
  SET_VECTOR_ELT(list, 4, Rf_ScalarLogical(exact));
  // Without keep the element stays NULL.
  if (keep) SET_VECTOR_ELT(list, 5, Rf_allocMatrix(INTSXP, samples, draws));
  SET_VECTOR_ELT(list, 6, Rf_allocVector(REALSXP, 1));
  SET_VECTOR_ELT(list, 7, Rf_allocVector(REALSXP, 1));
  SET_VECTOR_ELT(list, 8, Rf_allocVector(INTSXP, 1));
  for (int k = 9; k < 12; ++k) SET_VECTOR_ELT(list, k, Rf_allocVector(REALSXP, 1));
  UNPROTECT(1);
  return list;
}

}  // namespace

// strata: the sizes of the strata whose measured rows come first (the
// layout of R/nullDraws.R); ranks: each drawn row's place in each of the
// fixed permutations; arrangementsUpTo: the most arrangements of a pattern
// that its expectation enumerates.
extern "C" SEXP _Vorel_coherenceNull(SEXP resolved, SEXP expr, SEXP rows, SEXP group, SEXP nperm,
                                     SEXP enumerateUpTo, SEXP fillZero, SEXP keep, SEXP strata,
                                     SEXP ranks, SEXP arrangementsUpTo, SEXP tolerance) {
  return vorel::guardedEntry([&] {
    const vorel::CoherenceRequest r =
        vorel::coherenceRequest(resolved, expr, rows, group, nperm, enumerateUpTo, fillZero, keep,
                                strata, ranks, arrangementsUpTo, tolerance);
    const vorel::Kept result(
        [&] { return coherenceList(r.pathway.links.n, r.count, r.samples, r.exact, r.keep); });
    SEXP out = result.get();
    double* null = REAL(VECTOR_ELT(out, 1));
    int* kept = r.keep ? INTEGER(VECTOR_ELT(out, 5)) : nullptr;
    // Enumeration draws nothing, and leaves R's generator as it was.
    std::optional<vorel::RandomStream> random;
    if (!r.exact) random.emplace(vorel::RandomStream::seededByR());
    // Declared after r and random, to which it holds pointers, so that it is destroyed before
    // them.
    vorel::CoherenceNull coherence(r, random ? &*random : nullptr);
    coherence.observed(REAL(VECTOR_ELT(out, 0)), REAL(VECTOR_ELT(out, 6)), REAL(VECTOR_ELT(out, 7)),
                       REAL(VECTOR_ELT(out, 9)), REAL(VECTOR_ELT(out, 10)));
    for (int first = 0, step = 0; first < r.count; ++step) {
      first += coherence.run(first, null, kept);
      if (step % 64 == 63) vorel::checkInterrupt();
    }
    // These are moments of the standardised scores, not of the raw ones.
    const vorel::Moments m = vorel::momentsOf(null, r.count);
    REAL(VECTOR_ELT(out, 2))[0] = m.mean;
    REAL(VECTOR_ELT(out, 3))[0] = m.sd;
    INTEGER(VECTOR_ELT(out, 8))[0] = coherence.patterns();
    // Read after the loop, because observed() and any run() can still lower it.
    REAL(VECTOR_ELT(out, 11))[0] = coherence.smallestSd();
    return out;
  });
}
