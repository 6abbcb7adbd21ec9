// The subjects table as an SPSS (.sav) or Stata (.dta) file through
// ReadStat. Both formats want the number of rows and every string's width
// before the first row, so the rows go first to a spill file beside the
// output (memory stays that of one row) and are written out at the end.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <readstat.h>
#include <unistd.h>

#include "export_variables.h"
#include "pending_output.h"
#include "tables_writer.h"

namespace veld {

namespace {

// Stata 14's str holds this many bytes (a longer text goes to a strL);
// SPSS's long strings this many, a cell's length.
constexpr std::size_t kStataStringBytes = 2045;
constexpr std::size_t kSpssStringBytes = 32767;
constexpr std::size_t kStataLabelBytes = 80;

// Ten years of 365 days and the three leap days of 1960, 1964 and 1968.
constexpr std::int64_t kDaysFrom1960To1970 = 3653;
// 141428 days of 86400 seconds.
constexpr std::int64_t kSecondsFrom1582To1970 = 12219379200;  // SPSS counts from 1582-10-14

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day) {
  // The year is taken to begin in March, so January and February belong to the year before and the
  // leap day comes last, where it does not shift the other months.
  year -= month <= 2 ? 1 : 0;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int year_of_era = year - era * 400;
  // Days since 1 March. For 1 January, month + 9 is 10, and (153 * 10 + 2) / 5 gives 306.
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era of 400 years has 146097 days, and 719468 moves the zero to 1970. For 1970-01-01 the era
  // is 4 and the day of the era 135080: 584388 + 135080 - 719468 = 0.
  return static_cast<std::int64_t>(era) * 146097 + day_of_era - 719468;
}

// The clock reading is taken as it stands, with no offset applied, so the file shows the local
// time of the test.
double SecondsSince1970(const LocalTime& t) {
  return static_cast<double>(DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second) +
         t.millisecond / 1000.0;
}

// Cut to at most `bytes` without splitting a UTF-8 sequence.
std::string CutUtf8(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[end] is the first byte to be dropped. While it continues a character, the cut moves back
  // to that character's start: "ЖЖ" (4 bytes) cut to 3 keeps one letter, 2 bytes.
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// The rows on their way: each cell as kind, number, time and text.
class SpillFile {
 public:
  // "w+b" empties a leftover file of that name and allows reading back what was written.
  explicit SpillFile(std::string path) : path_(std::move(path)) {
    file_ = std::fopen(path_.c_str(), "w+b");
    if (!file_) throw ExportError{"не удалось начать " + path_ + ": " + std::strerror(errno)};
  }
  // The spill file is removed whether or not Finish succeeded, since this also runs when an
  // exception unwinds the writer.
  ~SpillFile() {
    if (file_) std::fclose(file_);
    std::remove(path_.c_str());
  }
  // A cell is written as kind, number, time, text length and text, with no mark between cells or
  // rows. Read must take the same fields in the same order. Number and time go as raw memory,
  // which works because the same process reads them back; LocalTime has to stay trivially
  // copyable.
  void Write(const CellRow& cells) {
    for (const Cell& cell : cells) {
      const auto kind = static_cast<std::uint8_t>(cell.kind);
      const auto size = static_cast<std::uint32_t>(cell.text.size());
      Put(&kind, sizeof kind);
      Put(&cell.number, sizeof cell.number);
      Put(&cell.time, sizeof cell.time);
      Put(&size, sizeof size);
      Put(cell.text.data(), cell.text.size());
    }
  }
  void Rewind() {
    // A stream opened for both needs a flush or a seek between writing and reading. The flush also
    // brings out write errors still held back by the buffer.
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) Fail();
  }
  // count must equal the number of cells each row was written with, or every later cell is read
  // from the wrong place.
  void Read(CellRow& cells, std::size_t count) {
    cells.resize(count);
    for (Cell& cell : cells) {
      std::uint8_t kind = 0;
      std::uint32_t size = 0;
      Get(&kind, sizeof kind);
      Get(&cell.number, sizeof cell.number);
      Get(&cell.time, sizeof cell.time);
      Get(&size, sizeof size);
      cell.kind = static_cast<Cell::Kind>(kind);
      cell.text.resize(size);
      Get(cell.text.data(), size);
    }
  }

 private:
  [[noreturn]] void Fail() { throw ExportError{"не удалось записать " + path_ + ": " + std::strerror(errno)}; }
  void Put(const void* data, std::size_t size) {
    if (size > 0 && std::fwrite(data, 1, size, file_) != size) Fail();
  }
  void Get(void* data, std::size_t size) {
    if (size > 0 && std::fread(data, 1, size, file_) != size) Fail();
  }
  std::string path_;
  std::FILE* file_ = nullptr;
};

// ReadStat calls this for each block of output; context is the FILE* given to
// readstat_begin_writing_*. A short write returns -1, so that the writer stops with an error.
ssize_t WriteToFile(const void* data, std::size_t size, void* context) {
  std::FILE* file = static_cast<std::FILE*>(context);
  return std::fwrite(data, 1, size, file) == size ? static_cast<ssize_t>(size) : -1;
}

class StatFileWriter : public TablesWriter {
 public:
  StatFileWriter(const std::string& path, bool replace, StatFormat format, bool coarse)
      : output_(path, replace), format_(format), coarse_(coarse), spill_(output_.temporary_path() + ".rows") {
    // Starting at 1 keeps a text column that is empty in all rows from being declared with width
    // 0.
    widths_.assign(ExportVariables().size(), 1);
  }

