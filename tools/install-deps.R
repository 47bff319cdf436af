# Installs, from the configured repositories, whichever of the named packages
# are missing: Rscript tools/install-deps.R pkg1 pkg2 ...
pkgs <- commandArgs(trailingOnly = TRUE)
missing <- pkgs[!vapply(pkgs, requireNamespace, logical(1), quietly = TRUE)]
if (length(missing)) {
  message("Installing ", paste(missing, collapse = ", "))
  # Packages with large C/C++ sources (igraph) build in parallel.
  cores <- max(1L, min(4L, parallel::detectCores(), na.rm = TRUE))
  if (Sys.getenv("MAKEFLAGS") == "") Sys.setenv(MAKEFLAGS = paste0("-j", cores))
  install.packages(missing, quiet = TRUE, Ncpus = cores)
  still <- missing[!vapply(missing, requireNamespace, logical(1), quietly = TRUE)]
  if (length(still)) stop("could not install: ", paste(still, collapse = ", "))
}
