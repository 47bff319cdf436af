# Objects whose conversions by as.list and as.data.frame are logged, and
# objects whose conversions fail.

conversionLog <- new.env()
logConversion <- function(x, what) {
  conversionLog$calls <- c(conversionLog$calls, paste(attr(x, "label"), what))
  attr(x, "payload")
}
registerS3method("as.list", "vorelTrace", function(x, ...) logConversion(x, "as.list"))
registerS3method("as.data.frame", "vorelTrace",
                 function(x, ...) logConversion(x, "as.data.frame"))

# An object that converts to `payload`, logging each conversion; a non-list
# unless asked otherwise.
traced <- function(label, payload, list = FALSE) {
  structure(if (list) list() else 0L, label = label, payload = payload, class = "vorelTrace")
}

conversionsOf <- function(expr) {
  conversionLog$calls <- character(0)
  force(expr)
  conversionLog$calls
}

registerS3method("as.list", "vorelBoom", function(x, ...) stop("as.list refused"))
registerS3method("as.character", "vorelBoom", function(x, ...) stop("as.character refused"))
boom <- function(x = 0L) structure(x, class = "vorelBoom")

# Objects whose conversions give what the routine cannot read as such: an
# as.character that returns the object itself (still an integer vector) or a
# chosen value, an as.list that returns a named integer vector, and an
# as.data.frame that returns an integer vector classed as a data frame.
registerS3method("as.character", "vorelSelf", function(x, ...) x)
registerS3method("as.character", "vorelGives", function(x, ...) attr(x, "gives"))
registerS3method("as.list", "vorelNotList", function(x, ...) c(A = 1L, B = 2L, C = 3L))
registerS3method("as.data.frame", "vorelNotList", function(x, ...) {
  structure(1:4, names = c("ID", "logFC", "weights", "type"), class = "data.frame")
})
selfish <- function(x = 1L) structure(x, class = "vorelSelf")
gives <- function(value, x = 1L) structure(x, gives = value, class = "vorelGives")
notList <- function() structure(0L, class = "vorelNotList")

# A memory-mapped double vector without a data pointer: its elements can be
# read, its data pointer cannot. NULL where R maps no files.
mapped <- function(values = 1) {
  file <- tempfile()
  writeBin(as.double(values), file)
  tryCatch(.Internal(mmap_file(file, "double", FALSE, FALSE, FALSE)), error = function(e) NULL)
}
mappable <- !is.null(mapped())
