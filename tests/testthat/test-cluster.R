# Collections on a real scheduler: Slurm jobs through future.batchtools, with
# the package's own job template, give the sequential table to the last bit.

template <- system.file("batchtools", "slurm.tmpl", package = "Vorel")

# The job script the template writes for these resources, or the error it
# stops with, as batchtools brews it.
brewJob <- function(resources) {
  job <- new.env()
  job$job.name <- "vorel-job"
  job$log.file <- "/registry/logs/job.log"
  job$uri <- "/registry/jobs/job.rds"
  job$resources <- resources
  out <- tempfile()
  on.exit(unlink(out))
  made <- brew::brew(template, output = out, envir = job)
  if (inherits(made, "try-error")) return(conditionMessage(attr(made, "condition")))
  readLines(out)
}

test_that("the job template turns the named resources into sbatch's, with defaults", {
  skip_if_not_installed("brew")
  plain <- brewJob(list())
  expect_identical(grep("^#SBATCH", plain, value = TRUE), c(
    "#SBATCH --job-name=vorel-job",
    "#SBATCH --output=/registry/logs/job.log",
    "#SBATCH --error=/registry/logs/job.log",
    "#SBATCH --ntasks=1",
    "#SBATCH --cpus-per-task=1",
    "#SBATCH --mem=2048M",
    "#SBATCH --time=0-01:00:00"))
  expect_identical(utils::tail(plain, 1),
                   "exec Rscript -e 'batchtools::doJobCollection(\"/registry/jobs/job.rds\")'")
  full <- brewJob(list(walltime = 90061, ncpus = 4, memory = 100.5, partition = "short",
                       account = "lab-1", modules = c("R/4.4", "gcc"), omp.threads = 1))
  expect_identical(setdiff(full, plain), c(
    "#SBATCH --cpus-per-task=4", "#SBATCH --mem=101M", "#SBATCH --time=1-01:01:01",
    "#SBATCH --partition=short", "#SBATCH --account=lab-1", "module load 'R/4.4' 'gcc'"))
  # Each of these would give the scheduler a job it cannot run, or not the one meant.
  refusals <- list(
    list(list(walltime = -1), "resources$walltime must be one positive number, not -1"),
    list(list(ncpus = c(1, 2)), "resources$ncpus must be one positive number, not c(1, 2)"),
    list(list(memory = "4G"), 'resources$memory must be one positive number, not "4G"'),
    list(list(partition = "a b"),
         "resources$partition must be one name of letters, digits, '_', '.' or '-'"),
    list(list(modules = 1), "resources$modules must be the names of environment modules"),
    list(list(time = 60), paste("resources has unknown names: time; this template takes",
                                "walltime, ncpus, memory, partition, account and modules"))
  )
  for (case in refusals) expect_identical(brewJob(case[[1]]), case[[2]])
})

# A one-machine Slurm from tools/slurm.sh, stopped when the calling test ends
# and, should this process die first, by the script's own watcher. Skips
# where there is none to be had, unless VOREL_CLUSTER_TEST=1 asks for it.
localSlurm <- function(envir = parent.frame()) {
  required <- identical(Sys.getenv("VOREL_CLUSTER_TEST"), "1")
  unavailable <- function(why) if (required) stop(why, call. = FALSE) else skip(why)
  script <- normalizePath(test_path("..", "..", "tools", "slurm.sh"), mustWork = FALSE)
  if (!requireNamespace("future.batchtools", quietly = TRUE)) {
    return(unavailable("future.batchtools is not installed"))
  }
  if (!file.exists(script)) return(unavailable("tools/slurm.sh comes with the source tree only"))
  if (!nzchar(Sys.which("sbatch"))) {
    return(unavailable("no sbatch: install Debian's slurm-wlm and munge (make cluster-test does)"))
  }
  if (!identical(unname(Sys.info()[["effective_user"]]), "root")) {
    return(unavailable("a one-machine Slurm runs its daemons as root"))
  }
  out <- suppressWarnings(system2(script, c("start", Sys.getpid()), stdout = TRUE, stderr = TRUE))
  conf <- sub("^SLURM_CONF=", "", grep("^SLURM_CONF=", out, value = TRUE))
  if (!length(conf)) {
    return(unavailable(paste(c("the Slurm daemons did not start:", utils::tail(out, 30)),
                             collapse = "\n")))
  }
  dir <- dirname(conf)
  withr::defer(system2(script, c("stop", dir)), envir = envir)
  # The clients find this Slurm by SLURM_CONF, sacct as the script provides it,
  # and batchtools asks squeue for the jobs of $USER, which a container may not set.
  withr::local_envvar(SLURM_CONF = conf,
                      PATH = paste(file.path(dir, "bin"), Sys.getenv("PATH"), sep = ":"),
                      USER = unname(Sys.info()[["effective_user"]]), .local_envir = envir)
  dir
}

# The jobs the controller has seen, finished ones included: their time
# limits, memory and CPUs as squeue shows them.
slurmJobs <- function() {
  out <- system2("squeue", c("--noheader", "--states=all", "--format='%i %l %m %C'"),
                 stdout = TRUE)
  fields <- strsplit(trimws(out), " +")
  fields <- fields[order(as.integer(vapply(fields, `[[`, "", 1)))]
  data.frame(id = vapply(fields, `[[`, "", 1), time = vapply(fields, `[[`, "", 2),
             memory = vapply(fields, `[[`, "", 3), cpus = vapply(fields, `[[`, "", 4))
}

test_that("a collection scored in Slurm jobs is identical, bit for bit, to the sequential run", {
  oldPlan <- future::plan(future::sequential)
  withr::defer(future::plan(oldPlan))
  run <- function(...) {
    set.seed(61)
    # One bundled pathway's exact test is coarse by design; that is not the point here.
    suppressWarnings(scorePathways(vorelCollection, vorelContrasts, nperm = 300, ...),
                     classes = "vorel_coarse_test")
  }
  sequential <- run()
  localSlurm()
  # The registries go to a folder of the test's, not to .future/ here.
  registry <- withr::local_tempdir()
  withr::local_options(future.cache.path = registry)
  future::plan(future.batchtools::batchtools_slurm, template = template, workers = 3,
               resources = list(walltime = 600, ncpus = 1, memory = 512))
  expect_identical(run(), sequential)
  jobs <- slurmJobs()
  # One job per chunk, with the resources asked for.
  expect_identical(nrow(jobs), 3L)
  expect_identical(unique(jobs[c("time", "memory", "cpus")]),
                   data.frame(time = "10:00", memory = "512M", cpus = "1"))
  # One pathway per job, two jobs at a time, and the defaults.
  future::plan(future.batchtools::batchtools_slurm, template = template, workers = 2)
  expect_identical(run(future.chunk.size = 1), sequential)
  jobs <- slurmJobs()[-seq_len(3), ]
  expect_identical(nrow(jobs), length(vorelCollection))
  expect_identical(unique(jobs$time), "1:00:00")
  expect_false(dir.exists(".future"))
  # Each registry is removed once its future has been collected.
  expect_identical(list.files(registry, pattern = "^future_lapply", recursive = TRUE,
                              include.dirs = TRUE), character(0))
})
