# The members of group nodes: KEGG complexes read as one node each
# (readKGML(groups = "node")), whose value mapIdentifiers() collapses from
# the values of their members.

# The members part of a pathway without groups, built once: every score of
# a pathway without groups asks for it.
noMembersTable <- data.frame(group = character(0), ID = character(0), stringsAsFactors = FALSE)
noMembers <- function() noMembersTable

# The members of the pathway's groups, empty when it has none (an object
# built before groups existed has no part for them).
pathwayMembers <- function(pathway) {
  if (is.null(pathway$members)) noMembers() else pathway$members
}

# Scoring values keyed by the members of a group, not by the group, leaves
# the complex unmeasured: worth a warning that names a few such groups.
warnUnreachedGroups <- function(pathway, keys) {
  members <- pathwayMembers(pathway)
  if (!nrow(members) || !length(keys)) return(invisible())
  reached <- members$ID %in% keys & !members$group %in% keys
  groups <- unique(members$group[reached])
  if (!length(groups)) return(invisible())
  inputWarning(sprintf(
    "logFC names members of %s but not the groups themselves: %s; a group is one node whose value mapIdentifiers() collapses from its members', so these complexes count as unmeasured; pass the values through mapIdentifiers(logFC, pathway)",
    count(length(groups), "group node"), listSome(groups)))
}
