# The package's Slurm job template, rendered as batchtools renders it on
# submission: the resources it turns into sbatch's, what it refuses, and
# registry paths that hold the shell's and R's quoting characters.

test_that("the job template turns the named resources into sbatch's, with defaults", {
  skip_if_not_installed("batchtools")
  root <- withr::local_tempdir()
  plain <- renderJob(file.path(root, "plain"))
  log <- plain$log.file
  expect_identical(grep("^#SBATCH", readLines(plain$script), value = TRUE), c(
    sprintf('#SBATCH --job-name="%s"', plain$job.hash),
    sprintf('#SBATCH --output="%s"', log),
    sprintf('#SBATCH --error="%s"', log),
    "#SBATCH --ntasks=1",
    "#SBATCH --cpus-per-task=1",
    "#SBATCH --mem=2048M",
    "#SBATCH --time=0-01:00:00"))
  expect_identical(utils::tail(readLines(plain$script), 1),
                   sprintf("exec Rscript -e 'batchtools::doJobCollection(\"%s\")'", plain$uri))
  full <- renderJob(file.path(root, "full"), list(
    walltime = 90061, ncpus = 4, memory = 100.5, partition = "short", account = "lab-1",
    modules = c("R/4.4", "gcc"), omp.threads = 1))
  # The lines that name no path of the registry's.
  settings <- function(jc) {
    grep("^#SBATCH --(job-name|output|error)|^exec ", readLines(jc$script), value = TRUE,
         invert = TRUE)
  }
  expect_identical(setdiff(settings(full), settings(plain)), c(
    "#SBATCH --cpus-per-task=4", "#SBATCH --mem=101M", "#SBATCH --time=1-01:01:01",
    "#SBATCH --partition=short", "#SBATCH --account=lab-1", "module load 'R/4.4' 'gcc'"))
  # The largest of each that R's integers hold still renders.
  most <- renderJob(file.path(root, "most"), list(walltime = 2^31 - 1, ncpus = 2^31 - 1.5,
                                                  memory = 2^31 - 1))
  expect_identical(grep("^#SBATCH --(cpus|mem|time)", readLines(most$script), value = TRUE),
                   c("#SBATCH --cpus-per-task=2147483647", "#SBATCH --mem=2147483647M",
                     "#SBATCH --time=24855-03:14:07"))
})

test_that("the job template refuses what would give the scheduler a job it cannot run", {
  skip_if_not_installed("batchtools")
  root <- withr::local_tempdir()
  big <- "must be one positive number up to 2147483647, not"
  refusals <- list(
    list(list(walltime = -1), paste("resources$walltime", big, "-1")),
    list(list(walltime = Inf), paste("resources$walltime", big, "Inf")),
    list(list(walltime = 2^31), paste("resources$walltime", big, "2147483648")),
    list(list(ncpus = 2^31 - 0.5), paste("resources$ncpus", big, "2147483647.5")),
    list(list(ncpus = c(1, 2)), paste("resources$ncpus", big, "c(1, 2)")),
    list(list(memory = 3e9), paste("resources$memory", big, "3e+09")),
    list(list(memory = NaN), paste("resources$memory", big, "NaN")),
    list(list(memory = "4G"), paste("resources$memory", big, '"4G"')),
    list(list(partition = "a b"),
         "resources$partition must be one name of letters, digits, '_', '.' or '-'"),
    list(list(modules = 1), "resources$modules must be the names of environment modules"),
    list(list(modules = c("R", "--help", "")),
         paste('resources$modules must name modules, not options or nothing: "--help", "";',
               "give each module by its name")),
    list(list(time = 60), paste("resources has unknown names: time; this template takes",
                                "walltime, ncpus, memory, partition, account and modules"))
  )
  for (i in seq_along(refusals)) {
    expect_identical(renderRefusal(file.path(root, i), refusals[[i]][[1]]),
                     brewError(refusals[[i]][[2]]))
  }
})

