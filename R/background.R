# Backgrounds of the background null: a numeric vector (one background for
# every column and every stratum), a matrix with one column per logFC column,
# or a list of those named by node type. Missing values are left out of the
# pools; `pattern` tells columns whose backgrounds miss different values
# apart, since they cannot share draws. Without a background, the genome-wide
# one that mapIdentifiers() keeps with its result, else logFC's own values.
# A given background is cut by lfcCutoff as logFC is, after its own missing
# values are told.
backgroundPools <- function(background, data, columns, strata, lfcCutoff = 0) {
  given <- !is.null(background)
  if (!given) background <- defaultBackground(data$values)
  byType <- is.list(background)
  elements <- if (byType) background else list(all = background)
  for (name in names(elements)) {
    what <- if (byType) sprintf('background[["%s"]]', name) else "background"
    checkBackgroundColumns(elements[[name]], what, columns)
  }
  missing <- sum(vapply(elements, function(x) sum(is.na(x)), 0))
  if (given && missing > 0) {
    inputWarning(sprintf("background has %s, left out of the pool", count(missing, "missing value")),
                 subclass = c("vorel_background_na", "vorel_collection_reports"))
  }
  if (given) elements <- lapply(elements, cutBackground, lfcCutoff)
  pattern <- vapply(seq_len(columns), function(j) {
    paste(unlist(lapply(elements, function(x) if (is.matrix(x)) which(is.na(x[, j])))),
          collapse = " ")
  }, "")
  list(elements = elements, byType = byType, pattern = pattern)
}

# What one stratum's nodes draw from for the columns `group` (which share
# their missing background values): the values and their positions in the
# background (or in its element for the stratum's type).
backgroundPool <- function(pools, stratum, group, nodes, strata) {
  if (pools$byType) {
    x <- pools$elements[[stratum]]
    if (is.null(x)) {
      inputError(sprintf('background has no values for type "%s"; name its elements by the node types (%s) or give one vector for every type',
                         stratum, listSome(names(pools$elements))))
    }
  } else {
    x <- pools$elements[[1]]
  }
  ok <- if (is.matrix(x)) !is.na(x[, group[[1]]]) else !is.na(x)
  index <- which(ok)
  if (length(index) < nodes) {
    inputError(if (is.null(strata)) {
      sprintf("background has %s, fewer than the %s that draw from it", count(length(index), "value"),
              count(nodes, "measured node"))
    } else {
      sprintf('background for type "%s" has %s, fewer than the %s of that type that draw from it',
              stratum, count(length(index), "value"), count(nodes, "measured node"))
    })
  }
  values <- if (is.matrix(x)) x[index, group, drop = FALSE] else x[index]
  list(values = values, index = index)
}

# What the background null draws from when the caller gives no background:
# every gene of the table that mapIdentifiers() re-keyed, kept with its
# result, or else the values of logFC itself.
defaultBackground <- function(logFC) {
  kept <- attr(logFC, "background", exact = TRUE)
  if (!is.null(kept)) return(kept)
  attributes(logFC) <- attributes(logFC)[intersect(names(attributes(logFC)), c("names", "dim", "dimnames"))]
  logFC
}

# A logFC without a genome-wide background draws from its own values, which
# for a table restricted to one pathway's nodes is the permutation null in
# all but name: say so.
warnNoGenomePool <- function(logFC) {
  if (!is.null(attr(logFC, "background", exact = TRUE))) return(invisible(FALSE))
  inputWarning(sprintf(
    "background is NULL and logFC carries no genome-wide background, so the background null draws from logFC's own %s; give backgroundNull(background = every measured gene's value), or map the whole table with mapIdentifiers(), whose result keeps one",
    count(NROW(logFC), "row")))
  invisible(TRUE)
}

# The values a background pool holds, per logFC column ("N" or "N to M").
poolSize <- function(pools) {
  sizes <- vapply(seq_along(pools$pattern), function(j) {
    sum(vapply(pools$elements, function(x) {
      if (is.matrix(x)) sum(!is.na(x[, j])) else sum(!is.na(x))
    }, 0))
  }, 0)
  if (length(unique(sizes)) == 1) format(sizes[[1]]) else sprintf("%s to %s", min(sizes), max(sizes))
}

# The form of a background as backgroundNull() takes it: NULL, numbers, or a
# list of numbers named by node type, which only strata = "type" can read.
checkBackgroundForm <- function(background, strata) {
  if (is.null(background)) return(invisible(NULL))
  if (!is.list(background)) return(checkBackgroundValues(background, "background"))
  if (is.null(strata)) {
    inputError('a background named by node type needs strata = "type"; give one vector with strata = NULL')
  }
  if (!length(background) || is.null(names(background)) || anyNA(names(background)) ||
      any(names(background) == "")) {
    inputError("background as a list must be named by node type, one numeric vector or matrix per type")
  }
  for (name in names(background)) {
    checkBackgroundValues(background[[name]], sprintf('background[["%s"]]', name))
  }
  invisible(background)
}

checkBackgroundValues <- function(x, what) {
  if (is.list(x)) inputError(sprintf("%s must be numeric, not %s", what, class(x)[[1]]))
  checkNumber(x, what)
}

# A background matrix gives one column per logFC column.
checkBackgroundColumns <- function(x, what, columns) {
  if (is.matrix(x) && ncol(x) != columns) {
    inputError(sprintf("%s has %d columns; give one per logFC column (%d) or a vector", what,
                       ncol(x), columns))
  }
  invisible(x)
}
