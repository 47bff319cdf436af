#' Label a pathway's genes with their symbols
#'
#' KGML gives a symbol for the first gene of an entry only; the further genes
#' of the entry keep their identifiers as labels, and other formats give no
#' labels at all. `labelNodes()` fills the `label` of every node whose
#' identifier is an Entrez gene ID, bare (`"1029"`) or organism-prefixed
#' (`"hsa:1029"`), with the gene's symbol from an OrgDb, so that plots and
#' node tables show symbols. A box or group node (one with `members`, as
#' [readKGML()] reads a box of several genes, `"hsa:1019+hsa:1021"`, or a
#' box drawn again, `"hsa:1017#2"`) is labelled by its members' symbols
#' joined by `"/"` (`"CDK4/CDK6"`; a member the OrgDb does not know shows
#' its identifier without the organism prefix). Nodes the OrgDb does not
#' know (compounds, genes of other identifiers) keep their label, or their
#' identifier where they have none. Needs the package AnnotationDbi.
#'
#' @param pathway A [vorelPathway()] object, or a list of them.
#' @param ... Not used: an argument of another name is refused.
#' @param OrgDb An AnnotationDbi OrgDb, such as `org.Hs.eg.db::org.Hs.eg.db`,
#'   or the name of its package.
#' @return The pathway (or list) with the filled `label` column; the object
#'   given is left as it is, and nothing but the labels changes.
#' @seealso [mapIdentifiers()], [plot.vorel_pathway()].
#' @examples
#' # Loading org.Hs.eg.db takes a few seconds.
#' \donttest{
#' if (requireNamespace("org.Hs.eg.db", quietly = TRUE) &&
#'     requireNamespace("xml2", quietly = TRUE)) {
#'   p <- readPathway(system.file("extdata", "growth-factor.kgml", package = "Vorel"))
#'   labelled <- labelNodes(p, org.Hs.eg.db::org.Hs.eg.db)
#'   data.frame(ID = p$nodes$ID, read = p$nodes$label, filled = labelled$nodes$label)
#' }
#' }
#' @export
labelNodes <- function(pathway, OrgDb, ...) {
  # `p` would match `pathway` partially: asked of the call as written.
  call <- sys.call()
  if ("p" %in% names(call)) {
    names(call)[names(call) == "p"] <- "pathway"
    inputError(sprintf("labelNodes() no longer takes p; the same call is now %s",
                       paste(deparse(match.call(labelNodes, call), width.cutoff = 500L),
                             collapse = " ")))
  }
  refuseOldArguments(match.call(), "labelNodes", c("pathway", "OrgDb"))
  p <- pathway
  if (!inherits(p, "vorel_pathway") && is.list(p) && length(p)) {
    for (i in seq_along(p)) checkPathway(p[[i]], sprintf("pathway[[%d]]", i))
    OrgDb <- checkOrgDb(OrgDb, "labelNodes()")
    return(lapply(p, labelOne, OrgDb))
  }
  checkPathway(p, "pathway")
  OrgDb <- checkOrgDb(OrgDb, "labelNodes()")
  labelOne(p, OrgDb)
}

labelOne <- function(p, OrgDb) {
  ids <- p$nodes$ID
  label <- if (is.null(p$nodes$label)) ids else as.character(p$nodes$label)
  members <- pathwayMembers(p)
  # One OrgDb lookup for the nodes' and the members' genes.
  genes <- unique(c(ids, members$ID))
  entrez <- grepl(keytypeShapes[["ENTREZID"]], genes)
  symbol <- rep(NA_character_, length(genes))
  symbol[entrez] <- orgDbSymbols(sub(organismPrefix, "", genes[entrez]), OrgDb)
  own <- symbol[match(ids, genes)]
  label <- ifelse(is.na(own), label, own)
  if (nrow(members)) {
    # A box or group node: its members' symbols (their IDs where the OrgDb
    # knows none), joined by "/".
    shown <- symbol[match(members$ID, genes)]
    shown[is.na(shown)] <- sub(organismPrefix, "", members$ID[is.na(shown)])
    joined <- vapply(split(shown, factor(members$group, unique(members$group))), paste, "",
                     collapse = "/")
    at <- match(names(joined), ids)
    label[at] <- unname(joined)
  }
  label[is.na(label)] <- ids[is.na(label)]
  p$nodes$label <- label
  p
}