  void AddSubject(const CellRow& row) override {
    // Widths are in bytes, not letters: a Cyrillic letter counts as two. The row must have one
    // cell for each of ExportVariables(), as Finish reads that many back.
    for (std::size_t c = 0; c < row.size(); ++c) widths_[c] = std::max(widths_[c], row[c].text.size());
    spill_.Write(row);
    ++rows_;
  }
  // The file holds the subjects table alone, so the answers are not written.
  void AddAnswer(const CellRow&) override {}

  void Finish(const GroupProfile&, const ExportReport&) override {
    spill_.Rewind();
    // Held by a unique_ptr so that the file is closed when a later step throws.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(output_.temporary_path().c_str(), "wb"),
                                                         &std::fclose);
    if (!file) throw ExportError{"не удалось начать " + output_.Path() + ": " + std::strerror(errno)};
    std::unique_ptr<readstat_writer_t, void (*)(readstat_writer_t*)> writer(readstat_writer_init(),
                                                                            &readstat_writer_free);
    if (!writer) throw ExportError{"не хватает памяти для " + output_.Path()};
    Check(readstat_set_data_writer(writer.get(), &WriteToFile));
    Check(readstat_writer_set_file_label(writer.get(), "veldoransk"));
    // 118 is the .dta format of Stata 14, which stores text as UTF-8.
    if (format_ == StatFormat::Stata) Check(readstat_writer_set_file_format_version(writer.get(), 118));
    // This comes after the last AddSubject by necessity: the type and width of a text column
    // depend on the longest text in it.
    const std::vector<readstat_variable_t*> variables = AddVariables(writer.get());
    // The strLs are known to the writer before the first row.
    const auto& all = ExportVariables();
    std::vector<readstat_string_ref_t*> long_texts;
    CellRow cells;
    // First pass: references are collected by row, then by column. For SPSS LongText is false
    // throughout, so the pass adds nothing.
    for (long r = 0; r < rows_; ++r) {
      spill_.Read(cells, all.size());
      for (std::size_t c = 0; c < all.size(); ++c) {
        if (!LongText(c)) continue;
        long_texts.push_back(readstat_add_string_ref(writer.get(), cells[c].text.c_str()));
        if (!long_texts.back()) throw ExportError{"не хватает памяти для " + output_.Path()};
      }
    }
    spill_.Rewind();
    Check(format_ == StatFormat::Spss ? readstat_begin_writing_sav(writer.get(), file.get(), rows_)
                                      : readstat_begin_writing_dta(writer.get(), file.get(), rows_));
    // The second pass visits the cells in the same order as the first, so a running index is
    // enough to pair each long text with its reference. The two loops must keep the same order and
    // the same LongText test.
    std::size_t next_long_text = 0;
    for (long r = 0; r < rows_; ++r) {
      spill_.Read(cells, all.size());
      Check(readstat_begin_row(writer.get()));
      for (std::size_t c = 0; c < all.size(); ++c) {
        if (LongText(c)) {
          Check(readstat_insert_string_ref(writer.get(), variables[c], long_texts[next_long_text++]));
        } else {
          Insert(writer.get(), variables[c], all[c], cells[c]);
        }
      }
      Check(readstat_end_row(writer.get()));
    }
    Check(readstat_end_writing(writer.get()));
    // The order matters: fflush hands the buffer to the system, fsync puts it on disk, and fclose
    // comes last. release() gives up ownership, so the unique_ptr does not close the file a second
    // time; if an earlier step fails, it still does.
    if (std::fflush(file.get()) != 0 || ::fsync(::fileno(file.get())) != 0 || std::fclose(file.release()) != 0) {
      throw ExportError{"не удалось записать " + output_.Path() + ": " + std::strerror(errno)};
    }
    // Reached only when the whole file has been written and closed without an error.
    output_.Commit();
  }

