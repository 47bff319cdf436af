// The data pointer of an ALTREP vector whose class may refuse to give one (a
// memory-mapped vector without one, say), asked of R under a handler of R's
// errors. Shared by the scoring routine, which makes a refused call again
// once it has let go of everything, and by the layer's entries, which refuse
// the field by name.
#ifndef VOREL_DATA_PROBE_H
#define VOREL_DATA_PROBE_H

#include "r_api.h"

namespace vorel {

struct DataProbe {
  SEXP x;
  const void* (*take)(SEXP);  // the accessor R would be asked through
  const void* data = nullptr;
  bool refused = false;
  char why[240] = "";  // R's message when it refuses
};

// R_tryCatchError's exiting handler is the innermost one, so the refusal
// reaches no handler of the caller's and prints nothing. Calls the R API:
// run it under unwind protection, through which an interrupt passes as any
// other jump does.
SEXP probeDataPointer(void* probe);

}  // namespace vorel

#endif