test_that("a job script from a registry in any of these folders runs its collection alone", {
  skip_if_not_installed("batchtools")
  root <- withr::local_tempdir()
  bin <- standIns()
  for (i in seq_along(hostileFolders)) {
    # A folder per case, for the job's files and for whatever an injection would write.
    case <- file.path(root, i)
    dir.create(case)
    folder <- file.path(case, hostileFolders[[i]])
    jc <- renderJob(folder, list(modules = c("R/4.4", hostileFolders[[i]])),
                    jobName = hostileFolders[[i]])
    script <- readLines(jc$script)
    # sbatch reads '"' and '\' escaped in double quotes, and '%' written '%%'.
    quoted <- function(path, percent = "%%") {
      paste0('"', gsub("%", percent, gsub('"', '\\"', path, fixed = TRUE), fixed = TRUE), '"')
    }
    expect_identical(grep("^#SBATCH --(job-name|output|error)", script, value = TRUE), c(
      paste0("#SBATCH --job-name=", quoted(hostileFolders[[i]], "%")),
      paste0("#SBATCH --output=", quoted(jc$log.file)),
      paste0("#SBATCH --error=", quoted(jc$log.file))))
    unlink(file.path(bin, "*.args"))
    ran <- withr::with_dir(case, withr::with_path(bin, system2("bash", shQuote(jc$script))))
    expect_identical(ran, 0L)
    expect_identical(recordedArgs(bin, "module"), c("load", "R/4.4", hostileFolders[[i]]))
    args <- recordedArgs(bin, "Rscript")
    expect_identical(args[[1]], "-e")
    expect_identical(parsedCode(args[[2]]),
                     list(bquote(batchtools::doJobCollection(.(as.character(jc$uri))))))
    expect_identical(list.files(case, all.files = TRUE, no.. = TRUE), hostileFolders[[i]])
  }
})

test_that("the job template quotes what sbatch and R can take and refuses what they cannot", {
  skip_if_not_installed("batchtools")
  root <- withr::local_tempdir()
  bin <- standIns()
  # batchtools' own paths have '/' for '\\'; another renderer's need not.
  backslashed <- renderJob(file.path(root, "uri"), jobName = 'back\\slash "q"',
                           fields = list(uri = file.path(root, 'a\\"b\\', "job.rds")))
  script <- readLines(backslashed$script)
  expect_identical(grep("^#SBATCH --job-name", script, value = TRUE),
                   '#SBATCH --job-name="back\\\\slash \\"q\\""')
  expect_identical(withr::with_path(bin, system2("bash", shQuote(backslashed$script))), 0L)
  expect_identical(parsedCode(recordedArgs(bin, "Rscript")[[2]]),
                   list(bquote(batchtools::doJobCollection(.(backslashed$uri)))))
  # An array job's log ends in the pattern batchtools adds on submission.
  arrayLog <- file.path(root, "100%", "logs", "job.log_%a")
  array <- renderJob(file.path(root, "array"), list(chunks.as.arrayjobs = TRUE),
                     fields = list(log.file = arrayLog))
  expect_identical(grep("^#SBATCH --output", readLines(array$script), value = TRUE),
                   sprintf('#SBATCH --output="%s/100%%%%/logs/job.log_%%a"', root))

  wayOut <- paste("set options(future.cache.path =), or the registry's file.dir, to a folder",
                  "without one")
  newline <- renderJob(file.path(root, "line\nbreak"))
  expect_identical(newline$refusal, brewError(sprintf(
    paste("the registry's log file %s holds a line break or another control character, which",
          "an #SBATCH line cannot hold; %s"),
    encodeString(newline$log.file, quote = '"'), wayOut)))
  backslashLog <- file.path(root, "back\\slash", "job.log")
  expect_identical(
    renderRefusal(file.path(root, "log"), fields = list(log.file = backslashLog)),
    brewError(sprintf(paste("the registry's log file %s holds a backslash, which Slurm drops",
                            "from an output path; %s"),
                      encodeString(backslashLog, quote = '"'), wayOut)))
  expect_identical(
    renderRefusal(file.path(root, "name"), jobName = "two\nlines"),
    brewError(paste('the job name "two\\nlines" holds a line break or another control',
                    "character, which an #SBATCH line cannot hold; give the futures labels",
                    "without one")))
})
