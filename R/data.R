#' A small example collection of pathways and three contrasts
#'
#' `vorelCollection` is a named list of six made-up signalling pathways
#' ([vorelPathway()] objects) that share genes: growth-factor MAPK signalling,
#' PI3K-AKT survival, p53 apoptosis, Wnt/beta-catenin, NF-kB inflammation and
#' the G1/S cell-cycle switch, 12 to 16 nodes each, microRNAs included. They
#' were written for the package and are not taken from any database.
#' `vorelContrasts` is a matrix of made-up logFC values for the pathways'
#' genes and 300 others (rows) in three contrasts (columns): `treated`, in
#' which the MAPK module is switched on, `knockdown`, in which the apoptosis
#' module is switched off, and `rescue`, which is noise. The script that makes
#' both is `data-raw/collection.R` in the package's sources.
#'
#' @format `vorelCollection`: a named list of 6 `vorel_pathway` objects.
#'   `vorelContrasts`: a numeric matrix with 363 rows and 3 columns.
#' @examples
#' names(vorelCollection)
#' vorelCollection[["p53-apoptosis"]]
#' set.seed(1)
#' result <- scorePathways(vorelCollection, vorelContrasts, nperm = 1000)
#' head(result[order(result$fdr), ])
"vorelCollection"

#' @rdname vorelCollection
"vorelContrasts"
