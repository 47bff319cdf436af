# Bioconductor containers as the sample-label null's expr: each gives the
# null (and the test) that its matrix and labels give, a raw-count assay is
# warned about, and a wrong assay or group column is refused by name.

# A pathway, its log-scale matrix with sample names, a count matrix of the
# same shape and the groups, as a SummarizedExperiment would hold them.
bioFixture <- function() {
  set.seed(23)
  p <- randomPathway(20, links = 2)
  ids <- p$nodes$ID
  samples <- sprintf("s%d", 1:8)
  logs <- matrix(stats::rnorm(length(ids) * 8, 7, 2), ncol = 8, dimnames = list(ids, samples))
  logs[1:4, 5:8] <- logs[1:4, 5:8] + 2
  counts <- matrix(stats::rpois(length(ids) * 8, 10^seq(0, 4, length.out = length(ids))), ncol = 8, dimnames = list(ids, samples))
  storage.mode(counts) <- "double"
  group <- factor(rep(c("ctrl", "trt"), 4))
  list(pathway = p, logs = logs, counts = counts, group = group,
       samples = data.frame(condition = group, batch = rep(1:4, each = 2), row.names = samples))
}

test_that("each container gives the null and the test of its matrix and labels", {
  f <- bioFixture()
  reference <- sampleLabelNull(f$logs, f$group, tCutoff = 1)
  containers <- list()
  if (requireNamespace("SummarizedExperiment", quietly = TRUE)) {
    se <- SummarizedExperiment::SummarizedExperiment(
      assays = list(logcounts = f$logs, counts = f$counts),
      colData = f$samples)
    containers$`SummarizedExperiment, first assay by default` <- list(se, "condition", NULL)
    containers$`SummarizedExperiment, assay by name` <-
      list(SummarizedExperiment::SummarizedExperiment(
        assays = list(counts = f$counts, logcounts = f$logs),
        colData = f$samples), "condition", "logcounts")
    containers$`SummarizedExperiment, assay by position, labels given` <-
      list(SummarizedExperiment::SummarizedExperiment(assays = list(f$counts, f$logs)), f$group, 2)
  }
  if (requireNamespace("Biobase", quietly = TRUE)) {
    eset <- Biobase::ExpressionSet(f$logs, phenoData = Biobase::AnnotatedDataFrame(f$samples))
    containers$ExpressionSet <- list(eset, "condition", NULL)
  }
  if (requireNamespace("limma", quietly = TRUE)) {
    elist <- methods::new("EList", list(E = f$logs, targets = f$samples))
    containers$EList <- list(elist, "condition", NULL)
    containers$`EList, labels given` <- list(methods::new("EList", list(E = f$logs)), f$group, NULL)
  }
  skip_if(length(containers) == 0, "no Bioconductor container package installed")
  set.seed(5)
  expected <- testPathway(f$pathway, nperm = 200, exactLimit = 0, null = reference)
  for (case in names(containers)) {
    given <- containers[[case]]
    before <- given[[1]]
    null <- sampleLabelNull(given[[1]], given[[2]], tCutoff = 1, assay = given[[3]])
    expect_identical(null, reference, label = case)
    set.seed(5)
    expect_identical(testPathway(f$pathway, nperm = 200, exactLimit = 0, null = null), expected,
                     label = case)
    expect_identical(given[[1]], before, label = case)
  }
})

test_that("a sparse or delayed assay is read as its plain matrix", {
  skip_if_not_installed("SummarizedExperiment")
  skip_if_not_installed("Matrix")
  f <- bioFixture()
  se <- SummarizedExperiment::SummarizedExperiment(
    assays = list(logcounts = Matrix::Matrix(f$logs, sparse = TRUE)),
    colData = f$samples)
  expect_identical(sampleLabelNull(se, "condition"), sampleLabelNull(f$logs, f$group))
})

