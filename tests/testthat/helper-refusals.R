# A table of refused calls: each case is list(quote(call), message), and each
# call must stop with a "vorel_input_error" of exactly that message, raised
# under the call of `caller` (the package function the user called), so that
# the message points at the user's code. The calls are evaluated where the
# table was written; `quiet` muffles the warnings some of them draw on the
# way. A failure names the call at fault.
expectRefusals <- function(cases, caller, quiet = FALSE, env = parent.frame()) {
  for (case in cases) {
    call <- case[[1]]
    shown <- paste(deparse(call), collapse = " ")
    err <- tryCatch(if (quiet) suppressWarnings(eval(call, env)) else eval(call, env),
                    error = identity)
    expect_true(inherits(err, "error"), info = shown)
    if (!inherits(err, "error")) next
    expect_identical(class(err)[[1]], "vorel_input_error", info = shown)
    expect_identical(conditionMessage(err), case[[2]], info = shown)
    expect_identical(conditionCall(err)[[1]], as.name(caller), info = shown)
  }
}
