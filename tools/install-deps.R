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
# because a dependency is too old gets that dependency installed too.
args <- commandArgs(trailingOnly = TRUE)
debian <- sub("^--debian=", "", grep("^--debian=", args, value = TRUE))
pkgs <- grep("^--", args, value = TRUE, invert = TRUE)

# NULL when `pkg` loads, else the reason.
loadFailure <- function(pkg) {
  script <- sprintf(
    "r <- tryCatch({loadNamespace('%s'); ''}, error = conditionMessage); cat(r)", pkg)
  env <- paste0("R_LIBS=", paste(.libPaths(), collapse = .Platform$path.sep))
  out <- suppressWarnings(system2(file.path(R.home("bin"), "Rscript"),
                                  c("--no-save", "--no-restore", "-e", shQuote(script)),
                                  stdout = TRUE, stderr = FALSE, env = env))
  status <- attr(out, "status")
  reason <- paste(out, collapse = " ")
  if (is.null(status) && !nzchar(reason)) NULL else if (nzchar(reason)) reason else "does not load"
}

# Dependencies named in a load failure as present but too old.
tooOld <- function(reason) {
  hits <- regmatches(reason, gregexpr("namespace [^ ]+ [^ ]+ is (already|being) loaded, but", reason))[[1]]
  unique(gsub("^namespace .(.+). [^ ]+ is.*$", "\\1", hits))
}

installMissing <- function(pkgs) {
  cores <- max(1L, min(4L, parallel::detectCores(), na.rm = TRUE))
  # Packages with large C/C++ sources (igraph) build in parallel.
  if (Sys.getenv("MAKEFLAGS") == "") Sys.setenv(MAKEFLAGS = paste0("-j", cores))
  for (round in 1:3) {
    reasons <- lapply(stats::setNames(nm = pkgs), loadFailure)
    broken <- names(Filter(Negate(is.null), reasons))
    if (!length(broken)) return(invisible(TRUE))
    if (round == 3) break
    deps <- unique(unlist(lapply(reasons[broken], tooOld)))
    todo <- unique(c(deps, broken))
    message("Installing ", paste(todo, collapse = ", "))
    utils::install.packages(todo, quiet = TRUE, Ncpus = cores)
  }
  for (p in broken) message(p, ": ", reasons[[p]])
  stop("could not install: ", paste(broken, collapse = ", "), call. = FALSE)
}

# Debian's r-bioc-* packages, where apt-get can be run.
installDebian <- function(pairs) {
  pkg <- sub(":.*$", "", pairs)
  deb <- sub("^[^:]*:", "", pairs)
  absent <- vapply(pkg, function(p) !is.null(loadFailure(p)), logical(1))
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
  still <- pkg[vapply(pkg, function(p) !is.null(loadFailure(p)), logical(1))]
  if (length(still)) stop("could not install: ", paste(still, collapse = ", "), call. = FALSE)
}

if (length(pkgs)) installMissing(pkgs)
if (length(debian)) installDebian(debian)
