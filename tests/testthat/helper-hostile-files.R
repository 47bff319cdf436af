# Files built to break a reader, and what each is refused with: read by
# test-readers-hostile.R, and timed by bench/limits.R, which sources this.

onePathway <- '<pathway name="path:hsa1"><entry id="1" name="hsa:1" type="gene"/></pathway>'
oneGraph <- "<graphml><graph><node id='a'/></graph></graphml>"
kgmlFile <- function(body) fixtureFile(c('<pathway name="path:hsa1">', body, "</pathway>"), ".kgml")

gzipFile <- function(bytes, ext) {
  file <- tempfile(fileext = ext)
  writeBin(gzipBytes(bytes), file)
  file
}

entityMessage <- '"{file}" declares entities in its DOCTYPE; KGML, GPML and GraphML need none, and expanding them can exhaust the memory: remove the <!ENTITY> declarations'
encodingMessage <- function(encoding) {
  sprintf('"{file}" declares the encoding "%s"; KGML, GPML and GraphML files are UTF-8, US-ASCII or ISO-8859-1: save it as UTF-8',
          encoding)
}
truncatedMessage <- '"{file}" is a truncated or corrupt gzip file: its last member does not end with its trailer; compress it again'
notRegular <- '"{file}"{via} is empty or not a regular file (a FIFO, socket or device); a pathway file is a regular file that holds a pathway'

