/*
 * Gives each node's type its code in one pass, searching linearly through the few distinct
 * CHARSXPs met so far. An empty result leaves the vector to the caller, and is also what zero
 * nodes give.
 */
#include "type_codes.h"

#include <climits>
#include <cstring>

#include "boundary.h"
#include "readable.h"
#include "string_cache.h"

namespace vorel {

namespace {

// More distinct types than this are looked up by R's hashing instead.
constexpr std::size_t fewTypes = 32;

bool isMiRNA(SEXP c) { return LENGTH(c) == 5 && std::memcmp(CHAR(c), "miRNA", 5) == 0; }

}  // namespace

std::vector<int> typeCodes(SEXP types) {
  const R_xlen_t n = lengthOf(types);
  if (n > INT_MAX) return {};
  // An ALTREP vector may have no data pointer ready; null then leads to the empty result.
  const SEXP* type = ALTREP(types)
                         ? static_cast<const SEXP*>(rCall([&] { return DATAPTR_OR_NULL(types); }))
                         : STRING_PTR_RO(types);
  if (type == nullptr) return {};
  std::vector<SEXP> seen;  // the types met so far, each with its code
  std::vector<int> codeOf;
  int next = 2;
  std::vector<int> out(static_cast<std::size_t>(n));
  SEXP last = nullptr;
  int lastCode = 0;
  for (R_xlen_t i = 0; i < n; ++i) {
    const SEXP c = type[i];
    if (c != last) {
      std::size_t k = 0;
      while (k < seen.size() && seen[k] != c) ++k;
      if (k == seen.size()) {
        // Tested only for a new type, so 32 distinct types pass and a 33rd gives up.
        if (c == NA_STRING || !isAscii(c) || seen.size() == fewTypes) return {};
        seen.push_back(c);
        // "gene", "miRNA", "protein" get 2, 1, 3: miRNA uses up no number.
        codeOf.push_back(isMiRNA(c) ? 1 : next++);
      }
      last = c;
      lastCode = codeOf[k];
    }
    out[static_cast<std::size_t>(i)] = lastCode;
  }
  return out;
}

}  // namespace vorel