 private:
  void Check(readstat_error_t error) const {
    if (error != READSTAT_OK) {
      throw ExportError{"не удалось записать " + output_.Path() + ": " + readstat_error_message(error)};
    }
  }

  // A Stata text column wider than a str.
  bool LongText(std::size_t column) const {
    const ExportVariable& v = ExportVariables()[column];
    return format_ == StatFormat::Stata && v.value_labels.empty() && !Numeric(v.kind) &&
           widths_[column] > kStataStringBytes;
  }

  std::size_t StringLimit() const { return format_ == StatFormat::Spss ? kSpssStringBytes : kStataStringBytes; }

  static bool Numeric(ColumnKind kind) {
    return kind == ColumnKind::Integer || kind == ColumnKind::Decimal || kind == ColumnKind::DateTime ||
           kind == ColumnKind::Date;
  }

  // The variables are returned in the order of ExportVariables(), so that Finish can use one index
  // for variable, description and cell.
  std::vector<readstat_variable_t*> AddVariables(readstat_writer_t* writer) {
    std::vector<readstat_variable_t*> variables;
    const auto& all = ExportVariables();
    for (std::size_t c = 0; c < all.size(); ++c) {
      const ExportVariable& v = all[c];
      readstat_variable_t* variable = nullptr;
      if (!v.value_labels.empty()) {
        // SPSS keeps every number as a double, its labels too.
        const bool spss = format_ == StatFormat::Spss;
        readstat_label_set_t* labels =
            readstat_add_label_set(writer, spss ? READSTAT_TYPE_DOUBLE : READSTAT_TYPE_INT8, v.portable_name.c_str());
        if (!labels) throw ExportError{"не хватает памяти для " + output_.Path()};
        for (const ValueLabel& label : v.value_labels) {
          if (spss) {
            readstat_label_double_value(labels, label.code, label.text);
          } else {
            readstat_label_int32_value(labels, label.code, label.text);
          }
        }
        variable = readstat_add_variable(writer, v.portable_name.c_str(), READSTAT_TYPE_INT8, 0);
        if (variable) readstat_variable_set_label_set(variable, labels);
      } else if (Numeric(v.kind)) {
        variable = readstat_add_variable(writer, v.portable_name.c_str(), READSTAT_TYPE_DOUBLE, 0);
        // The format goes by KindOf, as TimeValue does, because it tells the reader the unit of
        // the number: with --coarse both switch from a time to a date.
        if (variable) readstat_variable_set_format(variable, NumberFormat(KindOf(v)));
      } else if (LongText(c)) {
        variable = readstat_add_variable(writer, v.portable_name.c_str(), READSTAT_TYPE_STRING_REF, 0);
      } else {
        // The declared width is the longest text, at most the format's limit; Insert cuts the text
        // by the same limit, so no value is wider than its column.
        variable = readstat_add_variable(writer, v.portable_name.c_str(), READSTAT_TYPE_STRING,
                                         std::min(widths_[c], StringLimit()));
      }
      if (!variable) throw ExportError{"не удалось записать " + output_.Path() + ": переменная " + v.portable_name};
      // Stata's labels hold 80 bytes.
      const std::string label = format_ == StatFormat::Stata ? CutUtf8(v.label_ru, kStataLabelBytes) : v.label_ru;
      readstat_variable_set_label(variable, label.c_str());
      variables.push_back(variable);
    }
    return variables;
  }

