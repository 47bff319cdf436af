# The databases of a map's xrefs and the one form their IDs take,
# "<prefix>:<id>". `keytype`: the OrgDb keytype that knows a gene database's
# IDs, through which mapIdentifiers() reaches such nodes from any table.
xrefPrefixes <- data.frame(
  database = c("Entrez Gene", "NCBI Gene", "Ensembl", "UniProt", "Uniprot-TrEMBL",
               "Uniprot-SwissProt", "HGNC", "HGNC Accession", "RefSeq", "miRBase",
               "miRBase Sequence", "ChEBI", "HMDB", "KEGG Compound", "PubChem-compound",
               "ChEMBL compound", "CAS", "Wikidata", "LIPID MAPS", "KEGG Genes", "Reactome"),
  prefix = c("ncbigene", "ncbigene", "ensembl", "uniprot", "uniprot", "uniprot", "hgnc.symbol",
             "hgnc", "refseq", "mirbase", "mirbase", "chebi", "hmdb", "kegg.compound",
             "pubchem.compound", "chembl.compound", "cas", "wikidata", "lipidmaps",
             "kegg.genes", "reactome"),
  keytype = c("ENTREZID", "ENTREZID", "ENSEMBL", "UNIPROT", "UNIPROT", "UNIPROT", "SYMBOL",
              NA, "REFSEQ", NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA, NA),
  stringsAsFactors = FALSE
)

# Each xref as "<prefix>:<id>": a known database's prefix, another's name as
# written. IDs that repeat their database's own prefix ("CHEBI:15377") lose it.
xrefIds <- function(database, id) {
  at <- match(tolower(database), tolower(xrefPrefixes$database))
  prefix <- ifelse(is.na(at), database, xrefPrefixes$prefix[at])
  own <- !is.na(at) & prefix %in% c("chebi", "hgnc")
  id[own] <- sub("^(CHEBI|HGNC):", "", id[own], ignore.case = TRUE)
  paste0(prefix, ":", id)
}

# The prefixes that name a database, never a KEGG organism.
xrefPrefixSet <- unique(xrefPrefixes$prefix)

# Splits IDs of the known prefixes: `prefix` ("" for others) and `id`.
xrefParts <- function(x) {
  prefix <- sub(":.*$", "", x)
  known <- grepl(":", x, fixed = TRUE) & prefix %in% xrefPrefixSet
  list(prefix = ifelse(known, prefix, ""), id = ifelse(known, sub("^[^:]*:", "", x), x))
}
