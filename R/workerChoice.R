# Whether a collection's tasks go to the plan's workers, and the random
# streams that let them run in the session instead with the same draws.

# Below this many seconds of estimated work in the session, starting the
# workers (about a second on 8 local ones: the package loaded on each) and
# sending them the tasks costs more than the work. The option lets a user
# who wants the workers whatever the work (0) or never (Inf) say so.
inSessionSeconds <- function() {
  seconds <- getOption("vorel.inSessionSeconds", 2)
  if (!is.numeric(seconds) || length(seconds) != 1 || is.na(seconds) || seconds < 0) {
    inputError(sprintf("options(vorel.inSessionSeconds) must be one number of seconds of at least 0 (0 sends every test to the workers), not %s",
                       paste(format(seconds), collapse = ", ")))
  }
  seconds
}

# Seconds per link (a node or an edge) per column per draw in the compiled
# passes, measured on an x86-64 core of 2026 (0.13 to 0.23 ns) and rounded
# up: the estimate need only tell 2 seconds from 20.
secondsPerLinkDraw <- 2e-10

useWorkers <- function(tasks, shared) {
  !inherits(future::plan(), "sequential") && length(tasks) > 1 &&
    estimatedSeconds(tasks, shared) >= inSessionSeconds()
}

# The work of every task in the session, from its pathway's size, its
# columns and the draws its test may make.
estimatedSeconds <- function(tasks, shared) {
  columns <- length(shared$samples)
  draws <- estimatedDraws(shared)
  links <- vapply(tasks, function(task) {
    p <- task$pathway
    size <- if (is.list(p)) NROW(p$nodes) + NROW(p$edges) else 0
    # A sample-label draw also reads each measured row's samples once.
    size + if (is.matrix(task$expr)) length(task$expr) else 0
  }, 0)
  sum(links) * columns * (draws + 1) * secondsPerLinkDraw
}

# The checked draws (testSettings.R): a fixed nperm, or under the sequential
# rule (sequentialDraws(), "auto") the draws of a test whose p is about 0.01
# (the rule stops at h exceedances), within its cap. None for scores alone.
estimatedDraws <- function(shared) {
  if (!isTRUE(shared$tests)) return(0)
  rule <- shared$sequential
  if (!is.null(rule)) return(min(rule$cap, 100 * rule$h))
  as.numeric(shared$nperm)
}

# The random stream of each task, as future_lapply(future.seed = TRUE) makes
# them: L'Ecuyer-CMRG streams from the session's seed, one substream per
# task, and the session's generator moved on by one draw. Made here and given
# to future_lapply(), so that tasks run in the session or on workers draw
# the same numbers.
taskSeeds <- function(n) {
  stream <- lecuyerSeed()
  sample.int(1L)
  seeds <- vector("list", n)
  for (i in seq_len(n)) {
    seeds[[i]] <- parallel::nextRNGSubStream(stream)
    stream <- parallel::nextRNGStream(stream)
  }
  seeds
}

# The session's seed as a L'Ecuyer-CMRG one: itself if it is one, else the
# one that switching to that generator would make, the session's generator
# left as it was.
lecuyerSeed <- function() {
  env <- globalenv()
  old <- env[[".Random.seed"]]
  if (is.numeric(old) && length(old) == 7L && all(is.finite(old)) && old[[1]] %% 10000L == 407L) {
    return(old)
  }
  kind <- RNGkind("L'Ecuyer-CMRG")[[1]]
  seed <- env[[".Random.seed"]]
  if (is.null(old)) {
    RNGkind(kind)
    rm(".Random.seed", envir = env)
  } else {
    env[[".Random.seed"]] <- old
  }
  seed
}

# Tasks run here in the order given, each from its own stream; the session's
# generator is then moved on by the one draw future_lapply() takes when given
# the streams, so that the session goes on as after the workers' run.
runSeededHere <- function(tasks, shared, progress, ordering, seeds) {
  env <- globalenv()
  old <- env[[".Random.seed"]]
  on.exit({
    env[[".Random.seed"]] <- old
    sample.int(1L)
  })
  results <- vector("list", length(tasks))
  for (i in ordering) {
    env[[".Random.seed"]] <- seeds[[i]]
    results[[i]] <- scoreTask(tasks[[i]], shared, progress)
  }
  results
}
