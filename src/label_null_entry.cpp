// The entry of the sample-label null, on R's C API alone (Rcpp's headers would
// add most of an object's size). Its R caller (R/sampleNull.R) has checked
// the arguments; the checks here only make sure that no input can read out of
// range. Every R API call that can raise (allocation, R's generator state) is
// made before any C++ object with a destructor exists; while the draws run,
// R is only asked about interrupts, under R_UnwindProtect, and C++ failures
// and R's own conditions (an interrupt, the error of a time limit) reach the
// caller after everything has been released.
#include "r_api.h"

#include <R_ext/Random.h>
#include <R_ext/Utils.h>

#include <csetjmp>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>

#include "input_error.h"
#include "label_null.h"
#include "logfc_columns.h"
#include "moments.h"
#include "random.h"
#include "resolved.h"

namespace {

// The checked arguments and, once allocated, where the results go; trivially
// destructible, so that an R error may jump over it.
struct Request {
  vorel::ResolvedPathway pathway;
  vorel::ValueMatrix expr;
  const int* rows;
  const int* group;
  int samples, count;
  bool exact, keep, fillZero;
  std::optional<vorel::RandomStream> random;
  double* logFC;
  double* null;
  double* mean;
  double* sd;
  int* kept;
};

struct Message {
  char text[256];
  bool input = false;  // a refusal of the input, raised as "vorel_input_error"
};

int scalarInteger(SEXP x, const char* what) {
  if (TYPEOF(x) != INTSXP || Rf_xlength(x) != 1 || INTEGER_RO(x)[0] == NA_INTEGER) {
    throw vorel_input_error(std::string(what) + " must be one whole number");
  }
  return INTEGER_RO(x)[0];
}

bool scalarFlag(SEXP x, const char* what) {
  if (TYPEOF(x) != LGLSXP || Rf_xlength(x) != 1 || LOGICAL_RO(x)[0] == NA_LOGICAL) {
    throw vorel_input_error(std::string(what) + " must be TRUE or FALSE");
  }
  return LOGICAL_RO(x)[0] != 0;
}

// Group codes 1 and 2, one per sample, both groups present.
const int* checkedGroup(SEXP group, R_xlen_t samples) {
  if (TYPEOF(group) != INTSXP || Rf_xlength(group) != samples) {
    throw vorel_input_error("group must give each of expr's samples an integer code");
  }
  const int* g = INTEGER_RO(group);
  R_xlen_t second = 0;
  for (R_xlen_t j = 0; j < samples; ++j) {
    if (g[j] != 1 && g[j] != 2) throw vorel_input_error("group codes must be 1 or 2");
    second += g[j] == 2;
  }
  if (second == 0 || second == samples) {
    throw vorel_input_error("group must give both groups at least one sample");
  }
  return g;
}

void readRequest(SEXP resolved, SEXP expr, SEXP rows, SEXP group, SEXP nperm,
                 SEXP enumerateUpTo, SEXP fillZero, SEXP keep, Request& r) {
  const int draws = scalarInteger(nperm, "nperm");
  if (draws < 1) throw vorel_input_error("nperm must be at least 1");
  // Every assignment is scored once where there are no more than
  // enumerateUpTo (nperm for the test; 0 draws always, which times the draws).
  const int limit = scalarInteger(enumerateUpTo, "enumerateUpTo");
  r.keep = scalarFlag(keep, "keep");
  r.fillZero = scalarFlag(fillZero, "fillZero");
  r.pathway = vorel::resolvedFrom(resolved);
  r.expr = vorel::valueMatrixFrom(expr);
  if (r.expr.ncol < 2 || r.expr.ncol > INT_MAX || r.expr.nrow > INT_MAX) {
    throw vorel_input_error("expr must have at least 2 samples, and fewer than 2^31 rows and samples");
  }
  r.rows = vorel::checkedRows(rows, r.pathway.links.n, r.expr.nrow);
  r.group = checkedGroup(group, r.expr.ncol);
  r.samples = static_cast<int>(r.expr.ncol);
  int second = 0;
  for (int j = 0; j < r.samples; ++j) second += r.group[j] == 2;
  const std::int64_t assignments = vorel::assignmentsUpTo(r.samples, second, limit);
  r.exact = assignments <= limit;
  r.count = r.exact ? static_cast<int>(assignments) : draws;
}

bool failed(const std::exception& e, Message& message) {
  std::snprintf(message.text, sizeof message.text, "%s", e.what());
  message.input = dynamic_cast<const vorel_input_error*>(&e) != nullptr;
  return true;
}

[[noreturn]] void raise(const Message& message) {
  if (message.input) raiseInputError(message.text);
  Rf_error("%s", message.text);
}

SEXP allocateOutputs(Request& r) {
  const char* names[] = {"logFC", "null", "mean", "sd", "exact", "permutations", ""};
  SEXP list = PROTECT(Rf_mkNamed(VECSXP, names));
  SET_VECTOR_ELT(list, 0, Rf_allocVector(REALSXP, r.pathway.links.n));
  SET_VECTOR_ELT(list, 1, Rf_allocMatrix(REALSXP, r.count, 1));
  SET_VECTOR_ELT(list, 2, Rf_allocVector(REALSXP, 1));
  SET_VECTOR_ELT(list, 3, Rf_allocVector(REALSXP, 1));
  SET_VECTOR_ELT(list, 4, Rf_ScalarLogical(r.exact));
  if (r.keep) SET_VECTOR_ELT(list, 5, Rf_allocMatrix(INTSXP, r.samples, r.count));
  r.logFC = REAL(VECTOR_ELT(list, 0));
  r.null = REAL(VECTOR_ELT(list, 1));
  r.mean = REAL(VECTOR_ELT(list, 2));
  r.sd = REAL(VECTOR_ELT(list, 3));
  r.kept = r.keep ? INTEGER(VECTOR_ELT(list, 5)) : nullptr;
  UNPROTECT(1);
  return list;
}

// R_CheckUserInterrupt() under R_UnwindProtect: a jump out of it comes back
// to this frame by longjmp, over R's frames only, and false says so; the
// entry resumes the jump through `token` once everything is released.
bool checkInterrupt(SEXP token) {
  std::jmp_buf back;
  if (setjmp(back)) return false;
  R_UnwindProtect(
      [](void*) -> SEXP {
        R_CheckUserInterrupt();
        return R_NilValue;
      },
      nullptr,
      [](void* data, Rboolean jump) {
        if (jump) std::longjmp(*static_cast<std::jmp_buf*>(data), 1);
      },
      &back, token);
  return true;
}

enum class Outcome { done, failed, jumped };

// The C++ part: every object with a destructor lives here, and nothing here
// can make R jump.
Outcome runNull(Request& r, Message& message, SEXP token) noexcept {
  try {
    vorel::LabelNull null(r.pathway, r.expr, r.rows, r.group, r.fillZero, r.count, r.exact,
                          r.random ? &*r.random : nullptr);
    null.observed(r.logFC);
    for (int first = 0, step = 0; first < r.count; ++step) {
      first += null.run(first, r.null, r.kept);
      if (step % 128 == 127 && !checkInterrupt(token)) return Outcome::jumped;
    }
    const vorel::Moments m = vorel::momentsOf(r.null, r.count);
    *r.mean = m.mean;
    *r.sd = m.sd;
    return Outcome::done;
  } catch (const std::exception& e) {
    failed(e, message);
    return Outcome::failed;
  }
}

}  // namespace

extern "C" SEXP _Vorel_sampleLabelNull(SEXP resolved, SEXP expr, SEXP rows, SEXP group,
                                       SEXP nperm, SEXP enumerateUpTo, SEXP fillZero,
                                       SEXP keep) {
  Request request{};
  Message message{};
  bool refused = false;
  try {
    readRequest(resolved, expr, rows, group, nperm, enumerateUpTo, fillZero, keep, request);
  } catch (const std::exception& e) {
    refused = failed(e, message);
  }
  if (refused) raise(message);
  SEXP result = PROTECT(allocateOutputs(request));
  SEXP token = PROTECT(R_MakeUnwindCont());
  // Enumeration draws nothing, and leaves R's generator as it was.
  if (!request.exact) {
    GetRNGstate();
    request.random.emplace(vorel::RandomStream::fromR());
    PutRNGstate();
  }
  const Outcome outcome = runNull(request, message, token);
  if (outcome == Outcome::jumped) R_ContinueUnwind(token);
  UNPROTECT(2);
  if (outcome == Outcome::failed) raise(message);
  return result;
}
