#include "routine_api_refusal.h"
#include "data_probe.h"

namespace vorel {

namespace {

// ALTREP classes of R itself whose data pointer can fail only for want of
// memory: a compact sequence computes its elements. Their classes are taken
// from samples made once. Any other class (a deferred string too, whose
// source the API does not show) is asked under a handler.
struct KnownClasses {
  SEXP intSequence = nullptr;
  SEXP realSequence = nullptr;
};

SEXP classOf(SEXP sample) { return ALTREP(sample) ? ALTREP_CLASS(sample) : nullptr; }

SEXP findClasses(void* data) {
  KnownClasses& known = *static_cast<KnownClasses*>(data);
  SEXP from = PROTECT(Rf_ScalarInteger(1));
  SEXP to = PROTECT(Rf_ScalarInteger(2));
  SEXP range = PROTECT(Rf_lang3(Rf_install(":"), from, to));
  SEXP intSequence = PROTECT(Rf_eval(range, R_BaseEnv));
  SEXP realSequence = PROTECT(Rf_coerceVector(intSequence, REALSXP));
  // Class objects stay registered, and so reachable, for the whole session.
  known.intSequence = classOf(intSequence);
  known.realSequence = classOf(realSequence);
  UNPROTECT(5);
  return R_NilValue;
}

const KnownClasses& knownClasses() {
  static KnownClasses known;
  static bool found = false;
  if (!found) {
    Rcpp::unwindProtect(findClasses, &known);
    found = true;
  }
  return known;
}

bool isSequence(SEXP x, const KnownClasses& known) {
  const SEXP c = ALTREP_CLASS(x);
  return c == known.intSequence || c == known.realSequence;
}

// The accessor R is asked through for each call.
const void* (*accessorOf(ApiCall call))(SEXP) {
  switch (call) {
    case ApiCall::stringPointer:
      return [](SEXP x) -> const void* { return STRING_PTR_RO(x); };
    case ApiCall::realPointer:
      return [](SEXP x) -> const void* { return REAL_RO(x); };
    default:
      // What Rcpp's numeric handles take of a double vector.
      return [](SEXP x) -> const void* { return REAL(x); };
  }
}

}  // namespace

const void* makeDataPointer(SEXP x, ApiCall call) {
  DataProbe probe{x, accessorOf(call)};
  if (ALTREP(x) && isSequence(x, knownClasses())) return probe.take(x);
  // Any other class may refuse.
  Rcpp::unwindProtect(probeDataPointer, &probe);
  if (probe.refused) refuse(call, x);
  return probe.data;
}

void refuse(ApiCall call, SEXP object, R_xlen_t index) {
  throw ApiRefusal{call, Rcpp::RObject(object), index, 0};
}

PendingRefusal keepRefusal(const ApiRefusal& refusal) {
  PendingRefusal pending{refusal.call, refusal.object, refusal.first, refusal.second};
  PROTECT(pending.object);
  return pending;
}

void raiseRefusal(const PendingRefusal& refusal) {
  const SEXP x = refusal.object;
  switch (refusal.call) {
    case ApiCall::setNames: {
      // Placeholders of the two lengths: R's setter checks lengths before it
      // reads or writes anything, so its message (translated as R translates
      // it) and the call it reports are those of the original assignment.
      SEXP target = PROTECT(Rf_allocVector(RAWSXP, refusal.second));
      SEXP names = PROTECT(Rf_allocVector(STRSXP, refusal.first));
      Rf_setAttrib(target, R_NamesSymbol, names);
      UNPROTECT(2);
      break;
    }
    case ApiCall::stringPointer:
      STRING_PTR_RO(x);
      break;
    case ApiCall::realPointer:
      REAL_RO(x);
      break;
    case ApiCall::dataPointer:
      REAL(x);
      break;
    case ApiCall::vectorElement:
      VECTOR_ELT(x, refusal.first);
      break;
    case ApiCall::none:
      break;
  }
  UNPROTECT(1);
  // Only an object that changed its mind gets here.
  Rf_error("an R API call refused an argument of this call and then accepted it");
}

}  // namespace vorel
