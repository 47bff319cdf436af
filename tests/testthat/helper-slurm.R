# The package's Slurm job template as batchtools renders it, and the
# one-machine Slurm of tools/slurm.sh for the tests that need a real one.

slurmTemplate <- function() system.file("batchtools", "slurm.tmpl", package = "Vorel")

# The job script batchtools writes for one job of a new registry in fileDir
# (a folder that does not exist yet), as its Slurm cluster functions do on
# submission: the template read as they read it, brewed in the job
# collection. `fields` replace the collection's own (its log.file, say).
# Gives the job collection, with the script's path as `script`, or the
# message of the template's refusal as `refusal`.
renderJob <- function(fileDir, resources = list(), jobName = NULL, fields = list()) {
  withr::local_options(batchtools.verbose = FALSE, batchtools.progress = FALSE)
  reg <- batchtools::makeRegistry(file.dir = fileDir, make.default = FALSE,
                                  conf.file = NA_character_)
  reg$cluster.functions <- batchtools::makeClusterFunctionsSlurm(slurmTemplate(), fs.latency = 0)
  ids <- batchtools::batchMap(identity, 1, reg = reg)
  if (!is.null(jobName)) batchtools::setJobNames(ids, jobName, reg = reg)
  jc <- batchtools::makeJobCollection(ids, resources = resources, reg = reg)
  for (name in names(fields)) assign(name, fields[[name]], envir = jc)
  text <- batchtools::cfReadBrewTemplate(slurmTemplate(), "##")
  # brew also prints the error it reports.
  utils::capture.output(type = "message", tryCatch(
    jc$script <- batchtools::cfBrewTemplate(reg, text, jc),
    error = function(e) jc$refusal <- conditionMessage(e)))
  jc
}

# The message the template refuses with, or NULL when it renders.
renderRefusal <- function(...) renderJob(...)$refusal

# What a template's refusal reads like once batchtools has reported it.
brewError <- function(message) paste0("Error brewing template: Error : ", message, "\n")

# Folders a registry may well sit in, each of which once broke the job script
# or ran code of its own; the last holds them all.
hostileFolders <- c(
  "my project", "O'Brien lab", "o'$(touch PWNED)'x", "t`touch PWNED`t",
  'q");file.create("PWNED");("q', "100% done %j", "#hash", "Z\u00fcrich",
  "all 'of' \"them\" $(touch PWNED) `touch PWNED` 100%a #x"
)

# A folder with stand-ins for Rscript and module, each of which writes its
# arguments (each ended by a NUL, as they may hold anything) to a file named
# after it in that folder, and does nothing else.
standIns <- function(dir = withr::local_tempdir(.local_envir = parent.frame())) {
  for (command in c("Rscript", "module")) {
    path <- file.path(dir, command)
    writeLines(c("#!/bin/bash", sprintf("printf '%%s\\0' \"$@\" > %s",
                                         shQuote(paste0(path, ".args")))), path)
    Sys.chmod(path, "0755")
  }
  dir
}

# The arguments the stand-in `command` of standIns() was given.
recordedArgs <- function(dir, command) {
  path <- file.path(dir, paste0(command, ".args"))
  bytes <- readBin(path, "raw", file.size(path))
  ends <- which(bytes == as.raw(0))
  starts <- c(1L, utils::head(ends, -1L) + 1L)
  mapply(function(from, to) rawToChar(bytes[seq_len(to - from) + from - 1L]), starts, ends)
}

# The call the R code of an `Rscript -e` holds, each expression of it.
parsedCode <- function(code) as.list(parse(text = code, keep.source = FALSE))

slurmScript <- function() {
  normalizePath(test_path("..", "..", "tools", "slurm.sh"), mustWork = FALSE)
}

# The tests on a real Slurm run only when VOREL_CLUSTER_TEST=1 asks for them
# (make cluster-test and .ci/run set it), and then fail rather than skip
# when no Slurm can be had.
skipUnlessClusterTest <- function() {
  if (!identical(Sys.getenv("VOREL_CLUSTER_TEST"), "1")) {
    skip("runs on a one-machine Slurm only with VOREL_CLUSTER_TEST=1 (make cluster-test sets it)")
  }
  missing <- function(why) stop(why, call. = FALSE)
  if (!requireNamespace("future.batchtools", quietly = TRUE)) {
    missing("future.batchtools is not installed")
  }
  if (!file.exists(slurmScript())) missing("tools/slurm.sh comes with the source tree only")
  if (!nzchar(Sys.which("sbatch"))) {
    missing("no sbatch: install Debian's slurm-wlm and munge (make cluster-test does)")
  }
  if (!identical(unname(Sys.info()[["effective_user"]]), "root")) {
    missing("a one-machine Slurm runs its daemons as root")
  }
}

# Starts a one-machine Slurm, watched on behalf of process `owner` if given,
# and gives its folder.
startSlurm <- function(owner = NULL) {
  out <- suppressWarnings(system2(slurmScript(), c("start", owner), stdout = TRUE, stderr = TRUE))
  conf <- sub("^SLURM_CONF=", "", grep("^SLURM_CONF=", out, value = TRUE))
  if (!length(conf)) {
    stop(paste(c("the Slurm daemons did not start:", utils::tail(out, 30)), collapse = "\n"),
         call. = FALSE)
  }
  dirname(conf)
}

# The processes that carry the mark of the Slurm in dir (see tools/slurm.sh).
markedPids <- function(dir) {
  mark <- shQuote(paste0("VOREL_SLURM_DIR=", dir))
  files <- suppressWarnings(system2("grep", c("-lsxzF", "-e", mark, "/proc/[0-9]*/environ"),
                                    stdout = TRUE))
  sort(as.integer(sub("^/proc/([0-9]+)/environ$", "\\1", files)))
}

# A one-machine Slurm for the calling test, stopped when it ends and, should
# this process die first, by the script's own watcher; its clients find it
# through the environment this sets.
localSlurm <- function(envir = parent.frame()) {
  skipUnlessClusterTest()
  dir <- startSlurm(Sys.getpid())
  withr::defer(system2(slurmScript(), c("stop", dir)), envir = envir)
  # The clients find this Slurm by SLURM_CONF, sacct as the script provides it,
  # and batchtools asks squeue for the jobs of $USER, which a container may not set.
  withr::local_envvar(SLURM_CONF = file.path(dir, "slurm.conf"),
                      PATH = paste(file.path(dir, "bin"), Sys.getenv("PATH"), sep = ":"),
                      USER = unname(Sys.info()[["effective_user"]]), .local_envir = envir)
  dir
}
