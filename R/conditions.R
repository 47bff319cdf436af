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
