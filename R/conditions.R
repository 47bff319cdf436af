# Errors and warnings about the caller's input. Both carry the call of the
# package function that the caller called (the outermost of the package's own
# frames at the top of the stack), so the message points at the user's code.

# `subclass` goes before the package's class, so that callers can handle one
# kind of condition by its own class.
inputError <- function(message, subclass = NULL) {
  call <- userCall()
  stop(structure(class = c(subclass, "vorel_input_error", "error", "condition"),
                 list(message = message, call = call)))
}

inputWarning <- function(message, subclass = NULL) {
  call <- userCall()
  warning(structure(class = c(subclass, "vorel_input_warning", "warning", "condition"),
                    list(message = message, call = call)))
}

userCall <- function() {
  ns <- environment(userCall)
  inPackage <- function(i) {
    env <- environment(sys.function(i))
    !is.null(env) && identical(topenv(env), ns)
  }
  frame <- sys.nframe() - 1L
  first <- NA_integer_
  while (frame > 0L && inPackage(frame)) {
    first <- frame
    frame <- frame - 1L
  }
  if (is.na(first)) NULL else sys.call(first)
}

# `x` quoted and listed, the first `max` of them, with a count of the rest:
# '"A", "B", "C" and 4 more'.
listSome <- function(x, max = 5L, quote = TRUE) {
  shown <- utils::head(x, max)
  if (quote) shown <- paste0('"', shown, '"')
  more <- if (length(x) > max) sprintf(" and %d more", length(x) - max) else ""
  paste0(paste(shown, collapse = ", "), more)
}

# "1 identifier" / "3 identifiers".
count <- function(n, singular, plural = paste0(singular, "s")) {
  sprintf("%d %s", n, if (n == 1) singular else plural)
}

# "row 4" / "rows 4, 9, 12 and 3 more".
rowList <- function(rows) {
  paste(if (length(rows) == 1) "row" else "rows", listSome(rows, quote = FALSE))
}

# One of `choices`, or a classed error naming them: match.arg()'s own error
# has no class to handle.
checkChoice <- function(x, choices, what) {
  if (identical(x, choices)) return(choices[[1]])
  if (is.character(x) && length(x) == 1 && x %in% choices) return(x)
  shown <- if (is.character(x) && length(x) == 1) sprintf('"%s"', x) else class(x)[[1]]
  inputError(sprintf("%s must be %s, not %s", what,
                     paste(sprintf('"%s"', choices), collapse = " or "), shown))
}

# Numbers, or logicals (NA columns come as logical); factors are not.
isNumberLike <- function(x) (is.numeric(x) || is.logical(x)) && !is.factor(x)

checkNumber <- function(x, what) {
  if (!isNumberLike(x)) inputError(sprintf("%s must be numeric, not %s", what, class(x)[[1]]))
  checkDim(x, what)
}

# Stops unless x's dim, if it has one, describes exactly the values it holds:
# an edited or damaged file can claim more cells than there are, which
# compiled code would read past the end.
checkDim <- function(x, what) {
  d <- attr(x, "dim", exact = TRUE)
  if (is.null(d)) return(invisible(x))
  counts <- is.integer(d) && length(d) >= 1 && !anyNA(d) && all(d >= 0)
  if (!counts) {
    inputError(sprintf("%s is a damaged matrix: its dim attribute (%s) is not non-negative whole counts; rebuild it from its values with matrix()",
                       what, paste(as.character(unlist(d)), collapse = " x ")))
  }
  cells <- prod(as.double(d))
  if (cells != length(x)) {
    inputError(sprintf("%s is a damaged matrix: its dim attribute says %s = %s values but it holds %s; rebuild it from its values with matrix()",
                       what, paste(d, collapse = " x "), format(cells, scientific = FALSE),
                       format(length(x), scientific = FALSE)))
  }
  invisible(x)
}

# A suggested package that a function needs and that is not installed. The
# error has its own class: it is about the set-up, not the caller's input.
needPackage <- function(pkg, what) {
  if (requireNamespace(pkg, quietly = TRUE)) return(invisible(TRUE))
  call <- userCall()
  # Annotation packages come from Bioconductor, not from R's own repositories.
  bioc <- pkg == "AnnotationDbi" || grepl("^org\\.", pkg)
  how <- if (bioc) {
    sprintf('Debian\'s r-bioc-%s, or BiocManager::install("%s")', tolower(pkg), pkg)
  } else {
    sprintf('install.packages("%s")', pkg)
  }
  stop(structure(class = c("vorel_missing_package", "error", "condition"), list(
    message = sprintf('%s needs the package "%s"; install it with %s', what, pkg, how),
    call = call)))
}
