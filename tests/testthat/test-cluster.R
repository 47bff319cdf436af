# On a real one-machine Slurm (tools/slurm.sh; with VOREL_CLUSTER_TEST=1 only):
# collections scored in Slurm jobs through future.batchtools, with the
# package's own job template, give the sequential table to the last bit;
# sbatch takes the template's scripts whatever folder the registry is in; and
# the script's stop leaves no daemon behind.

template <- slurmTemplate()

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
  localSlurm()
  sequential <- run()
  # Work this small would stay in the session: the jobs are what is tested.
  withr::local_options(vorel.inSessionSeconds = 0)
  # The registries go to a folder of the test's, not to .future/ here, whose
  # name holds what the shell, R and sbatch would each read as their own.
  registry <- file.path(withr::local_tempdir(), hostileFolders[[length(hostileFolders)]])
  dir.create(registry)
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
  expect_false(file.exists("PWNED"))
  # Each registry is removed once its future has been collected.
  expect_identical(list.files(registry, pattern = "^future_lapply", recursive = TRUE,
                              include.dirs = TRUE), character(0))
})

test_that("sbatch takes the job scripts of registries in any of these folders as they are", {
  localSlurm()
  root <- withr::local_tempdir()
  bin <- standIns()
  withr::local_path(bin)
  for (i in seq_along(hostileFolders)) {
    case <- file.path(root, i)
    dir.create(case)
    jc <- renderJob(file.path(case, hostileFolders[[i]]), list(walltime = 60, memory = 64),
                    jobName = hostileFolders[[i]])
    out <- withr::with_dir(case, suppressWarnings(
      system2("sbatch", c("--test-only", shQuote(jc$script)), stdout = TRUE, stderr = TRUE)))
    expect(is.null(attr(out, "status")), paste(c(hostileFolders[[i]], out), collapse = "\n"))
  }
  # The last one runs: its log is where the registry has it, under the name
  # asked for, and its one command is the one the template wrote.
  id <- withr::with_dir(case, system2("sbatch", c("--parsable", "--wait", shQuote(jc$script)),
                                      stdout = TRUE))
  expect_true(file.exists(jc$log.file))
  expect_identical(system2("squeue", c("--noheader", "--states=all", paste0("--jobs=", id),
                                       "--format=%j"), stdout = TRUE),
                   hostileFolders[[i]])
  expect_identical(parsedCode(recordedArgs(bin, "Rscript")[[2]]),
                   list(bquote(batchtools::doJobCollection(.(as.character(jc$uri))))))
  expect_identical(list.files(case, all.files = TRUE, no.. = TRUE), hostileFolders[[i]])
})

test_that("tools/slurm.sh stops its daemons even once their folder is gone", {
  skipUnlessClusterTest()
  # R's unlink() leaves munged's socket, and with it the folder.
  remove <- function(dir) expect_identical(system2("rm", c("-rf", shQuote(dir))), 0L)
  commands <- function(pids) {
    vapply(pids, function(pid) readLines(sprintf("/proc/%d/comm", pid)), "")
  }
  # With no owner there is no watcher: stop alone finds them, by their mark.
  dir <- startSlurm()
  withr::defer(system2(slurmScript(), c("stop", dir)))
  expect_true(all(c("munged", "slurmctld", "slurmd") %in% commands(markedPids(dir))))
  remove(dir)
  expect_identical(system2(slurmScript(), c("stop", dir)), 0L)
  expect_identical(markedPids(dir), integer(0))
  # The watcher stops them once their folder goes, its owner still running.
  watched <- startSlurm(Sys.getpid())
  withr::defer(system2(slurmScript(), c("stop", watched)))
  remove(watched)
  for (i in seq_len(120)) {
    if (!length(markedPids(watched))) break
    Sys.sleep(0.5)
  }
  expect_identical(markedPids(watched), integer(0))
})
