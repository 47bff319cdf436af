# Reading a pathway file's bytes: only regular files, never more than
# `maxBytes` (inflated bytes included), and gzip checked to its trailer.

# A reader holds some 20 times what it reads (a SIF file of one short
# identifier a line, the worst), so 128 MB keeps it near 2.5 GB.
defaultMaxBytes <- 128 * 2^20
defaultMaxEdges <- 1e6

# A limit argument: one positive number (Inf allowed).
checkLimit <- function(x, what) {
  if (!(is.numeric(x) && length(x) == 1 && !is.na(x) && x > 0)) {
    inputError(sprintf("%s must be one positive number, not %s", what,
                       if (is.numeric(x) && length(x) == 1) format(x) else class(x)[[1]]))
  }
  as.double(x)
}

# "128 MB" / "1000 bytes".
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

# Up to maxBytes bytes of a connection (and `extra` bytes beyond them that
# the caller adds); refuses more.
readLimited <- function(file, what, maxBytes, gzip, extra = 0) {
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
    if (total > maxBytes + extra) tooLarge(file, maxBytes, inflated = gzip)
    chunks[[length(chunks) + 1L]] <- chunk
  }
  unlist(chunks, use.names = FALSE)
}

# A gzip file inflated to its end, every member of it (as `cat a.gz b.gz`
# and block-gzipped files have several). R's gzip reader checks the CRC of
# each member it reaches and warns, but reads a file cut short silently and
# stops at bytes after a member that begin no other: so a member of known
# content is read after the file's own, and only when it comes out whole
# did the file's last member end where it should.
readGzip <- function(file, raw, maxBytes) {
  n <- length(raw)
  if (n < 18) truncatedGzip(file)
  inflated <- inflateMembers(file, raw, maxBytes)
  zeros <- trailingZeros(raw)
  # Zero bytes after the last member (blocks padded to their size): its
  # trailer, which may end in zeros too, ends in the last 9 places.
  if (is.null(inflated) && zeros > 0) {
    for (end in seq.int(n - zeros, min(n - 1, n - zeros + 8))) {
      inflated <- tryCatch(inflateMembers(file, raw[seq_len(end)], maxBytes),
                           vorel_input_error = function(e) NULL)
      if (!is.null(inflated)) break
    }
  }
  if (is.null(inflated)) truncatedGzip(file)
  if (length(inflated) > maxBytes) tooLarge(file, maxBytes, inflated = TRUE)
  if (!length(inflated)) inputError(sprintf('"%s" is empty', file))
  inflated
}

# gzip of "vorel: gzip end\n": one member, read after the file's members.
gzipEnd <- as.raw(c(0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0x2b, 0xcb,
                    0x2f, 0x4a, 0xcd, 0xb1, 0x52, 0x48, 0xaf, 0xca, 0x2c, 0x50, 0x48, 0xcd,
                    0x4b, 0xe1, 0x02, 0x00, 0xd2, 0xd4, 0x4d, 0xb8, 0x10, 0x00, 0x00, 0x00))
gzipEndText <- charToRaw("vorel: gzip end\n")

# The members of `raw` inflated, each checked against its CRC; NULL unless
# the last one ends with its trailer and nothing follows it.
inflateMembers <- function(file, raw, maxBytes) {
  joined <- tempfile(fileext = ".gz")
  on.exit(unlink(joined))
  writeBin(c(raw, gzipEnd), joined)
  out <- readLimited(file, joined, maxBytes, TRUE, extra = length(gzipEndText))
  n <- length(out)
  k <- length(gzipEndText)
  if (n < k || !identical(out[(n - k + 1L):n], gzipEndText)) return(NULL)
  out[seq_len(n - k)]
}

# How many zero bytes end `raw`.
trailingZeros <- function(raw) {
  nonzero <- which(raw != as.raw(0L))
  length(raw) - if (length(nonzero)) max(nonzero) else 0L
}

truncatedGzip <- function(file) {
  inputError(sprintf('"%s" is a truncated or corrupt gzip file: its last member does not end with its trailer; compress it again', file))
}
