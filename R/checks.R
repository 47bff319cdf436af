# Generic checks of the caller's arguments: each stops with a
# "vorel_input_error" that names the argument and what it must be, and those
# that fill in a default return the argument as it is used. One helper per
# kind (checkChoice, checkFlag, checkCount, checkNumber, checkTable) serves
# every argument of that kind; each concept's own checks live with it.

# --- choices and numbers -----------------------------------------------------

# One of `choices`, by match.arg()'s convention: the whole default vector
# means its first, anything else must be one of them. The error is classed,
# which match.arg()'s own is not.
checkChoice <- function(x, choices, what) {
  if (identical(x, choices)) return(choices[[1]])
  if (is.character(x) && length(x) == 1 && x %in% choices) return(x)
  shown <- if (is.character(x) && length(x) == 1) {
    sprintf('"%s"', x)
  } else if (is.character(x) && length(x) > 1) {
    sprintf("%s (%s); give one", count(length(x), "value"), listSome(x))
  } else {
    class(x)[[1]]
  }
  inputError(sprintf("%s must be %s, not %s", what,
                     paste(sprintf('"%s"', choices), collapse = " or "), shown))
}

# TRUE or FALSE, one of them and not NA.
checkFlag <- function(x, what) {
  if (!(isTRUE(x) || isFALSE(x))) inputError(sprintf("%s must be TRUE or FALSE", what))
  invisible(x)
}

# Numbers, or logicals (NA columns come as logical); factors are not.
isNumberLike <- function(x) (is.numeric(x) || is.logical(x)) && !is.factor(x)

checkNumber <- function(x, what) {
  if (!isNumberLike(x)) inputError(sprintf("%s must be numeric, not %s", what, class(x)[[1]]))
  checkDim(x, what)
}

# A cut-off: one number from 0 to `upper`, not NA (lfcCutoff on |logFC|,
# padjCutoff on an adjusted p).
checkCutoff <- function(x, what, upper = Inf) {
  if (!(is.numeric(x) && !is.object(x) && length(x) == 1 && !is.na(x) && x >= 0 && x <= upper &&
        is.finite(x))) {
    shown <- if (is.numeric(x) && length(x) == 1) format(x) else if (length(x) != 1) {
      count(length(x), "value")
    } else class(x)[[1]]
    inputError(sprintf("%s must be one number from 0 to %s, not %s; 0 cuts nothing", what,
                       format(upper), shown))
  }
  as.double(x)
}

# Stops unless x's dim, if it has one, describes exactly the values it holds:
# an edited or damaged file can claim more cells than there are, which
# compiled code would read past the end. The rule is the compiled one
# (nativeDimFault()); the message shows the dim as R gives it.
checkDim <- function(x, what) {
  d <- attr(x, "dim", exact = TRUE)
  if (is.null(d)) return(invisible(x))
  fault <- nativeDimFault(d, length(x))
  if (identical(fault, "counts")) {
    inputError(sprintf("%s is a damaged matrix: its dim attribute (%s) is not non-negative whole counts; rebuild it from its values with matrix()",
                       what, paste(as.character(unlist(d)), collapse = " x ")))
  }
  if (identical(fault, "cells")) {
    inputError(sprintf("%s is a damaged matrix: its dim attribute says %s = %s values but it holds %s; rebuild it from its values with matrix()",
                       what, paste(d, collapse = " x "), format(prod(as.double(d)), scientific = FALSE),
                       format(length(x), scientific = FALSE)))
  }
  invisible(x)
}

# A whole number >= 1 that fits an R integer.
checkCount <- function(x, what) {
  if (!is.numeric(x) || length(x) != 1 || is.na(x) || x < 1 || x != trunc(x) ||
      x > .Machine$integer.max) {
    inputError(sprintf("%s must be one whole number of at least 1, not %s", what,
                       paste(format(x), collapse = ", ")))
  }
  as.integer(x)
}

# --- tables ------------------------------------------------------------------

# Stops unless `table` is a data frame with the columns `required`, of which
# `numeric` hold numbers.
checkTable <- function(table, what, required, numeric) {
  if (!is.data.frame(table)) {
    inputError(sprintf("%s must be a data frame, not %s", what, class(table)[[1]]))
  }
  missing <- setdiff(required, names(table))
  if (length(missing)) {
    inputError(sprintf("%s lacks the column%s %s", what, if (length(missing) > 1) "s" else "",
                       paste0('"', missing, '"', collapse = ", ")))
  }
  for (column in numeric) {
    checkNumber(table[[column]], paste0(what, "$", column))
  }
}

