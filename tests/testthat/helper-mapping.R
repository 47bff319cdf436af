# What mapIdentifiers() gives without its class and mapping attributes.
plainValues <- function(x) {
  attributes(x) <- attributes(x)[intersect(names(attributes(x)), c("names", "dim", "dimnames"))]
  x
}