test_that("raw counts draw a warning that names the assay and the transforms", {
  skip_if_not_installed("SummarizedExperiment")
  f <- bioFixture()
  se <- SummarizedExperiment::SummarizedExperiment(
    assays = list(counts = f$counts, logcounts = f$logs),
    colData = f$samples)
  w <- expect_warning(null <- sampleLabelNull(se, "condition"), class = "vorel_raw_counts")
  expect_s3_class(w, "vorel_input_warning")
  expect_match(conditionMessage(w), 'expr\'s assay "counts" looks like raw counts (whole numbers from',
               fixed = TRUE)
  expect_match(conditionMessage(w), "DESeq2::vst(), scuttle's logcounts (logNormCounts()) or limma::voom()",
               fixed = TRUE)
  # The counts are still what the null holds: the warning does not change them.
  expect_identical(null$expr, f$counts)
  # Log-scale values, whole-number ones included, draw none; nor do small
  # whole-number values or values below zero.
  rounded <- round(f$logs)
  negative <- f$counts - 5000
  for (m in list(f$logs, rounded, negative, round(f$counts / 100))) {
    quiet <- SummarizedExperiment::SummarizedExperiment(assays = list(m),
                                                        colData = f$samples)
    expect_no_warning(sampleLabelNull(quiet, "condition", tCutoff = 0))
  }
  # A plain matrix is taken as given.
  expect_no_warning(sampleLabelNull(f$counts, f$group))
})

test_that("a wrong assay, group column or assay argument is refused by name", {
  f <- bioFixture()
  expect_error(sampleLabelNull(f$logs, f$group, assay = "logcounts"),
               "assay chooses an assay of a SummarizedExperiment; expr is of class matrix, so leave assay NULL",
               class = "vorel_input_error", fixed = TRUE)
  # Another container is refused with the ones that are read.
  expect_error(sampleLabelNull(list(E = f$logs), f$group),
               "expr must be a numeric matrix of genes x samples, not list; a SummarizedExperiment, a Biobase ExpressionSet or a limma EList is read as its values",
               class = "vorel_input_error", fixed = TRUE)
  skip_if_not_installed("SummarizedExperiment")
  se <- SummarizedExperiment::SummarizedExperiment(
    assays = list(logcounts = f$logs, counts = f$counts),
    colData = f$samples)
  cases <- list(
    list(assay = "vst", group = "condition",
         message = 'assay must name one of expr\'s assays ("logcounts", "counts") or give its position, 1 to 2'),
    list(assay = 3, group = "condition",
         message = 'assay must name one of expr\'s assays ("logcounts", "counts") or give its position, 1 to 2'),
    list(assay = c("logcounts", "counts"), group = "condition",
         message = 'assay must name one of expr\'s assays ("logcounts", "counts") or give its position, 1 to 2'),
    list(assay = NULL, group = "treatment",
         message = 'group "treatment" is not a column of expr\'s colData ("condition", "batch"); name one, or give one group label per sample'),
    # The column is read, then judged as any group is.
    list(assay = NULL, group = "batch",
         message = 'group has 4 levels ("1", "2", "3", "4"); the test compares two groups'),
    list(assay = NULL, group = f$group[-1],
         message = "group has 7 entries for the 8 columns of expr"))
  for (case in cases) {
    expect_error(sampleLabelNull(se, case$group, assay = case$assay), case$message,
                 class = "vorel_input_error", fixed = TRUE)
  }
  empty <- SummarizedExperiment::SummarizedExperiment(assays = list(),
                                                      colData = f$samples)
  expect_error(sampleLabelNull(empty, "condition"),
               "expr is a SummarizedExperiment without assays; give it an assay of log-scale expression",
               class = "vorel_input_error", fixed = TRUE)
  unnamed <- SummarizedExperiment::SummarizedExperiment(assays = list(unname(f$logs)))
  expect_error(sampleLabelNull(unnamed, f$group), "expr must have the node IDs as row names",
               class = "vorel_input_error", fixed = TRUE)
  skip_if_not_installed("Biobase")
  eset <- Biobase::ExpressionSet(f$logs)
  expect_error(sampleLabelNull(eset, f$group, assay = 1),
               "assay chooses an assay of a SummarizedExperiment; expr is of class ExpressionSet, whose values are its exprs(), so leave assay NULL",
               class = "vorel_input_error", fixed = TRUE)
})