# Each case: a function that makes the file, the arguments beside it, and
# the message ("{file}" for the file's path).
refused <- list(
  "an internal entity in KGML, used many times" = list(
    function() fixtureFile(c('<?xml version="1.0"?>',
                             sprintf('<!DOCTYPE pathway [<!ENTITY a "%s">]>', strrep("a", 1000)),
                             sprintf('<pathway title="%s"/>', strrep("&a;", 5000))), ".kgml"),
    list(), entityMessage),
  "an external entity in KGML" = list(
    function() fixtureFile(c('<!DOCTYPE pathway [<!ENTITY x SYSTEM "file:///etc/passwd">]>',
                             '<pathway title="&x;"/>'), ".xml"),
    list(), entityMessage),
  "nested entities in GraphML" = list(
    function() fixtureFile(c('<!DOCTYPE graphml [', '<!ENTITY a "aaaaaaaaaa">',
                             sprintf('<!ENTITY %s "%s">', letters[2:10], strrep(sprintf("&%s;", letters[1:9]), 10)),
                             ']>', "<graphml><graph><node id='&j;'/></graph></graphml>"), ".graphml"),
    list(), entityMessage),
  "a parameter entity in GraphML" = list(
    function() fixtureFile(c('<!DOCTYPE graphml [<!ENTITY % p SYSTEM "http://example.invalid/x.dtd"> %p;]>',
                             oneGraph), ".graphml"),
    list(), entityMessage),
  "UTF-16, which hides a declaration from a search of the bytes" = list(
    function() fixtureFile(iconv(onePathway, "UTF-8", "UTF-16", toRaw = TRUE)[[1]], ".kgml"),
    list(), '"{file}" holds NUL bytes: it is not UTF-8 text (UTF-16, perhaps); save it as UTF-8'),
  "UTF-7, which hides one as well" = list(
    function() fixtureFile(c('<?xml version="1.0" encoding="UTF-7"?>', onePathway), ".kgml"),
    list(), encodingMessage("UTF-7")),
  "an encoding name that is not text" = list(
    function() fixtureFile(c(charToRaw('<?xml version="1.0" encoding="UTF-\xc3\xa98"?>'), charToRaw(onePathway)), ".kgml"),
    list(), encodingMessage("UTF-??8")),
  "a plain file over maxBytes" = list(
    function() fixtureFile(rep("A activates B", 100), ".sif"),
    list(maxBytes = 1000), '"{file}" holds more than maxBytes = 1 000 bytes; give a larger maxBytes to read it'),
  "a small gzip file that inflates past maxBytes" = list(
    function() gzipFile(charToRaw(strrep("A activates B\n", 1e5)), ".sif.gz"),
    list(maxBytes = 2^20), '"{file}" inflates to more than maxBytes = 1 MB; give a larger maxBytes to read it'),
  "a gzip file cut in half" = list(
    function() {
      z <- gzipBytes(charToRaw(paste0(sprintf("g%d activates g%d\n", 1:2e4, 2:20001), collapse = "")))
      fixtureFile(z[seq_len(length(z) %/% 2)], ".sif.gz")
    },
    list(), truncatedMessage),
  "a gzip file without its trailer" = list(
    function() {
      z <- gzipBytes(charToRaw("A activates B\n"))
      fixtureFile(z[seq_len(length(z) - 8)], ".sif.gz")
    },
    list(), '"{file}" is a corrupt gzip file (invalid or incomplete compressed data); compress it again'),
  "a gzip file whose CRC does not match" = list(
    function() {
      z <- gzipBytes(charToRaw("A activates B\n"))
      z[length(z) - 7] <- xor(z[length(z) - 7], as.raw(1))
      fixtureFile(z, ".sif.gz")
    },
    list(), '"{file}" is a corrupt gzip file (invalid or incomplete compressed data); compress it again'),
  "two 3000-gene KGML entries and one relation" = list(
    function() fixtureFile(c("<pathway>",
      sprintf('<entry id="%d" name="%s" type="gene"/>', 1:2,
              c(paste0("hsa:", 1:3000, collapse = " "), paste0("hsa:", 3001:6000, collapse = " "))),
      '<relation entry1="1" entry2="2"><subtype name="activation"/></relation>', "</pathway>"), ".kgml"),
    list(expand = "all"), '"{file}": its relations, carried to every gene of their multi-gene entries and groups, give 9 000 000 edges, more than maxEdges = 1 000 000; give a larger maxEdges to read it'),
  "SIF lines over maxEdges" = list(
    function() fixtureFile("A activates B C D", ".sif"),
    list(maxEdges = 2), '"{file}": its lines give 3 edges, more than maxEdges = 2; give a larger maxEdges to read it'),
  "GraphML edges over maxEdges" = list(
    function() fixtureFile("<graphml><graph><node id='a'/><edge source='a' target='a'/></graph></graphml>", ".graphml"),
    list(maxEdges = 0.5), '"{file}": its <edge> elements give 1 edges, more than maxEdges = 0.5; give a larger maxEdges to read it'),
  "UTF-7 declared past the first 300 bytes, the DOCTYPE and its entities in UTF-7" = list(
    function() fixtureFile(c(charToRaw(paste0('<?xml version="1.0"', strrep(" ", 400), 'encoding="UTF-7"?>\n')),
                             iconv('<!DOCTYPE pathway [<!ENTITY a "aaaa">]><pathway title="&a;&a;"/>',
                                   "UTF-8", "UTF-7", toRaw = TRUE)[[1]]), ".kgml"),
    list(), encodingMessage("UTF-7")),
  "EBCDIC declared" = list(
    function() fixtureFile(c('<?xml version="1.0" encoding = \'IBM037\' ?>', onePathway), ".kgml"),
    list(), encodingMessage("IBM037")),
  "an ASCII superset that no pathway file uses" = list(
    function() fixtureFile(c('<?xml version="1.0" encoding="windows-1252"?>', oneGraph), ".graphml"),
    list(), encodingMessage("windows-1252")),
  "a chain of 2000 groups, each named by a relation, that hold one gene" = list(
    function() kgmlFile(c('<entry id="t" name="hsa:0" type="gene"/><entry id="n" name="hsa:1" type="gene"/>',
                          '<entry id="g1" name="undefined" type="group"><component id="n"/></entry>',
                          sprintf('<entry id="g%d" name="undefined" type="group"><component id="g%d"/></entry>',
                                  2:2000, 1:1999),
                          sprintf('<relation entry1="t" entry2="g%d"><subtype name="activation"/></relation>', 1:2000))),
    list(), '"{file}": expanding the groups that its relations name passes through more than 1 002 000 group components and genes (maxEdges, plus each component once); give a larger maxEdges to read it'),
  "GraphML keys with data on one node each" = list(
    function() fixtureFile(c("<graphml>", sprintf('<key id="k%d" for="node" attr.type="int"/>', 1:100),
                             "<graph edgedefault='directed'>",
                             sprintf('<node id="n%d"><data key="k%d">1</data></node>', 1:100, 1:100),
                             "</graph></graphml>"), ".graphml"),
    list(maxBytes = 5e4), '"{file}": its 100 <key>s for node with data give its 100 <node> elements a table of 10 000 values, more than maxBytes = 50 000 bytes holds at 8 bytes a value; give a larger maxBytes to read it'),
  "bytes after a gzip member that begin no other" = list(
    function() fixtureFile(c(gzipBytes(charToRaw("A activates B\n")), charToRaw("junk")), ".sif.gz"),
    list(), truncatedMessage),
  "a damaged second gzip member" = list(
    function() {
      second <- gzipBytes(charToRaw("B inhibits C\n"))
      second[length(second) - 7] <- xor(second[length(second) - 7], as.raw(1))
      fixtureFile(c(gzipBytes(charToRaw("A activates B\n")), second), ".sif.gz")
    },
    list(), '"{file}" is a corrupt gzip file (invalid or incomplete compressed data); compress it again'),
  "a gzip file cut inside its second member" = list(
    function() {
      z <- c(gzipBytes(charToRaw("A activates B\n")), gzipBytes(charToRaw("B inhibits C\n")))
      fixtureFile(z[seq_len(length(z) - 3)], ".sif.gz")
    },
    list(), truncatedMessage),
  "a limit that is no positive number" = list(
    function() fixtureFile("A activates B", ".sif"),
    list(maxBytes = -1), "maxBytes must be one positive number, not -1")
)