  // In Stata %tc reads a number as milliseconds and %td as days, both from 1960. In SPSS both date
  // formats read seconds. TimeValue has to deliver exactly these units.
  const char* NumberFormat(ColumnKind kind) const {
    const bool spss = format_ == StatFormat::Spss;
    switch (kind) {
      case ColumnKind::Decimal: return spss ? "F8.3" : "%9.3f";
      case ColumnKind::DateTime: return spss ? "DATETIME20" : "%tc";
      case ColumnKind::Date: return spss ? "DATE11" : "%td";
      default: return spss ? "F8.0" : "%9.0g";
    }
  }

  void Insert(readstat_writer_t* writer, const readstat_variable_t* variable, const ExportVariable& v,
              const Cell& cell) {
    if (!v.value_labels.empty()) {
      // The cell carries the label's text, and the file stores its code. A text that matches no
      // label, an empty one among them, becomes a missing value.
      for (const ValueLabel& label : v.value_labels) {
        if (cell.text == label.text)
          return Check(readstat_insert_int8_value(writer, variable, static_cast<std::int8_t>(label.code)));
      }
      return Check(readstat_insert_missing_value(writer, variable));
    }
    if (Numeric(v.kind)) {
      // The cell's own kind decides here: a numeric column whose cell holds neither a number nor a
      // time gets a missing value instead of a zero.
      if (cell.kind == Cell::Kind::Number) return Check(readstat_insert_double_value(writer, variable, cell.number));
      if (cell.kind == Cell::Kind::DateTime || cell.kind == Cell::Kind::Date) {
        return Check(readstat_insert_double_value(writer, variable, TimeValue(KindOf(v), cell.time)));
      }
      return Check(readstat_insert_missing_value(writer, variable));
    }
    // A date-time kept as text (the --coarse dates too) and every text.
    const std::string text = CutUtf8(cell.text, StringLimit());
    Check(readstat_insert_string_value(writer, variable, text.c_str()));
  }

  // For 1970-01-01 00:00 SPSS gets 12219379200 seconds, a Stata date 3653 days and a Stata time
  // 315619200000 milliseconds.
  double TimeValue(ColumnKind kind, const LocalTime& time) const {
    const double seconds = SecondsSince1970(time);
    if (format_ == StatFormat::Spss) return seconds + static_cast<double>(kSecondsFrom1582To1970);
    const double days = static_cast<double>(kDaysFrom1960To1970) * 86400;
    return kind == ColumnKind::Date ? (seconds + days) / 86400 : (seconds + days) * 1000;
  }

  // With --coarse the times are dates.
  ColumnKind KindOf(const ExportVariable& v) const {
    return coarse_ && v.kind == ColumnKind::DateTime ? ColumnKind::Date : v.kind;
  }

  // Must be declared before spill_: members are built in this order, and the spill file's name is
  // made from output_'s temporary path.
  PendingOutput output_;
  StatFormat format_;
  bool coarse_;
  SpillFile spill_;
  // The longest text of each column so far, in bytes.
  std::vector<std::size_t> widths_;
  long rows_ = 0;
};

}  // namespace

// Has the same signature as the version for builds without ReadStat, which throws instead, so
// callers need not know which one is linked.
std::unique_ptr<TablesWriter> OpenStatFile(const std::string& path, bool replace, StatFormat format, bool coarse) {
  return std::make_unique<StatFileWriter>(path, replace, format, coarse);
}

}  // namespace veld
