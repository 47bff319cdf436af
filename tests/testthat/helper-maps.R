# A synthetic KGML map of `entries` gene boxes on a grid (every tenth a
# compound circle, every seventh a box of three genes, one box of 6 and one
# of 9 genes, some labels too long for their box) and `relations` signed
# relations between random boxes, the first from the 6-gene to the 9-gene
# box. Returns the file.
syntheticKgml <- function(entries, relations, seed = 1) {
  set.seed(seed)
  cols <- ceiling(sqrt(entries * 1.6))
  i <- seq_len(entries) - 1L
  x <- 60 + 70 * (i %% cols)
  y <- 40 + 45 * (i %/% cols)
  genes <- ifelse(i %% 7 == 3, 3L, 1L)
  genes[1:2] <- c(6L, 9L)
  compound <- i %% 10 == 9
  genes[compound] <- 1L
  first <- cumsum(c(0L, genes))[seq_len(entries)]
  name <- vapply(seq_len(entries), function(k) {
    if (compound[[k]]) return(sprintf("cpd:C%05d", k))
    paste(sprintf("hsa:%d", 100000 + first[[k]] + seq_len(genes[[k]])), collapse = " ")
  }, "")
  label <- ifelse(i %% 13 == 5, sprintf("VERYLONGGENENAME%d", i), sprintf("G%d", i))
  graphics <- ifelse(compound,
                     sprintf('<graphics name="%s" type="circle" x="%d" y="%d" width="8" height="8"/>', label, x, y),
                     sprintf('<graphics name="%s" type="rectangle" x="%d" y="%d" width="46" height="17"/>', label, x, y))
  entryXml <- sprintf('<entry id="%d" name="%s" type="%s">%s</entry>', seq_len(entries), name,
                      ifelse(compound, "compound", "gene"), graphics)
  ends <- rbind(c(1L, 2L), cbind(sample(entries, relations - 1L, TRUE), sample(entries, relations - 1L, TRUE)))
  ends <- ends[ends[, 1] != ends[, 2], , drop = FALSE]
  subtype <- sample(c("activation", "inhibition", "expression"), nrow(ends), TRUE)
  subtype[[1]] <- "activation"
  relationXml <- sprintf('<relation entry1="%d" entry2="%d" type="PPrel"><subtype name="%s"/></relation>',
                         ends[, 1], ends[, 2], subtype)
  file <- tempfile(fileext = ".kgml")
  writeLines(c('<?xml version="1.0"?>', '<pathway name="path:hsa99999" org="hsa" title="synthetic &amp; &lt;map&gt;">',
               entryXml, relationXml, "</pathway>"), file)
  file
}

# logFC for most of a pathway's nodes, a few left unmeasured.
someLogFC <- function(p, seed = 2) {
  set.seed(seed)
  v <- stats::setNames(round(stats::rnorm(nrow(p$nodes)), 3), p$nodes$ID)
  v[-seq(3, length(v), by = 5)]
}
