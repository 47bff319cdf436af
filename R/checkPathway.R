# Stops unless `x` is a pathway object as vorelPathway() built it: the one
# check of an object, run by every function that takes a pathway. The
# compiled check reads every part the package reads, refuses a part of the
# wrong type or length, and compares the parts that decide the score or show
# the structure with the stamp the object was built with, each part's hash
# bound to the parts it was made from, so that an object edited by hand,
# put together from parts of two pathways, or read from a damaged file, is
# refused by the part that is wrong before anything reads it. Nothing on the
# object can switch the check off. Linear in the nodes and edges the first
# time; an unchanged object checked again costs a comparison per part (the
# compiled check remembers the hashes of the very vectors it checked).
checkPathway <- function(x, what = "pathway") {
  if (!inherits(x, "vorel_pathway")) {
    inputError(sprintf("%s must be a vorel_pathway (see vorelPathway()), not %s",
                       what, class(x)[[1]]))
  }
  if (isTrusted(x)) return(invisible(x))
  found <- if (!is.list(x)) {
    c(damaged = sprintf("storage is %s, not a list", typeof(x)))
  } else {
    nativeCheckPathway(x)
  }
  if (!is.null(found)) inputError(pathwayRefusal(what, names(found), found[[1]]))
  invisible(x)
}

# Whether `x` passes checkPathway(), for a collection's main process, which
# checks each pathway once and says so in the task it sends to a worker (a
# pathway that fails goes as it is, and its task reports the refusal).
passesCheck <- function(x) {
  tryCatch({
    checkPathway(x)
    TRUE
  }, vorel_input_error = function(e) FALSE)
}

# The pathway a worker's task says was checked, trusted by checkPathway()
# while the task runs (and by no other call): the trust is the package's own
# task's to give, never the object's, since anything an object carries can be
# set by hand or read from a file.
trust <- new.env(parent = emptyenv())
trust$pathway <- NULL

withTrusted <- function(pathway, expr) {
  before <- trust$pathway
  trust$pathway <- pathway
  on.exit(trust$pathway <- before)
  expr
}

# The very object trusted (identical() answers at once for it), or one that
# holds the same values, which the check would pass alike.
isTrusted <- function(x) !is.null(trust$pathway) && identical(x, trust$pathway)

pathwayRefusal <- function(what, kind, detail) {
  switch(kind,
    damaged = sprintf("%s is a damaged vorel_pathway (its %s); rebuild it with vorelPathway()",
                      what, detail),
    edited = sprintf("%s's $%s %s edited after it was built (its stamp no longer matches); rebuild it with vorelPathway()",
                     what, detail, if (detail %in% c("nodes", "edges", "members")) "were" else "was"),
    unstamped = sprintf("%s has no stamp of its parts (it was not built by vorelPathway(), or by an older version); rebuild it with vorelPathway()",
                        what),
    outdated = sprintf("%s was stamped by an earlier version of Vorel, whose stamp did not bind its parts to each other; rebuild it with vorelPathway()",
                       what)
  )
}
