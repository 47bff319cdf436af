# Identifiers through an AnnotationDbi OrgDb (org.Hs.eg.db and its kin).

# What an OrgDb answers, or an error naming the question when it cannot
# answer (a closed database connection, a method that fails).
askOrgDb <- function(expr, question) {
  tryCatch(expr, error = function(e) {
    inputError(sprintf("OrgDb could not answer %s: %s; give a working OrgDb such as org.Hs.eg.db::org.Hs.eg.db",
                       question, conditionMessage(e)))
  })
}

# KEGG's organism codes of the species that OrgDbs are commonly built for.
keggOrganisms <- c(
  "Homo sapiens" = "hsa", "Mus musculus" = "mmu", "Rattus norvegicus" = "rno",
  "Danio rerio" = "dre", "Drosophila melanogaster" = "dme", "Saccharomyces cerevisiae" = "sce",
  "Caenorhabditis elegans" = "cel", "Arabidopsis thaliana" = "ath", "Bos taurus" = "bta",
  "Gallus gallus" = "gga", "Sus scrofa" = "ssc", "Macaca mulatta" = "mcc",
  "Canis familiaris" = "cfa", "Xenopus laevis" = "xla", "Escherichia coli" = "eco"
)

# The KEGG code of the OrgDb's species, from its metadata, or the caller's
# `organism`; the two must agree where both are known.
orgDbOrganism <- function(OrgDb, organism) {
  species <- tryCatch(AnnotationDbi::species(OrgDb), error = function(e) NA_character_)
  species <- if (is.character(species) && length(species) == 1) species else NA_character_
  code <- if (!is.na(species) && species %in% names(keggOrganisms)) keggOrganisms[[species]]
  if (is.null(organism)) {
    if (is.null(code)) {
      inputError(sprintf('the OrgDb is for %s, whose KEGG organism code mapIdentifiers() does not know; give organism = the code of its node IDs\' prefix, such as "hsa"',
                         if (is.na(species)) "an unnamed species" else sprintf('"%s"', species)))
    }
    return(code)
  }
  if (!is.null(code) && code != organism) {
    inputError(sprintf('organism = "%s" contradicts the OrgDb, which is for %s ("%s"); give the OrgDb of the organism, or organism = "%s"',
                       organism, species, code, code))
  }
  organism
}

# Refuses an OrgDb of another species than a pathway's `organism` (a
# WikiPathways map's "Homo sapiens", a KEGG map's "hsa"), naming both.
checkPathwaySpecies <- function(to, OrgDb, organism) {
  pathways <- if (inherits(to, "vorel_pathway")) list(to) else to
  species <- tryCatch(AnnotationDbi::species(OrgDb), error = function(e) NA_character_)
  if (!(is.character(species) && length(species) == 1)) species <- NA_character_
  given <- names(pathways)
  for (i in seq_along(pathways)) {
    own <- pathways[[i]]$organism
    if (!(is.character(own) && length(own) == 1 && !is.na(own))) next
    code <- if (own %in% names(keggOrganisms)) keggOrganisms[[own]] else tolower(own)
    if (code == organism || identical(own, species)) next
    what <- pathways[[i]]$title
    if (!is.null(given) && nzchar(given[[i]])) what <- given[[i]]
    what <- if (is.null(what)) "" else sprintf(' "%s"', what)
    inputError(sprintf('the OrgDb is for %s ("%s"), but the pathway%s is of "%s"; give the OrgDb of the pathway\'s species',
                       if (is.na(species)) "an unnamed species" else sprintf('"%s"', species),
                       organism, what, own))
  }
  invisible(organism)
}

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
# organism prefix, since the OrgDb knows neither; an Entrez key with another
# organism's prefix ("mmu:1029" through a human OrgDb) is another gene and
# has none.
orgDbEntrez <- function(keys, OrgDb, from, organism) {
  usable <- which(!is.na(keys) & keys != "")
  lookup <- keys[usable]
  if (startsWith(from, "ENSEMBL")) lookup <- sub("[.][0-9]+$", "", lookup)
  if (from == "ENTREZID") {
    form <- splitPrefix(lookup)
    own <- form$prefix %in% c("", organism)
    return(data.frame(key = usable[own], via = form$rest[own], stringsAsFactors = FALSE))
  }
  known <- askOrgDb(AnnotationDbi::keys(OrgDb, keytype = from), sprintf('keys(keytype = "%s")', from))
  known <- unique(lookup[lookup %in% known])
  if (!length(known)) return(data.frame(key = integer(0), via = character(0)))
  # select() tells how many of the keys map to several IDs, which the mapping
  # attribute shows.
  table <- askOrgDb(suppressMessages(AnnotationDbi::select(OrgDb, keys = known, columns = "ENTREZID",
                                                           keytype = from)),
                    sprintf('select(keytype = "%s", columns = "ENTREZID")', from))
  checkSelected(table, from)
  table <- table[!is.na(table$ENTREZID), , drop = FALSE]
  pairs <- joinOn(usable, lookup, normaliseIds(table$ENTREZID), normaliseIds(table[[from]]))
  data.frame(key = pairs$key, via = pairs$node, stringsAsFactors = FALSE)
}

