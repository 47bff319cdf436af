# Stops unless `x` is a pathway object as vorelPathway() built it: the one
# check of an object, run by every function that takes a pathway. The
# compiled check reads every part the package reads, refuses a part of the
# wrong type or length, and compares the parts that decide the score or show
# the structure with the stamp the object was built with, so that an object
# edited by hand, or read from a damaged file, is refused by the part that is
# wrong before anything reads it. Linear in the nodes and edges the first
# time; an unchanged object checked again costs a comparison per part (the
# compiled check remembers the hashes of the very vectors it checked).
checkPathway <- function(x, what = "pathway") {
  if (!inherits(x, "vorel_pathway")) {
    inputError(sprintf("%s must be a vorel_pathway (see vorelPathway()), not %s",
                       what, class(x)[[1]]))
  }
  if (isTRUE(attr(x, "vorel_checked", exact = TRUE))) return(invisible(x))
  found <- if (!is.list(x)) {
    c(damaged = sprintf("storage is %s, not a list", typeof(x)))
  } else {
    nativeCheckPathway(x)
  }
  if (!is.null(found)) inputError(pathwayRefusal(what, names(found), found[[1]]))
  invisible(x)
}

# A collection's main process checks each pathway once and marks the copy it
# sends to a worker, which then trusts it (the caller's object is untouched).
# A pathway that fails goes unmarked, and its task reports the refusal.
checkedCopy <- function(x) {
  tryCatch({
    checkPathway(x)
    attr(x, "vorel_checked") <- TRUE
    x
  }, vorel_input_error = function(e) x)
}

pathwayRefusal <- function(what, kind, detail) {
  switch(kind,
    damaged = sprintf("%s is a damaged vorel_pathway (its %s); rebuild it with vorelPathway()",
                      what, detail),
    edited = sprintf("%s's $%s %s edited after it was built (its stamp no longer matches); rebuild it with vorelPathway()",
                     what, detail, if (detail %in% c("nodes", "edges", "members")) "were" else "was"),
    unstamped = sprintf("%s has no stamp of its parts (it was not built by vorelPathway(), or by an older version); rebuild it with vorelPathway()",
                        what)
  )
}
