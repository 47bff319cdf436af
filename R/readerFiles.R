# Reading a pathway file's bytes: only regular files, never more than
# `maxBytes` (inflated bytes included), and gzip checked to its trailer.

defaultMaxBytes <- 256 * 2^20
defaultMaxEdges <- 1e6

# A limit argument: one positive number (Inf allowed).
checkLimit <- function(x, what) {
  if (!(is.numeric(x) && length(x) == 1 && !is.na(x) && x > 0)) {
    inputError(sprintf("%s must be one positive number, not %s", what,
                       if (is.numeric(x) && length(x) == 1) format(x) else class(x)[[1]]))
  }
  as.double(x)
}

# "256 MB" / "1000 bytes".
byteText <- function(n) {
  if (n >= 2^20 && n %% 2^20 == 0) sprintf("%s MB", format(n / 2^20, scientific = FALSE))
  else sprintf("%s bytes", format(n, scientific = FALSE, big.mark = " "))
}

checkFile <- function(file) {
  if (!is.character(file) || length(file) != 1 || is.na(file)) {
    inputError("file must be the name of one file")
  }
  if (dir.exists(file)) {
    inputError(sprintf('"%s" is a directory; readPathways() reads the pathway files in a directory', file))
  }
  if (!file.exists(file)) {
    link <- Sys.readlink(file)
    if (!is.na(link) && nzchar(link)) {
      inputError(sprintf('"%s" is a link to "%s", which does not exist', file, link))
    }
    inputError(sprintf('cannot find the file "%s"', file))
  }
}

# Refuses, before it is opened, a file that is not a regular file with
# content: R reports no file types, but FIFOs, sockets and devices all have
# size 0, and opening a FIFO would wait for a writer.
checkRegularFile <- function(file, maxBytes) {
  checkFile(file)
  size <- file.info(file, extra_cols = FALSE)$size
  if (is.na(size) || size == 0) {
    link <- Sys.readlink(file)
    via <- if (!is.na(link) && nzchar(link)) sprintf(' (a link to "%s")', link) else ""
    inputError(sprintf('"%s"%s is empty or not a regular file (a FIFO, socket or device); a pathway file is a regular file that holds a pathway',
                       file, via))
  }
  if (size > maxBytes) tooLarge(file, maxBytes)
  size
}

tooLarge <- function(file, maxBytes, inflated = FALSE) {
  inputError(sprintf('"%s" %s more than maxBytes = %s; give a larger maxBytes to read it',
                     file, if (inflated) "inflates to" else "holds", byteText(maxBytes)))
}

# The bytes of a file, gzipped or not.
readBytes <- function(file, maxBytes = defaultMaxBytes) {
  maxBytes <- checkLimit(maxBytes, "maxBytes")
  size <- checkRegularFile(file, maxBytes)
  raw <- readLimited(file, file, maxBytes, FALSE)
  if (length(raw) >= 2 && raw[[1]] == as.raw(0x1f) && raw[[2]] == as.raw(0x8b)) {
    return(readGzip(file, raw, maxBytes))
  }
  if (length(raw) != size) {
    inputError(sprintf('"%s" changed while it was read: %s where the file system gave %s',
                       file, byteText(length(raw)), byteText(size)))
  }
  raw
}

# Up to maxBytes bytes of a connection; refuses more.
readLimited <- function(file, what, maxBytes, gzip) {
  con <- tryCatch(if (gzip) gzfile(what, "rb") else file(what, "rb", raw = TRUE),
                  error = identity, warning = identity)
  if (inherits(con, "condition")) {
    inputError(sprintf('cannot read "%s": %s', file, conditionMessage(con)))
  }
  on.exit(close(con))
  chunks <- list()
  total <- 0
  repeat {
    chunk <- tryCatch(readBin(con, "raw", 1048576L), error = identity, warning = identity)
    if (inherits(chunk, "condition")) {
      if (gzip) inputError(sprintf('"%s" is a corrupt gzip file (%s); compress it again', file,
                                   conditionMessage(chunk)))
      inputError(sprintf('cannot read "%s": %s', file, conditionMessage(chunk)))
    }
    if (!length(chunk)) break
    total <- total + length(chunk)
    if (total > maxBytes) tooLarge(file, maxBytes, inflated = gzip)
    chunks[[length(chunks) + 1L]] <- chunk
  }
  unlist(chunks, use.names = FALSE)
}

# A gzip file inflated to its end and checked whole: R's gzip reader checks
# the CRC of the data it reaches and warns, but reads a file cut short
# silently, so the trailer's length (ISIZE, the inflated size modulo 2^32)
# is compared here.
readGzip <- function(file, raw, maxBytes) {
  n <- length(raw)
  if (n < 18) truncatedGzip(file)
  inflated <- readLimited(file, file, maxBytes, TRUE)
  isize <- sum(as.double(as.integer(raw[(n - 3):n])) * 256^(0:3))
  if (length(inflated) %% 2^32 != isize) truncatedGzip(file)
  if (!length(inflated)) inputError(sprintf('"%s" is empty', file))
  inflated
}

truncatedGzip <- function(file) {
  inputError(sprintf('"%s" is a truncated or corrupt gzip file: its trailer does not match what it inflates to; compress it again', file))
}
