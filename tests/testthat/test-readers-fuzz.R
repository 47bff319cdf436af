# VOREL_READER_FUZZ_N sets the number of cases (300 by default).

# Reads n files mutated from `seeds`; a file that ends any other way than as
# a pathway or a vorel_input_error fails and is kept for a look.
fuzzOutcomes <- function(seeds, n) {
  outcomes <- character(n)
  for (case in seq_len(n)) {
    file <- fuzzFile(seeds)
    outcomes[[case]] <- readOutcome(file)
    if (!outcomes[[case]] %in% c("pathway", "vorel_input_error")) {
      fail(sprintf("case %d (%s, kept for a look): %s", case, file, outcomes[[case]]))
    } else {
      unlink(file)
    }
  }
  outcomes
}

test_that("mutated pathway files give a pathway or a vorel_input_error, nothing else", {
  skip_if_not_installed("xml2")
  set.seed(17)
  seeds <- fuzzSeeds()
  n <- as.integer(Sys.getenv("VOREL_READER_FUZZ_N", "300"))
  outcomes <- fuzzOutcomes(seeds, n)
  # Both outcomes occur: the mutations reach past the parsers' first checks.
  expect_true(all(c("pathway", "vorel_input_error") %in% outcomes))
})

test_that("mutated files of late encodings, group chains, many keys and gzip members end the same way", {
  skip_if_not_installed("xml2")
  set.seed(23)
  text <- function(lines) charToRaw(paste0(paste(lines, collapse = "\n"), "\n"))
  sif <- text(c("A activates B C", "B -| C", "D"))
  seeds <- list(
    kgml = text(c(paste0('<?xml version="1.0"', strrep(" ", 300), 'encoding="ISO-8859-1"?>'), fuzzKgml[-1])),
    kgml = text(c('<?xml version="1.0" encoding="UTF-7"?>', fuzzKgml[-1])),
    kgml = text(c('<pathway name="path:hsa1">', '<entry id="t" name="hsa:0" type="gene"/>',
                  sprintf('<entry id="n%d" name="hsa:%d" type="gene"/>', 1:40, 1:40),
                  '<entry id="g1" name="undefined" type="group"><component id="n1"/></entry>',
                  sprintf('<entry id="g%d" name="undefined" type="group"><component id="g%d"/><component id="n%d"/></entry>',
                          2:40, 1:39, 2:40),
                  sprintf('<relation entry1="g%d" entry2="t"><subtype name="activation"/></relation>', c(5, 40)),
                  "</pathway>")),
    graphml = text(c("<graphml>", sprintf('<key id="k%d" for="node" attr.name="a%d" attr.type="int"/>', 1:40, 1:40),
                     "<graph edgedefault='directed'>",
                     sprintf('<node id="n%d"><data key="k%d">%d</data></node>', 1:40, 40:1, 1:40),
                     '<edge source="n1" target="n2"><data key="v">1</data></edge>', "</graph></graphml>")),
    sif.gz = c(gzipBytes(sif), gzipBytes(text("E inhibits A")), raw(16))
  )
  n <- as.integer(Sys.getenv("VOREL_READER_FUZZ_N", "300")) %/% 2L
  outcomes <- fuzzOutcomes(seeds, n)
  expect_true(all(c("pathway", "vorel_input_error") %in% outcomes))
})
