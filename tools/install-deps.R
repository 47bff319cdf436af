# Installs, from the configured repositories, whichever of the named packages
# are missing: Rscript tools/install-deps.R pkg1 pkg2 ...
pkgs <- commandArgs(trailingOnly = TRUE)
missing <- pkgs[!vapply(pkgs, requireNamespace, logical(1), quietly = TRUE)]
if (length(missing)) {
  message("Installing ", paste(missing, collapse = ", "))
  install.packages(missing, quiet = TRUE)
  still <- missing[!vapply(missing, requireNamespace, logical(1), quietly = TRUE)]
  if (length(still)) stop("could not install: ", paste(still, collapse = ", "))
}
