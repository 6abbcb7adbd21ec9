# Reads the .sav and .dta files of veldoransk-export back with haven and
# compares every value of every results.csv column with the table itself
# (read as text with read.csv2), through the name mapping of the workbook's
# codebook.
#
# Usage: Rscript stat_files_check.R MAPPING.csv RESULTS.csv STAT_FILE...
# MAPPING.csv: variable,portable_name (UTF-8). Prints the number of values
# compared; exits 1 on any difference.
suppressPackageStartupMessages(library(haven))
args <- commandArgs(trailingOnly = TRUE)
mapping <- read.csv(args[1], encoding = "UTF-8", check.names = FALSE, colClasses = "character")
results <- read.csv2(args[2], fileEncoding = "UTF-8-BOM", check.names = FALSE, colClasses = "character",
                     na.strings = character(0))
failures <- 0
compared <- 0
fail <- function(...) {
  failures <<- failures + 1
  if (failures <= 20) cat("FAIL:", ..., "\n")
}
as_text <- function(value) {
  if (inherits(value, "haven_labelled")) return(as.character(as_factor(value, levels = "labels")))
  if (inherits(value, "POSIXct")) return(format(value, "%Y-%m-%dT%H:%M:%S", tz = "UTC"))
  if (inherits(value, "Date")) return(format(value, "%Y-%m-%d"))
  value
}
for (file in args[-(1:2)]) {
  data <- if (grepl("\\.sav$", file)) read_sav(file) else read_dta(file)
  if (nrow(data) != nrow(results)) fail(file, ": rows", nrow(data), "vs", nrow(results))
  keys <- paste(data$run_id, data$subject)
  for (r in seq_len(nrow(results))) {
    row <- match(paste(results$run_id[r], results$subject[r]), keys)
    if (is.na(row)) {
      fail(file, ": no row for", results$run_id[r], results$subject[r])
      next
    }
    for (column in names(results)) {
      portable <- mapping$portable_name[mapping$variable == column]
      if (length(portable) != 1 || !(portable %in% names(data))) {
        fail(file, ": no variable for", column)
        next
      }
      value <- data[[portable]][row]
      expected <- results[[column]][r]
      got <- as_text(value)
      compared <- compared + 1
      if (is.numeric(got)) {
        wanted <- if (expected == "") NA else as.numeric(sub(",", ".", expected, fixed = TRUE))
        same <- (is.na(got) && is.na(wanted)) || (!is.na(got) && !is.na(wanted) && abs(got - wanted) < 1e-9)
      } else if (column %in% c("started", "finished")) {
        same <- (is.na(got) && expected == "") || identical(got, substr(expected, 1, 19))
      } else {
        # Both formats pad text with blanks: trailing ones are not kept.
        same <- identical(if (is.na(got)) "" else sub(" +$", "", got), sub(" +$", "", expected))
      }
      if (!same) fail(file, ": row", r, column, "->", portable, ":", format(got), "vs", expected)
    }
  }
  label <- attr(data[["E_OD"]], "label")
  if (!identical(label, "число ответов E′ (ответов t)")) fail(file, ": Russian label of E_OD:", format(label))
}
cat(sprintf("stat files: %d values compared, %d different\n", compared, failures))
quit(status = if (failures > 0) 1 else 0)
