# Arguments that earlier versions took, refused with the call that now does
# the same: `missing` is `unmeasured`; the nulls' own arguments (background,
# strata, expr, group, tCutoff) go to their constructor, which replaces the
# string form of `null`; mcError and maxPerm go to sequentialDraws(), which
# nperm = "auto" stands for; `p` and `nodes` are `pathway`. The exact-test
# limit was nperm, so a call that gave one keeps it as exactLimit. Anything
# else the entry does not take is refused by name.

oldRenamed <- c(missing = "unmeasured", p = "pathway", nodes = "pathway")
oldNullArguments <- c("background", "strata", "expr", "group", "tCutoff")
oldDrawArguments <- c("mcError", "maxPerm")
nullConstructors <- c(permutation = "permutationNull", background = "backgroundNull",
                      samples = "sampleLabelNull")
nullArguments <- list(permutation = "strata", background = c("background", "strata"),
                      samples = c("expr", "group", "tCutoff"))

# `call` is the entry's match.call() (its `...` expanded), `caller` its name
# and `takes` the arguments it takes by name; an entry whose `...` passes
# arguments on (`passes = TRUE`) refuses only the earlier ones.
refuseOldArguments <- function(call, caller, takes, passes = FALSE) {
  args <- as.list(call)[-1]
  given <- names(args)
  if (is.null(given)) given <- rep("", length(args))
  # Only the strings that named a null: another is refused as no null.
  # The nulls' and the draws' arguments were the tests' alone.
  tests <- caller %in% c("testPathway", "scorePathways")
  stringNull <- tests && "null" %in% given && is.character(args$null) && length(args$null) == 1 &&
    args$null %in% names(nullConstructors)
  old <- given[given %in% c(names(oldRenamed), if (tests) c(oldNullArguments, oldDrawArguments))]
  unknown <- setdiff(given[!given %in% c(takes, old, "")], "...")
  if (length(unknown) && !passes) {
    inputError(sprintf("%s() has no argument %s; see ?%s", caller,
                       paste(unknown, collapse = ", "), caller))
  }
  if (any(given == "") && !passes) {
    inputError(sprintf("%s() was given more arguments by position than it takes; give the later ones by name (see ?%s)",
                       caller, caller))
  }
  if (!length(old) && !stringNull) return(invisible())
  shown <- c(if (stringNull) sprintf('null = "%s"', args$null), old)
  newArgs <- args
  for (name in intersect(old, names(oldRenamed))) names(newArgs)[given == name] <- oldRenamed[[name]]
  kind <- NULL
  if (stringNull || any(old %in% oldNullArguments)) {
    kind <- if (stringNull) args$null else if (any(old %in% nullArguments$samples)) "samples"
            else if ("background" %in% old) "background" else "permutation"
    inner <- args[given %in% intersect(oldNullArguments, nullArguments[[kind]])]
    newArgs[given %in% oldNullArguments] <- NULL
    newArgs$null <- if (!stringNull && is.call(args$null)) {
      as.call(c(as.list(args$null), inner))
    } else {
      as.call(c(as.name(nullConstructors[[kind]]), inner))
    }
  }
  if (any(old %in% oldDrawArguments)) {
    draws <- args[given %in% oldDrawArguments]
    newArgs[names(newArgs) %in% oldDrawArguments] <- NULL
    if (identical(args$nperm, "auto")) newArgs$nperm <- as.call(c(as.name("sequentialDraws"), draws))
  }
  if (is.numeric(args$nperm) && !identical(kind, "background") && !"exactLimit" %in% given &&
      !isTRUE(args$nperm == 0)) {
    newArgs$exactLimit <- args$nperm
  }
  newCall <- paste(deparse(as.call(c(as.name(caller), newArgs)), width.cutoff = 500L),
                   collapse = " ")
  inputError(sprintf("%s() no longer takes %s; the same call is now %s", caller,
                     paste(shown, collapse = ", "), newCall))
}

# The readers' `groups` became `expand`: "expand" is expand = "all" and
# "node" expand = "boxes". Refused with the same call under the new name;
# then, for an entry without `...` of its own to pass on, any other argument
# it does not take.
oldGroupModes <- c(expand = "all", node = "boxes")

refuseReaderArguments <- function(call, caller, takes, passes = FALSE) {
  args <- as.list(call)[-1]
  if ("groups" %in% names(args)) {
    given <- args$groups
    newArgs <- args
    names(newArgs)[names(newArgs) == "groups"] <- "expand"
    known <- is.character(given) && length(given) == 1 && given %in% names(oldGroupModes)
    newArgs$expand <- if (known) oldGroupModes[[given]] else "all"
    newCall <- paste(deparse(as.call(c(as.name(caller), newArgs)), width.cutoff = 500L),
                     collapse = " ")
    inputError(sprintf('%s() no longer takes groups; the same call is now %s%s (see ?readPathway)',
                       caller, newCall,
                       if (known) "" else ' for groups = "expand", or expand = "boxes" for groups = "node"'))
  }
  refuseOldArguments(call, caller, takes, passes)
}
