# The nodes' types as the codes the masked pass counts microRNAs by: 1 for
# "miRNA" whether or not the pathway has one, then the other types in the
# order they first appear. Found in compiled code where that is exact (ASCII
# types, few of them), else by R's match().
typeCodes <- function(types) {
  codes <- nativeTypeCodes(types)
  if (is.null(codes)) match(types, unique(c("miRNA", types))) else codes
}
