// Where the analysis layer's entries cross into R. R reports a failure (an
// error, an interrupt, the error of setTimeLimit()) by a longjmp, which would
// skip every C++ destructor between the R call and the entry. So each R API
// call that can raise runs in rCall(), under R_UnwindProtect: the jump leaves
// the C++ frames as an RJump exception, every destructor runs, and the entry,
// made by guardedEntry(), resumes the jump with R_ContinueUnwind once nothing
// of C++ is alive, so that the caller gets R's own condition. A C++ exception
// reaching the entry becomes an R condition: c("vorel_input_error", "error",
// "condition") for an input error, as the R side raises its own; any other
// classed by its type, c(type, "C++Error", "error", "condition").
//
// The body given to rCall() calls the R API and nothing that throws, and
// holds no object with a destructor: a jump leaves it by longjmp.
#ifndef VOREL_BOUNDARY_H
#define VOREL_BOUNDARY_H

#include "r_api.h"

#include <csetjmp>
#include <exception>
#include <type_traits>

namespace vorel {

// R's jump, carried through the C++ frames to the entry.
struct RJump {};

// The continuation token of every rCall(): made once,
// kept for the session. A jump fills it and the entry resumes it before any
// other R call can reuse it.
SEXP unwindToken();

namespace detail {

// The R condition of an exception that reached an entry, what() its message.
// Built under rCall().
SEXP conditionOf(const std::exception& e);
SEXP conditionOfUnknown();

// stop(condition) in R's base namespace; does not return.
[[noreturn]] void raiseCondition(SEXP condition);

}  // namespace detail

// f() under R_UnwindProtect: its value, or RJump thrown once R has jumped.
// R_UnwindProtect's cleanup runs in R's C frames, which no exception may
// cross, so it jumps back here first and the exception starts from this
// frame. f's value must be trivially destructible (a SEXP, a pointer, a
// number).
template <typename F>
auto rCall(F f) -> decltype(f()) {
  using Value = decltype(f());
  if constexpr (std::is_void_v<Value>) {
    rCall([&] {
      f();
      return true;
    });
  } else {
    static_assert(std::is_trivially_destructible_v<Value>, "rCall() returns plain values");
    struct Call {
      F* f;
      Value value;
    } call{&f, Value{}};
    std::jmp_buf back;
    if (setjmp(back)) throw RJump{};
    R_UnwindProtect(
        [](void* data) -> SEXP {
          Call& c = *static_cast<Call*>(data);
          c.value = (*c.f)();
          return R_NilValue;
        },
        &call,
        [](void* data, Rboolean jump) {
          if (jump) std::longjmp(*static_cast<std::jmp_buf*>(data), 1);
        },
        &back, unwindToken());
    return call.value;
  }
}

// R's interrupt check, for long compiled loops: an interrupt, or the error of
// a time limit that setTimeLimit() set, reaches the caller as R raised it.
inline void checkInterrupt() {
  rCall([] { R_CheckUserInterrupt(); });
}

// An R object kept from the collector while C++ holds it (R's precious list:
// release in any order, and a C++ exception cannot unbalance R's protection
// stack). make() runs under rCall() and returns a new, unprotected object.
class Kept {
 public:
  template <typename F>
  explicit Kept(F make)
      : x_(rCall([&] {
          SEXP x = PROTECT(make());
          R_PreserveObject(x);
          UNPROTECT(1);
          return x;
        })) {}
  ~Kept() { R_ReleaseObject(x_); }
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;

  SEXP get() const { return x_; }

 private:
  SEXP x_;
};

// The .Call entry around body(), which returns the result: R's jumps are
// resumed and C++ exceptions raised as R conditions, each once every C++
// object of body() is gone. Nothing in this frame has a destructor when R
// jumps out of it. The result may be an object that body() kept: nothing
// allocates between its release and the return to R.
template <typename F>
SEXP guardedEntry(F body) noexcept {
  // Made before anything of C++ exists: its allocation may raise.
  SEXP token = unwindToken();
  SEXP condition = R_NilValue;
  bool jumped = false;
  try {
    try {
      return body();
    } catch (const RJump&) {
      throw;
    } catch (const std::exception& e) {
      condition = rCall([&] { return detail::conditionOf(e); });
    } catch (...) {
      condition = rCall([] { return detail::conditionOfUnknown(); });
    }
  } catch (const RJump&) {
    jumped = true;
  }
  if (jumped) R_ContinueUnwind(token);
  detail::raiseCondition(condition);
}

}  // namespace vorel

#endif
