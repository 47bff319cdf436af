#include "exact.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "input_error.h"
#include "sign_code.h"

namespace vorel {

namespace {

// Codes -1, 0, 1 and 2 (missing) as 0 .. 3.
int slot(signed char code) { return code + 1; }

}  // namespace

ExactNull::ExactNull(const ResolvedPathway& p, std::vector<std::vector<signed char>> strata,
                     bool fillZero)
    : n_(p.links.n),
      drawn_(0),
      current_(std::move(strata)),
      scorer_(p),
      sign_(static_cast<std::size_t>(p.links.n) * block, fillCode(fillZero)) {
  for (std::vector<signed char>& codes : current_) {
    // Each code's positions in the stratum's own order, for kept arrangements.
    std::vector<int> start(5, 0), byCode(codes.size());
    for (signed char c : codes) ++start[slot(c) + 1];
    for (int k = 1; k < 5; ++k) start[k] += start[k - 1];
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      byCode[static_cast<std::size_t>(fill[slot(codes[i])]++)] = static_cast<int>(i);
    }
    positionsByCode_.push_back(std::move(byCode));
    codeStart_.push_back(std::move(start));
    // The enumeration starts from the smallest arrangement.
    std::sort(codes.begin(), codes.end());
    drawn_ += static_cast<int>(codes.size());
  }
  if (drawn_ > n_) throw vorel_input_error("strata hold more values than the pathway has nodes");
}

// The next arrangement, the first stratum turning fastest; false after the
// last (every stratum then back at its first).
bool ExactNull::advance() {
  for (std::vector<signed char>& codes : current_) {
    if (std::next_permutation(codes.begin(), codes.end())) return true;
  }
  return false;
}

void ExactNull::keepArrangement(int* into) {
  int row = 0;
  for (std::size_t s = 0; s < current_.size(); ++s) {
    int seen[4] = {0, 0, 0, 0};
    for (signed char c : current_[s]) {
      const int k = slot(c);
      into[row++] = positionsByCode_[s][static_cast<std::size_t>(codeStart_[s][k] + seen[k]++)] + 1;
    }
  }
}

int ExactNull::run(int first, int total, int blocks, double* null, int* kept) {
  int scored = 0;
  double totals[block];
  for (int b = 0; b < blocks && !done_; ++b) {
    int lanes = 0;
    while (lanes < block && !done_) {
      if (first + scored + lanes >= total) {
        throw vorel_input_error("total is not the number of distinct arrangements");
      }
      int row = 0;
      for (const std::vector<signed char>& codes : current_) {
        for (signed char c : codes) sign_[static_cast<std::size_t>(row++) * block + lanes] = c;
      }
      if (kept != nullptr) {
        keepArrangement(kept + static_cast<std::size_t>(first + scored + lanes) * drawn_);
      }
      ++lanes;
      done_ = !advance();
    }
    // Unused lanes of the last block score whatever they hold, unstored.
    scorer_.scoreBlock(sign_.data(), totals);
    for (int k = 0; k < lanes; ++k) null[first + scored + k] = totals[k];
    scored += lanes;
  }
  return scored;
}

}  // namespace vorel
