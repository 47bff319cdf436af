# A table of refused calls: each case is list(quote(call), message), and each
# call must stop with a "vorel_input_error" of exactly that message, raised
# under the call of `caller` (the package function the user called), so that
# the message points at the user's code. The calls are evaluated where the
# table was written. `quiet` muffles the warnings some calls draw on the way;
# `wholeCall` asks for the error's call to be the case's call itself. A
# failure names the case (by its name in the table, else by its call).
expectRefusals <- function(cases, caller, quiet = FALSE, wholeCall = FALSE, env = parent.frame()) {
  labels <- names(cases)
  for (i in seq_along(cases)) {
    call <- cases[[i]][[1]]
    shown <- if (!is.null(labels) && nzchar(labels[[i]])) labels[[i]] else
      paste(deparse(call), collapse = " ")
    err <- tryCatch(if (quiet) suppressWarnings(eval(call, env)) else eval(call, env),
                    error = identity)
    expect_true(inherits(err, "error"), info = shown)
    if (!inherits(err, "error")) next
    expect_identical(class(err)[[1]], "vorel_input_error", info = shown)
    expect_identical(conditionMessage(err), cases[[i]][[2]], info = shown)
    expect_identical(conditionCall(err)[[1]], as.name(caller), info = shown)
    if (wholeCall) expect_identical(conditionCall(err), call, info = shown)
  }
}
