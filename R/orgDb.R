# Identifiers through an AnnotationDbi OrgDb (org.Hs.eg.db and its kin).

# What identifiers of each keytype look like; anything else is taken for a
# gene symbol.
keytypeShapes <- c(
  ENSEMBL = "^ENS[A-Z]*G[0-9]{6,}([.][0-9]+)?$",
  ENSEMBLTRANS = "^ENS[A-Z]*T[0-9]{6,}([.][0-9]+)?$",
  ENSEMBLPROT = "^ENS[A-Z]*P[0-9]{6,}([.][0-9]+)?$",
  ENTREZID = "^([[:alpha:]]+:)?[0-9]+$",
  REFSEQ = "^[NXY][MRP]_[0-9]+([.][0-9]+)?$"
)
keytypeWords <- c(ENSEMBL = "Ensembl gene IDs", ENSEMBLTRANS = "Ensembl transcript IDs",
                  ENSEMBLPROT = "Ensembl protein IDs", ENTREZID = "Entrez gene IDs",
                  REFSEQ = "RefSeq accessions", SYMBOL = "gene symbols")

# The keytype that most of the keys look like, said in a message.
guessKeytype <- function(keys) {
  keys <- unique(keys[!is.na(keys) & keys != ""])
  share <- vapply(keytypeShapes, function(shape) mean(grepl(shape, keys)), 0)
  keytype <- if (length(keys) && max(share) >= 0.5) names(which.max(share)) else "SYMBOL"
  message(sprintf('mapIdentifiers(): the IDs of x look like %s (%s), so from = "%s"; give from = to say otherwise',
                  keytypeWords[[keytype]], listSome(utils::head(keys, 2)), keytype))
  keytype
}

# Each key's Entrez IDs: a data frame of key positions and Entrez IDs (`via`).
# Ensembl keys lose a version suffix ("ENSG00000134057.15"), Entrez keys an
# organism prefix, since the OrgDb knows neither.
orgDbEntrez <- function(keys, OrgDb, from) {
  usable <- which(!is.na(keys) & keys != "")
  lookup <- keys[usable]
  if (startsWith(from, "ENSEMBL")) lookup <- sub("[.][0-9]+$", "", lookup)
  if (from == "ENTREZID") {
    return(data.frame(key = usable, via = sub(organismPrefix, "", lookup), stringsAsFactors = FALSE))
  }
  known <- unique(lookup[lookup %in% AnnotationDbi::keys(OrgDb, keytype = from)])
  if (!length(known)) return(data.frame(key = integer(0), via = character(0)))
  # select() tells how many of the keys map to several IDs, which the mapping
  # attribute shows.
  table <- suppressMessages(AnnotationDbi::select(OrgDb, keys = known, columns = "ENTREZID",
                                                  keytype = from))
  table <- table[!is.na(table$ENTREZID), , drop = FALSE]
  pairs <- joinOn(usable, lookup, table$ENTREZID, table[[from]])
  data.frame(key = pairs$key, via = pairs$node, stringsAsFactors = FALSE)
}

# Gene symbols for Entrez IDs, NA for those the OrgDb does not know.
orgDbSymbols <- function(entrez, OrgDb) {
  symbols <- rep(NA_character_, length(entrez))
  known <- entrez %in% AnnotationDbi::keys(OrgDb, keytype = "ENTREZID")
  if (!any(known)) return(symbols)
  found <- suppressMessages(AnnotationDbi::mapIds(OrgDb, keys = unique(entrez[known]),
                                                  column = "SYMBOL", keytype = "ENTREZID",
                                                  multiVals = "first"))
  symbols[known] <- unname(found[entrez[known]])
  symbols
}
