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
