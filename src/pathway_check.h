// The check of a whole pathway object (R/checkPathway.R calls it through
// _Vorel_checkPathway): every part the package reads is of the type and
// length it was built with, $resolved is in range, and the parts that decide
// the score or show the structure (the members of group nodes among them)
// still hash to the stamp the object was built with (vorelPathway() stamps
// it through _Vorel_stampPathway). Each part's hash in the stamp covers the
// parts it was made from too, so that parts of two pathways put together
// are refused like an edit. An object edited by hand is refused by the part
// that was edited, before R or the compiled code reads it.
#ifndef VOREL_PATHWAY_CHECK_H
#define VOREL_PATHWAY_CHECK_H

#include "r_api.h"

#include <string>
#include <vector>

namespace vorel {

// The stamped parts, in the order of the stamp's hashes. The last, the
// members of group nodes, is hashed only for a pathway that has some, so
// that every other pathway keeps the stamp it had before groups existed.
constexpr int stampedPartCount = 6;
constexpr int ungroupedPartCount = 5;
extern const char* const stampedParts[stampedPartCount];

// One hash per stamped part: ungroupedPartCount of them, or stampedPartCount
// for a pathway with group members.
using Stamp = std::vector<std::string>;

// The stamp of a pathway whose parts have the types and lengths the check
// asks for; throws damaged_part naming what is wrong otherwise.
Stamp stampOf(SEXP pathway);

// What the check finds: nothing (ok), a damaged part, an edited part, no
// stamp at all, or a stamp made by an earlier version, which did not bind
// the parts to each other.
struct PathwayCheck {
  enum Outcome { ok, damaged, edited, unstamped, outdated } outcome = ok;
  std::string detail;  // the damage, or the edited part's name
};

PathwayCheck checkPathway(SEXP pathway);

}  // namespace vorel

#endif
