# Installs whichever of the named R packages are missing or cannot be loaded:
#   Rscript tools/install-deps.R pkg1 pkg2 ... [--debian=pkg:debian-package ...]
# Packages named plainly come from the configured repositories. Those named
# with --debian (Bioconductor annotation packages) come from Debian's packages
# where apt is there; elsewhere a message says how to get them, since only
# optional features need them.
#
# Whether a package loads is always decided in a fresh R process over this
# process's libraries: this process may already hold an older copy of a
# dependency (Debian's rlang, loaded through testthat, say), which would make
# a package that installed well look broken. A package that fails to load
# because a dependency is too old gets that dependency installed too. The
# installs are quiet; one that fails shows the end of its own output.
args <- commandArgs(trailingOnly = TRUE)
debian <- sub("^--debian=", "", grep("^--debian=", args, value = TRUE))
pkgs <- grep("^--", args, value = TRUE, invert = TRUE)

# For each of `pkgs`, NULL when it loads, else the reason: all of them tried
# in one fresh process (one each would cost a second apiece on every make
# test). A package the process did not get to report on, because it crashed,
# does not load.
loadFailures <- function(pkgs) {
  script <- sprintf(paste0(
    "for (p in c(%s)) {",
    " r <- tryCatch({loadNamespace(p); ''}, error = conditionMessage);",
    " cat(p, '\\t', gsub('[[:space:]]+', ' ', r), '\\n', sep = '') }"),
    paste0("'", pkgs, "'", collapse = ", "))
  env <- paste0("R_LIBS=", paste(.libPaths(), collapse = .Platform$path.sep))
  out <- suppressWarnings(system2(file.path(R.home("bin"), "Rscript"),
                                  c("--no-save", "--no-restore", "-e", shQuote(script)),
                                  stdout = TRUE, stderr = FALSE, env = env))
  fields <- strsplit(grep("\t", out, value = TRUE, fixed = TRUE), "\t", fixed = TRUE)
  said <- stats::setNames(vapply(fields, function(f) paste(f[-1], collapse = " "), ""),
                          vapply(fields, `[[`, "", 1))
  lapply(stats::setNames(nm = pkgs), function(p) {
    if (!p %in% names(said)) "does not load" else if (nzchar(said[[p]])) said[[p]] else NULL
  })
}

# Dependencies named in a load failure as present but too old.
tooOld <- function(reason) {
  hits <- regmatches(reason, gregexpr("namespace [^ ]+ [^ ]+ is (already|being) loaded, but", reason))[[1]]
  unique(gsub("^namespace .(.+). [^ ]+ is.*$", "\\1", hits))
}

# Installs `todo` quietly, each package's output kept in `logs` as
# <package>.out; returns the packages whose install failed.
installQuietly <- function(todo, logs, cores) {
  failed <- character(0)
  withCallingHandlers(
    utils::install.packages(todo, quiet = TRUE, Ncpus = cores, keep_outputs = logs),
    warning = function(w) {
      hit <- regmatches(conditionMessage(w),
                        regexec("installation of package .([^ ]+). had non-zero exit status",
                                conditionMessage(w)))[[1]]
      if (length(hit)) failed <<- c(failed, sub("_.*$", "", basename(hit[[2]])))
    }
  )
  unique(failed)
}

# The end of each failed install's own output, where its error is.
showInstallLogs <- function(failed, logs, lines = 40) {
  for (p in failed) {
    log <- file.path(logs, paste0(p, ".out"))
    if (!file.exists(log)) next
    out <- readLines(log, warn = FALSE)
    message("---- the last ", min(lines, length(out)), " lines of ", p, "'s install:")
    message(paste(utils::tail(out, lines), collapse = "\n"))
  }
}

installMissing <- function(pkgs) {
  cores <- max(1L, min(4L, parallel::detectCores(), na.rm = TRUE))
  # Packages with large C/C++ sources (igraph) build in parallel.
  if (Sys.getenv("MAKEFLAGS") == "") Sys.setenv(MAKEFLAGS = paste0("-j", cores))
  logs <- file.path(tempdir(), "install-logs")
  failed <- character(0)
  for (round in 1:3) {
    reasons <- loadFailures(pkgs)
    broken <- names(Filter(Negate(is.null), reasons))
    if (!length(broken)) return(invisible(TRUE))
    if (round == 3) break
    deps <- unique(unlist(lapply(reasons[broken], tooOld)))
    todo <- unique(c(deps, broken))
    message("Installing ", paste(todo, collapse = ", "))
    failed <- installQuietly(todo, logs, cores)
  }
  showInstallLogs(failed, logs)
  for (p in broken) message(p, ": ", reasons[[p]])
  stop("could not install: ", paste(broken, collapse = ", "),
       if (length(failed)) paste0(" (the install of ", paste(failed, collapse = ", "),
                                  " failed; its output is above)"), call. = FALSE)
}

# Debian's r-bioc-* packages, where apt-get can be run.
installDebian <- function(pairs) {
  pkg <- sub(":.*$", "", pairs)
  deb <- sub("^[^:]*:", "", pairs)
  absent <- !vapply(loadFailures(pkg), is.null, logical(1))
  if (!any(absent)) return(invisible(TRUE))
  root <- identical(unname(Sys.info()[["effective_user"]]), "root")
  sudo <- if (root) character(0) else Sys.which("sudo")
  if (!nzchar(Sys.which("apt-get")) || (!root && !nzchar(sudo))) {
    message("Optional packages not installed: ", paste(pkg[absent], collapse = ", "),
            ". Install Debian's ", paste(deb[absent], collapse = ", "),
            " (or the packages from Bioconductor) to map identifiers with an OrgDb;",
            " everything else works without them.")
    return(invisible(FALSE))
  }
  message("Installing ", paste(deb[absent], collapse = ", "))
  run <- function(...) {
    cmd <- c(sudo, ...)
    status <- system2(cmd[[1]], cmd[-1], env = "DEBIAN_FRONTEND=noninteractive")
    if (status != 0) stop("apt-get failed: ", paste(cmd, collapse = " "), call. = FALSE)
  }
  run("apt-get", "update", "-qq")
  run("apt-get", "install", "-y", "-qq", "--no-install-recommends", deb[absent])
  still <- pkg[!vapply(loadFailures(pkg), is.null, logical(1))]
  if (length(still)) stop("could not install: ", paste(still, collapse = ", "), call. = FALSE)
}

if (length(pkgs)) installMissing(pkgs)
if (length(debian)) installDebian(debian)
