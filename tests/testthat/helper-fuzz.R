# Random inputs of every shape the routine can be handed: a valid random
# pathway with a few random parts replaced.

fuzzIds <- c("A", "B", "C", "D", "NA", NA, "", "\u00e9")
# One memory-mapped vector without a data pointer serves every case (the
# routine only reads it), made at its first use; NULL where R maps no files.
fuzzMapped <- local({
  made <- NULL
  function() {
    if (is.null(made)) made <<- mapped(c(1, 2.5, NA))
    made
  }
})

randomValue <- function() {
  switch(sample(19, 1),
    NULL, numeric(0), character(0), list(),
    sample(c(-2, -1, -0, 0, 0.5, 1, 2.7, NA, NaN, Inf, -Inf, 1e300, -1e10, 2^31), sample(1:4, 1), TRUE),
    sample(c(-3L, 0L, 1L, NA, .Machine$integer.max), sample(1:3, 1), TRUE),
    sample(c(TRUE, FALSE, NA), sample(1:3, 1), TRUE),
    factor(sample(fuzzIds, sample(1:3, 1), TRUE)),
    sample(fuzzIds, sample(0:4, 1), TRUE),
    complex(real = 1:2, imaginary = c(0, 1)),
    as.raw(1:3),
    quote(A),
    as.list(sample(fuzzIds, sample(0:3, 1), TRUE)),
    matrix(1:4, 2),
    stats::setNames(sample(fuzzIds, 3, TRUE), sample(fuzzIds, 3, TRUE)),
    data.frame(ID = sample(fuzzIds, 2), logFC = 1),
    # Conversions that give what cannot be read as character vectors or lists.
    if (sample(2, 1) == 1) selfish(sample(1:3, sample(1:3, 1))) else gives(list("A")),
    notList(),
    fuzzMapped()
  )
}

randomNames <- function(n) {
  switch(sample(4, 1), NULL, sample(fuzzIds, n, TRUE), rep("A", n), character(n))
}

randomPathwayArgs <- function() {
  ids <- sample(fuzzIds, sample(0:6, 1), replace = TRUE)
  rows <- unique(ids)
  links <- lapply(ids, function(id) sample(ids, sample(0:3, 1), replace = TRUE))
  list(
    nodeData = data.frame(ID = rows, logFC = stats::rnorm(length(rows)),
                          weights = stats::runif(length(rows)),
                          type = sample(c("gene", "miRNA"), length(rows), TRUE)),
    nodeOrder = stats::setNames(rep(1, length(ids)), ids),
    neighborIds = stats::setNames(links, ids),
    edgeValues = stats::setNames(lapply(links, function(l) sample(-2:2, length(l), TRUE)), ids)
  )
}

# Replaces one part of the arguments by something random.
mutateArgs <- function(args) {
  arg <- sample(names(args), 1)
  part <- args[[arg]]
  switch(sample(5, 1),
    part <- randomValue(),
    if (length(part)) part[[sample(length(part), 1)]] <- randomValue(),
    if (length(part)) names(part) <- randomNames(length(part)),
    attr(part, sample(c("dim", "class", "names", "levels"), 1)) <- randomValue(),
    # A malformed data frame keeps its class whatever its columns are.
    if (is.list(part)) part <- structure(unclass(part), class = "data.frame")
  )
  args[arg] <- list(part)
  args
}

fuzzArgs <- function() {
  args <- randomPathwayArgs()
  for (k in seq_len(sample(0:3, 1))) {
    args <- tryCatch(suppressWarnings(mutateArgs(args)), error = function(e) args)
  }
  args
}

# A copy to compare the arguments with after the call. A part that cannot be
# serialized (a memory-mapped vector has no data pointer to write from) is the
# part itself.
snapshot <- function(x) {
  tryCatch(unserialize(serialize(x, NULL)), error = function(e) {
    if (!is.list(x)) return(x)
    parts <- lapply(unclass(x), snapshot)
    attributes(parts) <- attributes(x)
    parts
  })
}

# The call returns a plain double of length 1 or raises an R error, and
# leaves its arguments as they were.
expect_sound_call <- function(args) {
  before <- snapshot(args)
  result <- tryCatch(suppressWarnings(score(args)), error = identity)
  sound <- inherits(result, "error") ||
    (is.double(result) && length(result) == 1L && is.null(attributes(result)))
  # The message is built only on failure: some random objects defeat str(),
  # and a memory-mapped vector defeats deparse().
  if (sound) {
    succeed()
  } else {
    shown <- tryCatch(deparse(args), error = function(e) utils::capture.output(print(names(args))))
    fail(paste("unsound result for", paste(shown, collapse = "\n")))
  }
  expect_identical(args, before)
}
