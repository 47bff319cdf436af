# Builds the bundled example collection (data/vorelCollection.rda) and its
# contrasts (data/vorelContrasts.rda). The pathways are made up for the
# package: small signalling modules that share genes, written by hand.
# Run from the project root with the package installed: Rscript data-raw/collection.R
library(Vorel)

# from, to, value: "->" activation, "-|" inhibition.
edgeTable <- function(text) {
  lines <- strsplit(trimws(strsplit(text, "\n")[[1]]), "[[:space:]]+")
  lines <- lines[lengths(lines) == 3]
  data.frame(from = vapply(lines, `[`, "", 1), to = vapply(lines, `[`, "", 3),
             value = vapply(lines, `[`, "", 2))
}

modules <- list(
  "growth-factor-MAPK" = "
    EGF -> EGFR
    EGFR -> GRB2
    GRB2 -> SOS1
    SOS1 -> KRAS
    KRAS -> BRAF
    KRAS -> RAF1
    BRAF -> MAP2K1
    RAF1 -> MAP2K1
    MAP2K1 -> MAPK1
    MAP2K1 -> MAPK3
    MAPK1 -> ELK1
    MAPK3 -> ELK1
    ELK1 -> FOS
    MAPK1 -> DUSP6
    DUSP6 -| MAPK1
    FOS -> CCND1
    let-7a -| KRAS
    miR-21 -| DUSP6",
  "PI3K-AKT-survival" = "
    EGFR -> PIK3CA
    KRAS -> PIK3CA
    PIK3CA -> AKT1
    PTEN -| AKT1
    AKT1 -| TSC2
    TSC2 -| MTOR
    AKT1 -| FOXO3
    AKT1 -| GSK3B
    AKT1 -| BAD
    BAD -| BCL2
    FOXO3 -> CDKN1B
    GSK3B -| CCND1
    MTOR -> RPS6KB1
    miR-21 -| PTEN
    miR-221 -| CDKN1B",
  "p53-apoptosis" = "
    TP53 -> MDM2
    MDM2 -| TP53
    TP53 -> CDKN1A
    TP53 -> BAX
    TP53 -> BBC3
    BBC3 -| BCL2
    BCL2 -| BAX
    BAX -> CYCS
    CYCS -> APAF1
    APAF1 -> CASP9
    CASP9 -> CASP3
    AKT1 -> MDM2
    miR-34a -| BCL2
    miR-34a -| MDM2",
  "Wnt-beta-catenin" = "
    WNT3A -> FZD1
    WNT3A -> LRP6
    FZD1 -> DVL1
    LRP6 -> DVL1
    DVL1 -| GSK3B
    GSK3B -| CTNNB1
    APC -| CTNNB1
    AXIN1 -| CTNNB1
    CTNNB1 -> TCF7
    TCF7 -> MYC
    TCF7 -> CCND1
    TCF7 -> AXIN2
    AXIN2 -| CTNNB1
    let-7a -| MYC",
  "NFkB-inflammation" = "
    TNF -> TNFRSF1A
    TNFRSF1A -> TRADD
    TRADD -> TRAF2
    TRADD -> RIPK1
    TRAF2 -> IKBKB
    RIPK1 -> IKBKB
    IKBKB -| NFKBIA
    NFKBIA -| RELA
    RELA -> NFKBIA
    RELA -> IL6
    RELA -> IL1B
    RELA -> BCL2
    IL1B -> IKBKB
    miR-146a -| TRAF2
    miR-155 -| RELA",
  "cell-cycle-G1S" = "
    CCND1 -> CDK4
    CCND1 -> CDK6
    CDK4 -| RB1
    CDK6 -| RB1
    RB1 -| E2F1
    E2F1 -> CCNE1
    CCNE1 -> CDK2
    CDK2 -| RB1
    CDKN1A -| CDK2
    CDKN1B -| CDK2
    CDKN2A -| CDK4
    MYC -> E2F1
    E2F1 -> MYC
    miR-17 -| E2F1"
)

set.seed(20261221)
weightOf <- function(ids) stats::setNames(round(stats::runif(length(ids), 0.6, 1.6), 1), ids)
genes <- unique(unlist(lapply(modules, function(m) unlist(edgeTable(m)[c("from", "to")]))))
weights <- weightOf(genes)

vorelCollection <- lapply(modules, function(text) {
  edges <- edgeTable(text)
  ids <- unique(c(edges$from, edges$to))
  nodes <- data.frame(ID = ids, weights = unname(weights[ids]),
                      type = ifelse(grepl("^(miR|let)-", ids), "miRNA", "gene"))
  vorelPathway(nodes, edges)
})

# Three contrasts over the pathways' genes and 300 others. The treatment
# switches the MAPK module on and the knockdown of TP53 switches the apoptosis
# module off: their genes change in the directions their edges imply, walking
# the edges from the module's first node. The rescue is noise.
coherentSigns <- function(pathway, root, rootSign) {
  ids <- pathway$nodes$ID
  signs <- stats::setNames(rep(NA_real_, length(ids)), ids)
  signs[[root]] <- rootSign
  edges <- pathway$edges
  repeat {
    known <- !is.na(signs[edges$from]) & is.na(signs[edges$to])
    back <- !is.na(signs[edges$to]) & is.na(signs[edges$from])
    if (!any(known | back)) break
    signs[edges$to[known]] <- signs[edges$from[known]] * sign(edges$value[known])
    signs[edges$from[back]] <- signs[edges$to[back]] * sign(edges$value[back])
  }
  signs[is.na(signs)] <- rootSign
  signs
}

background <- sprintf("GENE%03d", 1:300)
all <- c(genes, background)
set.seed(4)
contrasts <- matrix(stats::rnorm(length(all) * 3, sd = 0.5), ncol = 3,
                    dimnames = list(all, c("treated", "knockdown", "rescue")))
plant <- function(contrasts, pathway, root, rootSign, column) {
  signs <- coherentSigns(vorelCollection[[pathway]], root, rootSign)
  contrasts[names(signs), column] <- signs * (abs(contrasts[names(signs), column]) + 0.7)
  contrasts
}
contrasts <- plant(contrasts, "growth-factor-MAPK", "EGF", 1, "treated")
contrasts <- plant(contrasts, "p53-apoptosis", "TP53", -1, "knockdown")
vorelContrasts <- round(contrasts, 3)

save(vorelCollection, file = "data/vorelCollection.rda", compress = "xz")
save(vorelContrasts, file = "data/vorelContrasts.rda", compress = "xz")
