// R API calls that would raise R's own error on an object of the caller's:
// names longer than the vector they go on, a character or list accessor on an
// object of another type, the data pointer of a vector that has none. Raised
// from deep inside the call, that error would skip every destructor: the call's
// handles would stay preserved for the rest of the session and the
// random-number scope would stay open. The core checks first and throws an
// ApiRefusal instead; the entry lets the call unwind and then makes the same
// API call on the same object, so that R raises its own error, with its own
// message and the call it reports there.
#ifndef VOREL_API_REFUSAL_H
#define VOREL_API_REFUSAL_H

#include <Rcpp.h>

namespace vorel {

// The API call that R would refuse.
enum class ApiCall {
  none,
  setNames,       // Rf_setAttrib(names) with names longer than the vector
  stringPointer,  // STRING_PTR_RO
  realPointer,    // REAL_RO
  dataPointer,    // REAL, the data pointer Rcpp's numeric handles take
  vectorElement,  // VECTOR_ELT
};

// Thrown where the core finds the refusal. The handle keeps the object alive
// while the call unwinds, whatever else lets go of it.
struct ApiRefusal {
  ApiCall call;
  Rcpp::RObject object;
  R_xlen_t first = 0;   // names length, or element index
  R_xlen_t second = 0;  // vector length
};

// What the entry keeps of a refusal until it makes the call. It has a trivial
// destructor, as everything alive in the entry's frame must when R's error
// jumps out of it; the object is on R's protection stack meanwhile.
struct PendingRefusal {
  ApiCall call = ApiCall::none;
  SEXP object = R_NilValue;
  R_xlen_t first = 0;
  R_xlen_t second = 0;

  bool raised() const { return call != ApiCall::none; }
};

// Protects the refused object; to be balanced by raiseRefusal.
PendingRefusal keepRefusal(const ApiRefusal& refusal);

// Makes the refused call, so that R raises its error; does not return.
[[noreturn]] void raiseRefusal(const PendingRefusal& refusal);

[[noreturn]] void refuse(ApiCall call, SEXP object, R_xlen_t index = 0);

// Names of length namesLength are about to go on a vector of length vectorLength.
inline void checkNamesFit(R_xlen_t namesLength, R_xlen_t vectorLength) {
  if (namesLength > vectorLength) {
    throw ApiRefusal{ApiCall::setNames, Rcpp::RObject(), namesLength, vectorLength};
  }
}

// The data pointer of an ALTREP vector that has none at hand, as `call`
// takes it; throws the refusal of `call` where R would refuse it.
const void* makeDataPointer(SEXP x, ApiCall call);

// The data pointer of a vector of the type that `call` takes. An ordinary
// vector always has one at hand, and so has many an ALTREP vector.
inline const void* dataPointer(SEXP x, ApiCall call) {
  const void* p = DATAPTR_OR_NULL(x);
  return p != nullptr ? p : makeDataPointer(x, call);
}

// STRING_PTR_RO(x), or the refusal R would give.
inline const SEXP* stringPointer(SEXP x) {
  if (TYPEOF(x) != STRSXP) refuse(ApiCall::stringPointer, x);
  return static_cast<const SEXP*>(dataPointer(x, ApiCall::stringPointer));
}

// REAL_RO(x) of a double vector, or the refusal R would give.
inline const double* realPointer(SEXP x) {
  return static_cast<const double*>(dataPointer(x, ApiCall::realPointer));
}

// x, a double vector, once its data pointer is known to be there for Rcpp's
// numeric handles, which take it as they are made.
inline SEXP withDataPointer(SEXP x) {
  dataPointer(x, ApiCall::dataPointer);
  return x;
}

// Whether VECTOR_ELT takes x: R's accessor takes lists and the types stored
// like them.
inline bool hasListElements(SEXP x) {
  const int type = TYPEOF(x);
  return type == VECSXP || type == EXPRSXP || type == WEAKREFSXP;
}

// VECTOR_ELT(x, i), or the refusal R would give.
inline SEXP vectorElement(SEXP x, R_xlen_t i) {
  if (!hasListElements(x)) refuse(ApiCall::vectorElement, x, i);
  return VECTOR_ELT(x, i);
}

}  // namespace vorel

#endif
