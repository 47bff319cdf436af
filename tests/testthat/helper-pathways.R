# Fixtures, a plain R model of the scoring rules, and expectations.

# The worked example: A -> B -> C with edge values 1; A is the miRNA node.
workedExample <- function(order = c("C", "B", "A")) {
  list(
    nodeData = data.frame(
      ID = c("A", "B", "C"), logFC = c(1, 1, 1), weights = c(1, 2, 4),
      type = c("miRNA", "gene", "gene")
    ),
    nodeOrder = stats::setNames(seq_along(order), order),
    neighborIds = list(A = "B", B = "C", C = character(0)),
    # C has no links, so its element is never read.
    edgeValues = list(A = 1, B = 1, C = "anything")
  )
}

# A pathway from per-node vectors and per-node link lists; nodes without links
# get empty vectors.
pathway <- function(ids, logFC = 1, weights = 1, type = "gene",
                    links = list(), values = list(), order = ids) {
  n <- length(ids)
  elementFor <- function(table, empty) {
    stats::setNames(lapply(ids, function(id) if (is.null(table[[id]])) empty else table[[id]]), ids)
  }
  list(
    nodeData = data.frame(
      ID = ids, logFC = rep_len(logFC, n), weights = rep_len(weights, n),
      type = rep_len(type, n), stringsAsFactors = FALSE
    ),
    nodeOrder = stats::setNames(rep(1, length(order)), order),
    neighborIds = elementFor(links, character(0)),
    edgeValues = elementFor(values, numeric(0))
  )
}

score <- function(args) do.call(computePathwayScore, args)

# The score scaled for n nodes of which f count as miRNA, in the library's order
# of operations.
scaled <- function(total, n, f = 0) total * ((1 - f / n) / n)

# --- reference model ---------------------------------------------------------
# Identifiers compare by bytes, NA as "NA"; match() on hex renderings of the
# bytes does exactly that.
byteKey <- function(x) {
  x <- as.character(x)
  x[is.na(x)] <- "NA"
  vapply(x, function(s) paste(charToRaw(s), collapse = ""), "", USE.NAMES = FALSE)
}

firstOf <- function(key, names) match(byteKey(key), byteKey(names))

edgeInteger <- function(x) {
  if (is.na(x) || !is.finite(x)) return(-2^31)
  k <- trunc(x)
  if (k < -2^31 || k > 2^31 - 1) -2^31 else k
}

negate32 <- function(k) if (k == -2^31) k else -k

# Scores a pathway by the rules, for inputs whose lookups all succeed.
referenceScore <- function(nodeData, nodeOrder, neighborIds, edgeValues) {
  ids <- names(nodeOrder)
  n <- length(ids)
  row <- firstOf(ids, nodeData[["ID"]])
  weight <- as.double(nodeData[["weights"]])[row]
  sgn <- sign(as.double(nodeData[["logFC"]])[row])
  sgn[is.na(sgn)] <- NA_real_  # NaN and NA are one sign
  type <- as.character(nodeData[["type"]])[row]
  first <- firstOf(ids, ids)
  nodeScore <- numeric(n)
  total <- 0
  for (i in seq_len(n)) {
    acc <- weight[i]
    nb <- as.character(neighborIds[[firstOf(ids[i], names(neighborIds))]])
    if (length(nb)) {
      ev <- as.double(edgeValues[[firstOf(ids[i], names(edgeValues))]])
      for (j in seq_along(nb)) {
        k <- edgeInteger(ev[j])
        g <- firstOf(nb[j], ids)
        m <- if (identical(sgn[i], sgn[g])) k else negate32(k)
        v <- nodeScore[g]
        if (!is.na(v) && v == 0) v <- weight[g]
        # R keeps the left operand's NaN, and the routine a link's term's
        # over the running score's.
        acc <- m * v + acc
      }
    }
    nodeScore[first[i]] <- acc
    total <- total + acc
  }
  types <- byteKey(type)
  f <- if (length(unique(types)) < 2) 0 else sum(types == byteKey("miRNA"))
  scaled(total, n, f)
}

# Megabytes that R's heap holds after a full collection.
usedMb <- function() {
  gc()
  sum(gc()[, 2])
}

# --- expectations ------------------------------------------------------------
# Scores agree to the last bit, NaN payloads (NA against NaN) included.
expect_same_score <- function(actual, expected) {
  expect_type(actual, "double")
  expect_length(actual, 1L)
  expect_null(attributes(actual))
  bits <- function(x) writeBin(x, raw(), endian = "little")
  expect_identical(bits(actual), bits(expected))
}

# The error raised by expr: its first class and its exact message.
expect_failure_as <- function(expr, class, message) {
  err <- tryCatch(expr, error = identity)
  expect_s3_class(err, "error")
  expect_identical(class(err)[[1]], class)
  expect_identical(conditionMessage(err), message)
  invisible(err)
}

expect_input_error <- function(expr, message) {
  expect_failure_as(expr, "vorel_input_error", message)
}

expect_lookup_error <- function(expr, message) {
  expect_failure_as(expr, "Rcpp::index_out_of_bounds", message)
}

expect_conversion_error <- function(expr, message) {
  expect_failure_as(expr, "Rcpp::not_compatible", message)
}

unknownKey <- function(key) sprintf("Index out of bounds: [index='%s'].", key)
notString <- function(type) sprintf("Not compatible with STRSXP: [type=%s].", type)
notDouble <- function(type) {
  sprintf("Not compatible with requested type: [type=%s; target=double].", type)
}