# select() must give a table of the keytype and ENTREZID as text or numbers.
checkSelected <- function(table, from) {
  columns <- if (is.data.frame(table)) names(table)
  fits <- is.data.frame(table) && all(c(from, "ENTREZID") %in% columns) &&
    all(vapply(table[c(from, "ENTREZID")], function(v) {
      is.null(attr(v, "dim", exact = TRUE)) && !is.list(v) &&
        (is.character(v) || is.factor(v) || is.integer(v) || (is.logical(v) && all(is.na(v))))
    }, NA))
  if (!fits) {
    inputError(sprintf('OrgDb\'s select() gave %s, not a table of the columns "%s" and "ENTREZID" as text; give a working OrgDb such as org.Hs.eg.db::org.Hs.eg.db',
                       if (is.data.frame(table)) sprintf("the columns %s", listSome(columns)) else class(table)[[1]],
                       from))
  }
  invisible(table)
}

# Gene symbols for Entrez IDs, NA for those the OrgDb does not know.
orgDbSymbols <- function(entrez, OrgDb) {
  symbols <- rep(NA_character_, length(entrez))
  known <- entrez %in% askOrgDb(AnnotationDbi::keys(OrgDb, keytype = "ENTREZID"),
                                'keys(keytype = "ENTREZID")')
  if (!any(known)) return(symbols)
  found <- askOrgDb(suppressMessages(AnnotationDbi::mapIds(OrgDb, keys = unique(entrez[known]),
                                                           column = "SYMBOL", keytype = "ENTREZID",
                                                           multiVals = "first")),
                    'mapIds(column = "SYMBOL")')
  symbols[known] <- unname(found[entrez[known]])
  symbols
}

# --- OrgDb and mapping -------------------------------------------------------

# The OrgDb object, given as one or by its package's name. Only a real
# AnnotationDbi OrgDb (a reference class object) is asked anything: an object
# that merely carries the class name has none of its methods.
checkOrgDb <- function(OrgDb, what) {
  needPackage("AnnotationDbi", what)
  if (is.character(OrgDb) && length(OrgDb) == 1 && !is.na(OrgDb)) {
    needPackage(OrgDb, what)
    name <- OrgDb
    OrgDb <- tryCatch(getExportedValue(name, name), error = function(e) NULL)
    if (is.null(OrgDb)) {
      inputError(sprintf('the package "%s" holds no object "%s"; give OrgDb as the object, such as org.Hs.eg.db::org.Hs.eg.db',
                         name, name))
    }
  }
  if (!(isS4(OrgDb) && methods::is(OrgDb, "OrgDb"))) {
    inputError(sprintf("OrgDb must be an AnnotationDbi OrgDb such as org.Hs.eg.db::org.Hs.eg.db, not %s",
                       if (inherits(OrgDb, "OrgDb")) sprintf('an object that only claims the class "OrgDb" (%s)',
                                                             if (isS4(OrgDb)) "S4" else "S3")
                       else class(OrgDb)[[1]]))
  }
  if (!"ENTREZID" %in% askOrgDb(AnnotationDbi::columns(OrgDb), "columns()")) {
    inputError("OrgDb has no ENTREZID column to map identifiers through; give map = a table from x's IDs to node IDs")
  }
  OrgDb
}

checkKeytype <- function(from, OrgDb, keys) {
  if (is.null(from)) return(guessKeytype(keys))
  keytypes <- askOrgDb(AnnotationDbi::keytypes(OrgDb), "keytypes()")
  if (is.character(from) && length(from) == 1 && toupper(from) %in% keytypes) return(toupper(from))
  shown <- if (is.character(from) && length(from) == 1) sprintf('"%s"', from) else class(from)[[1]]
  inputError(sprintf("from must be one of the OrgDb's keytypes (%s), or NULL to guess it from the IDs; not %s",
                     listSome(keytypes, 8), shown))
}

# The `organism` argument: NULL, or one KEGG organism code, in lower case.
checkOrganism <- function(organism) {
  if (is.null(organism)) return(NULL)
  if (!(is.character(organism) && length(organism) == 1 && !is.na(organism) &&
        grepl("^[[:alpha:]]+$", organism))) {
    inputError(sprintf('organism must be one KEGG organism code such as "hsa" or "mmu", or NULL; not %s',
                       if (is.character(organism)) listSome(organism, 3) else class(organism)[[1]]))
  }
  tolower(organism)
}

# mapIdentifiers() goes through a map, an OrgDb or neither; `from` belongs to
# the OrgDb.
checkMappingRoute <- function(map, OrgDb, from) {
  if (!is.null(map) && !is.null(OrgDb)) inputError("give map or OrgDb, not both")
  if (!is.null(from) && is.null(OrgDb)) {
    inputError("from names a keytype of an OrgDb; give OrgDb too, such as org.Hs.eg.db::org.Hs.eg.db")
  }
  invisible(TRUE)
}
