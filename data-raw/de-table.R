# Builds inst/extdata/growth-factor-de.csv: a made-up DESeq2 result table as
# write.csv(as.data.frame(results(dds))) writes it, keyed by Ensembl gene IDs
# (counted against an Ensembl annotation, so without version suffixes), for
# every Ensembl gene of the bundled growth-factor.kgml and a few thousand
# other human genes. The values are simulated: a treatment that switches the
# MAPK arm on and the PI3K-AKT brakes off; the other genes are mostly noise.
# Needs org.Hs.eg.db and xml2. Run from the project root with the package
# installed: Rscript data-raw/de-table.R
library(Vorel)
suppressPackageStartupMessages(library(org.Hs.eg.db))
set.seed(20261221)

# Every gene of the map, each its own node.
p <- readPathway("inst/extdata/growth-factor.kgml", expand = "all")
genes <- sub("^hsa:", "", p$nodes$ID[p$nodes$type != "compound"])
pathway <- suppressMessages(AnnotationDbi::select(org.Hs.eg.db, genes, c("ENSEMBL", "SYMBOL"),
                                                  "ENTREZID"))
pathway <- pathway[!is.na(pathway$ENSEMBL), ]

# The treatment's true log2 fold changes, by symbol.
effect <- c(
  EGF = 0.5, EGFR = 1.8, ERBB2 = 0.9, GRB2 = 0.2, SOS1 = 0.3, HRAS = 0.6, KRAS = 1.2,
  NRAS = -0.2, NF1 = -0.8, BRAF = 0.8, RAF1 = 0.7, MAP2K1 = 1.1, MAP2K2 = 0.4, MAPK1 = 0.9,
  MAPK3 = 0.7, DUSP6 = 2.0, ELK1 = 1.0, FOS = 2.5, JUN = 1.6, MYC = 1.4, CCND1 = 1.3,
  PIK3CA = 0.4, PTEN = -0.9, AKT1 = 0.5, MTOR = 0.3, TSC2 = -0.4, GSK3B = -0.3, FOXO3 = -0.6,
  CDKN1B = -1.1, MIR21 = 1.2, MIR143 = -1.5, MIR221 = 0, MIRLET7A1 = 0
)
# Mature microRNAs are mostly lost in a poly(A) library: two are barely
# counted, two not at all.
lowCount <- c(MIR21 = 8, MIR143 = 6, MIR221 = 0, MIRLET7A1 = 0)

# The first Ensembl gene of each Entrez gene carries the effect; further ones
# (alternative loci and the like) are barely expressed.
primary <- !duplicated(pathway$ENTREZID)
pathwayTrue <- ifelse(primary, effect[pathway$SYMBOL], 0)
pathwayMean <- ifelse(primary, round(exp(stats::rnorm(nrow(pathway), 7, 1))), round(stats::runif(nrow(pathway), 0, 3)))
small <- pathway$SYMBOL %in% names(lowCount) & primary
pathwayMean[small] <- lowCount[pathway$SYMBOL[small]]

others <- setdiff(AnnotationDbi::keys(org.Hs.eg.db, "ENSEMBL"), pathway$ENSEMBL)
others <- sort(sample(others, 2800))
otherTrue <- ifelse(stats::runif(length(others)) < 0.05, stats::rnorm(length(others), 0, 1.5),
                    stats::rnorm(length(others), 0, 0.1))
otherMean <- round(exp(stats::rnorm(length(others), 5, 2.2)))

id <- c(pathway$ENSEMBL, others)
baseMean <- c(pathwayMean, otherMean)
truth <- c(pathwayTrue, otherTrue)

# DESeq2's shapes: a standard error that shrinks with the counts, the Wald
# statistic and its p-value, and no estimate for genes without counts. padj is
# NA where independent filtering drops the gene.
lfcSE <- sqrt(0.01 + 4 / (baseMean + 0.5))
log2FoldChange <- truth + stats::rnorm(length(truth), 0, lfcSE)
log2FoldChange[baseMean == 0] <- NA
lfcSE[baseMean == 0] <- NA
stat <- log2FoldChange / lfcSE
pvalue <- 2 * stats::pnorm(-abs(stat))
padj <- rep(NA_real_, length(pvalue))
kept <- !is.na(pvalue) & baseMean >= 10
padj[kept] <- stats::p.adjust(pvalue[kept], "BH")

de <- data.frame(baseMean = signif(baseMean, 5), log2FoldChange = signif(log2FoldChange, 4),
                 lfcSE = signif(lfcSE, 4), stat = signif(stat, 4), pvalue = signif(pvalue, 4),
                 padj = signif(padj, 4), row.names = id)
de <- de[order(rownames(de), method = "radix"), ]
utils::write.csv(de, "inst/extdata/growth-factor-de.csv", quote = FALSE)
