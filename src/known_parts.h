// The content hashes of a pathway's stamped vectors as its last check found
// them, so that checking an unchanged pathway again costs a comparison per
// vector instead of a pass over its nodes and edges.
//
// The pathway carries an external pointer of its own (attribute
// "vorel_parts", made by vorelPathway()); the memo is keyed by that object
// through a weak reference, which holds the vectors checked and their hashes
// for as long as some copy of the pathway lives, and lets all of them go when
// the last one is freed: nothing is kept alive beyond the pathway itself.
//
// A remembered vector cannot change: it is marked not mutable, so every edit
// made in R (`p$nodes$weights[1] <- 0`, `p$resolved$linkTo[] <- 0L`) copies it
// first, and the copy, another object, is hashed afresh; while the memo
// holds a vector, R cannot reuse its address for another. Code that writes
// into a vector behind R's copy rule is outside what this can see. The
// pointer is not saved with the object (it reads back as a new one), so a
// pathway read from a file is hashed in full by its first check.
#ifndef VOREL_KNOWN_PARTS_H
#define VOREL_KNOWN_PARTS_H

#include "r_api.h"

#include <cstdint>
#include <vector>

namespace vorel {

struct KnownPart {
  SEXP vector;
  std::uint64_t hash;
  bool anyNA;
};

// The pathway's own external pointer, or nullptr when it has none.
SEXP partsKey(SEXP pathway);

// The parts remembered under `key`, in the order the check visits them;
// nullptr when none are. Valid until the next rememberParts().
const std::vector<KnownPart>* knownParts(SEXP key);

// `parts` remembered under `key` (each vector marked not mutable),
// replacing what was. Allocates; R may raise.
void rememberParts(SEXP key, const std::vector<KnownPart>& parts);

}  // namespace vorel

#endif
