// The group workbook through libxlsxwriter, row by row in its constant-memory
// mode: memory stays that of one row whatever the input's size. Every call
// of the library is checked: a workbook it could not make whole is an error,
// never a file of empty sheets. Its temporary files lie beside the output,
// on the disk the workbook goes to.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <xlsxwriter.h>

#include "codebook_rows.h"
#include "pending_output.h"
#include "tables_writer.h"

namespace veld {

namespace {

constexpr const char* kSubjectsSheet = "Испытуемые";
constexpr const char* kAnswersSheet = "Ответы";
// The chart's series refer to their cells through this name too, so the sheet and the ranges have
// to go on sharing the constant.
constexpr const char* kProfileSheet = "Профиль группы";
constexpr const char* kAboutSheet = "О выгрузке";
constexpr const char* kCodebookSheet = "Кодбук";
// A sheet holds this many rows; the header takes one, further rows go on in
// "Ответы 2" and so on.
constexpr lxw_row_t kRowsPerSheet = LXW_ROW_MAX;
constexpr std::uint8_t kPaperA4 = 9;
// Column widths in characters: the widest cell's, within these bounds.
constexpr double kMinColumnWidth = 4;
constexpr double kMaxColumnWidth = 60;
// Printed on every page: the sheet's name and the page of all.
constexpr const char* kFooter = "&L&A&Rстр. &P из &N";

// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx. "Кодбук" is
// 12 bytes but counts as 6, where size() would make Cyrillic columns twice too wide.
std::size_t Characters(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// The width a cell takes, in characters, as it is shown.
std::size_t ShownWidth(const Cell& cell) {
  // Dates are measured by the pattern they are shown in: "yyyy-mm-dd" is 10 characters, with "
  // hh:mm:ss" 19, and with ".000" 23. Numbers and text are measured by the cell's own text.
  switch (cell.kind) {
    case Cell::Kind::Empty: return 0;
    case Cell::Kind::DateTime: return cell.time.millisecond != 0 || cell.text.find('.') != std::string::npos ? 23 : 19;
    case Cell::Kind::Date: return 10;
    case Cell::Kind::Number:
    case Cell::Kind::Text: break;
  }
  return Characters(cell.text);
}

class WorkbookWriter;

// A library call that failed ends the export.
void Check(lxw_error error, const std::string& what) {
  // For calls that return a status. The exception leaves through AddSubject, AddAnswer or Finish
  // before the output is committed, and the destructor then closes the workbook.
  if (error != LXW_NO_ERROR) throw ExportError{"книга: " + what + ": " + lxw_strerror(error)};
}
template <typename T>
T* Made(T* made, const std::string& what) {
  // For calls that return a pointer and report failure as null. It hands the pointer back, so a
  // creation can be checked in the expression that uses it.
  if (!made) throw ExportError{"книга: не удалось создать " + what + " (не хватает памяти или открытых файлов)"};
  return made;
}

// The formats belong to the workbook and are freed with it, so the pointers are good only until
// workbook_close. WorkbookWriter's constructor fills them, and Sheets reads them through a
// reference.
struct Formats {
  lxw_format* bold = nullptr;
  lxw_format* date_time = nullptr;
  lxw_format* date_time_ms = nullptr;
  lxw_format* date = nullptr;
  lxw_format* two_decimals = nullptr;
  lxw_format* wrap = nullptr;
  // A number stands off the right edge, so that it does not run into the
  // text of the next column when printed.
  lxw_format* number = nullptr;
};

void PrintSetup(lxw_worksheet* sheet, bool repeat_header) {
  worksheet_set_landscape(sheet);
  worksheet_set_paper(sheet, kPaperA4);
  // One page wide and, with 0 for the height, as many pages tall as the rows need.
  worksheet_fit_to_pages(sheet, 1, 0);
  Check(worksheet_set_footer(sheet, kFooter), "колонтитул");
  if (repeat_header) Check(worksheet_repeat_rows(sheet, 0, 0), "повтор заголовка при печати");
}

// Writes one cell by its kind; an empty one leaves nothing in the sheet. The format argument
// serves text and numbers only. Dates choose their own, because Excel stores a date as a plain
// number and would show it as one without a date format.
void WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const Cell& cell, const Formats& formats,
               lxw_format* format = nullptr) {
  switch (cell.kind) {
    case Cell::Kind::Empty: return;
    case Cell::Kind::Text: return Check(worksheet_write_string(sheet, row, col, cell.text.c_str(), format), "ячейка");
    case Cell::Kind::Number: return Check(worksheet_write_number(sheet, row, col, cell.number, format), "ячейка");
    case Cell::Kind::DateTime:
    case Cell::Kind::Date: {
      // The library takes seconds as a fraction: 5 s and 250 ms become 5.25. Milliseconds also
      // select the longer format below, since the shorter one would hide them.
      lxw_datetime time{cell.time.year, cell.time.month,  cell.time.day,
                        cell.time.hour, cell.time.minute, cell.time.second + cell.time.millisecond / 1000.0};
      lxw_format* shown = cell.kind == Cell::Kind::Date ? formats.date
                          : cell.time.millisecond != 0  ? formats.date_time_ms
                                                        : formats.date_time;
      return Check(worksheet_write_datetime(sheet, row, col, &time, shown), "ячейка");
    }
  }
}

// One table that may run over several sheets. Add opens a sheet when it needs one and writes rows
// strictly downwards, as constant-memory mode requires: a row already passed cannot be written
// again. Close comes once, after the last row, because the filter's range and the column widths
// depend on everything written.
class Sheets {
 public:
  Sheets(lxw_workbook* workbook, std::string name, const std::vector<std::string>& header, const Formats& formats)
      : workbook_(workbook), name_(std::move(name)), header_(header), formats_(formats) {}

  // Writes a data row, starting a new sheet when the one is full.
  void Add(const CellRow& cells) {
    // row_ is a zero-based index, so a sheet is full when it equals the row limit: the last row
    // written was the limit minus one.
    if (!sheet_ || row_ == kRowsPerSheet) Start();
    // A row must not have more cells than the header has columns, since widths_ has one entry for
    // each header column.
    for (std::size_t c = 0; c < cells.size(); ++c) {
      WriteCell(sheet_, row_, static_cast<lxw_col_t>(c), cells[c], formats_,
                cells[c].kind == Cell::Kind::Number ? formats_.number : nullptr);
      widths_[c] = std::max(widths_[c], ShownWidth(cells[c]));
    }
    ++row_;
  }

  // The autofilter over every sheet's rows and the widths that fit them.
  void Close() {
    // A table that got no rows still gets its sheet, with the header alone.
    if (!sheet_) Start();
    // The current sheet is not in the list yet, as Start adds a sheet only when the next one
    // replaces it.
    filled_.emplace_back(sheet_, row_);
    const auto last_col = static_cast<lxw_col_t>(header_.size() - 1);
    for (const auto& [sheet, rows] : filled_) {
      // The stored count includes the header, so the last used row is one less: a header and three
      // data rows give 4 and a filter over rows 0 to 3.
      Check(worksheet_autofilter(sheet, 0, 0, rows > 0 ? rows - 1 : 0, last_col), "автофильтр");
      // For example, cells up to 19 characters under a header of 6 give max(19, 6 + 2) + 1 = 20.
      // Text longer than the upper bound stays whole in the cell, only the column stops growing.
      for (std::size_t c = 0; c < header_.size(); ++c) {
        // The header's room includes the filter's button.
        const double width = std::clamp(static_cast<double>(std::max(widths_[c], Characters(header_[c]) + 2)) + 1,
                                        kMinColumnWidth, kMaxColumnWidth);
        Check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr),
              "ширина столбца");
      }
    }
  }

 private:
  // Puts the sheet in use on the list with its row count, then opens the next one and writes its
  // header. The first sheet bears the plain name and the next ones a number from 2 on. Row 0 must
  // be written here, before any data, because it cannot be reached later.
  void Start() {
    if (sheet_) filled_.emplace_back(sheet_, row_);
    ++count_;
    const std::string name = count_ == 1 ? name_ : name_ + " " + std::to_string(count_);
    sheet_ = Made(workbook_add_worksheet(workbook_, name.c_str()), "лист «" + name + "»");
    worksheet_freeze_panes(sheet_, 1, 0);
    PrintSetup(sheet_, true);
    widths_.assign(header_.size(), 0);
    for (std::size_t c = 0; c < header_.size(); ++c) {
      Check(worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(c), header_[c].c_str(), formats_.bold),
            "заголовок");
    }
    row_ = 1;
  }

  lxw_workbook* workbook_;
  std::string name_;
  // Held by reference, like the formats below, so both must outlive this object.
  const std::vector<std::string>& header_;
  const Formats& formats_;
  lxw_worksheet* sheet_ = nullptr;
  // The next row to write, which is also the number of rows used so far, header included.
  lxw_row_t row_ = 0;
  int count_ = 0;
  std::vector<std::size_t> widths_;
  std::vector<std::pair<lxw_worksheet*, lxw_row_t>> filled_;
};

// Builds the workbook under a temporary path and puts it in place only when it is whole. The
// constructor opens it and makes the formats, the two Add methods feed the subjects and answers
// tables in any interleaving, and Finish adds the remaining sheets, closes the workbook and
// commits. Finish may be called once, and nothing may be added after it, since the library's
// objects are gone by then.
class WorkbookWriter : public TablesWriter {
 public:
  WorkbookWriter(const std::string& path, bool replace) : output_(path, replace) {
    const std::filesystem::path folder = std::filesystem::path(output_.temporary_path()).parent_path();
    // A bare file name has an empty parent path; "." then names the current directory, where that
    // file is created.
    temporary_folder_ = folder.empty() ? "." : folder.string();
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // Lets the archive and the sheets inside it grow past 4 GB, which the plain zip format cannot
    // hold.
    options.use_zip64 = LXW_TRUE;
    options.tmpdir = temporary_folder_.data();
    workbook_ = Made(workbook_new_opt(output_.temporary_path().c_str(), &options), "книгу " + path);
    formats_.bold = Format();
    format_set_bold(formats_.bold);
    formats_.date_time = Format();
    format_set_num_format(formats_.date_time, "yyyy-mm-dd hh:mm:ss");
    formats_.date_time_ms = Format();
    format_set_num_format(formats_.date_time_ms, "yyyy-mm-dd hh:mm:ss.000");
    formats_.date = Format();
    format_set_num_format(formats_.date, "yyyy-mm-dd");
    formats_.two_decimals = Format();
    format_set_num_format(formats_.two_decimals, "0.00");
    formats_.number = Format();
    format_set_align(formats_.number, LXW_ALIGN_RIGHT);
    format_set_indent(formats_.number, 1);
    formats_.wrap = Format();
    format_set_text_wrap(formats_.wrap);
    format_set_align(formats_.wrap, LXW_ALIGN_VERTICAL_TOP);
    subjects_.emplace(workbook_, kSubjectsSheet, SubjectHeader(), formats_);
    answers_.emplace(workbook_, kAnswersSheet, AnswerHeader(), formats_);
  }

  ~WorkbookWriter() override {
    // A workbook given up on is still closed, so its temporary files go.
    if (workbook_) workbook_close(workbook_);
  }

  void AddSubject(const CellRow& row) override { subjects_->Add(row); }
  void AddAnswer(const CellRow& row) override { answers_->Add(row); }

  // The tables are closed first, so that even an empty one has its sheet ahead of the profile, the
  // notes and the codebook. Most of the file is assembled in workbook_close, so its result decides
  // whether the output is committed.
  void Finish(const GroupProfile& profile, const ExportReport& report) override {
    subjects_->Close();
    answers_->Close();
    WriteProfile(profile, report);
    WriteAbout(report);
    WriteCodebook();
    const lxw_error error = workbook_close(workbook_);
    // workbook_close frees the workbook even when it fails. The pointer is cleared before the
    // throw, or the destructor would close it a second time.
    workbook_ = nullptr;
    if (error != LXW_NO_ERROR) {
      throw ExportError{"не удалось записать книгу " + output_.Path() + ": " + lxw_strerror(error)};
    }
    output_.Commit();
  }

 private:
  lxw_format* Format() { return Made(workbook_add_format(workbook_), "формат"); }

  lxw_worksheet* AddSheet(const char* name) {
    return Made(workbook_add_worksheet(workbook_, name), std::string("лист «") + name + "»");
  }

  void Text(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& text, lxw_format* format = nullptr) {
    Check(worksheet_write_string(sheet, row, col, text.c_str(), format), "ячейка");
  }
  void Number(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, double value) {
    Check(worksheet_write_number(sheet, row, col, value, nullptr), "ячейка");
  }

  // Lays the sheet out from the top with one running row: the measures, the three counts, the note
  // on norms, then the chart. The chart reads its numbers from the cells, so moving a column or
  // the first measure row means changing its ranges as well.
  void WriteProfile(const GroupProfile& profile, const ExportReport& report) {
    lxw_worksheet* sheet = AddSheet(kProfileSheet);
    PrintSetup(sheet, false);
    // One page: the table and the chart below it print together.
    worksheet_fit_to_pages(sheet, 1, 1);
    // This and the page fit above replace what PrintSetup has just set, so they have to come after
    // it.
    worksheet_set_portrait(sheet);
    Check(worksheet_set_column(sheet, 0, 0, 42, nullptr), "ширина столбца");
    Check(worksheet_set_column(sheet, 1, 4, 9, nullptr), "ширина столбца");
    const std::vector<std::string>& header = ProfileHeader();
    for (std::size_t c = 0; c < header.size(); ++c) Text(sheet, 0, static_cast<lxw_col_t>(c), header[c], formats_.bold);
    lxw_row_t row = 1;
    for (const ProfileMeasure& measure : profile.Measures()) {
      const CellRow cells = ProfileCells(measure);
      for (std::size_t c = 0; c < cells.size(); ++c) {
        // Means and standard deviations to two decimals.
        WriteCell(sheet, row, static_cast<lxw_col_t>(c), cells[c], formats_,
                  c == 2 || c == 3 ? formats_.two_decimals : nullptr);
      }
      ++row;
    }
    ++row;
    Text(sheet, row, 0, "полных испытуемых (вошли в профиль)");
    // The label and its number share a row: the index moves on only after the number is written.
    Number(sheet, row++, 1, static_cast<double>(report.complete));
    Text(sheet, row, 0, "прерванных (не вошли)");
    Number(sheet, row++, 1, static_cast<double>(report.interrupted));
    Text(sheet, row, 0, "с несходящимися числами (не вошли)");
    Number(sheet, row++, 1, static_cast<double>(report.disputed));
    ++row;
    Check(worksheet_merge_range(sheet, row, 0, row + 2, 4,
                                "Нормы — классические, из программы; у поставляемых ситуаций своих норм нет: "
                                "лаборатория собирает их сама по этому листу.",
                                formats_.wrap),
          "примечание о нормах");
    // The note takes three merged rows, row to row + 2; a fourth is left blank, and the chart
    // starts below it.
    row += 4;

    // The nine means beside the norms. Debian's libxlsxwriter (1.1.4) cannot
    // combine a line with columns in one chart, so the norms stand as a
    // second, outlined series of columns over the same factors.
    const lxw_row_t first = 1;
    // The header is row 0, so the count of factors is also the index of the last one: nine factors
    // fill rows 1 to 9. This needs the factors to come first among the profile's measures.
    const lxw_row_t last = kProfileFactorRows;
    lxw_chart* columns = Made(workbook_add_chart(workbook_, LXW_CHART_COLUMN), "диаграмму");
    // The ranges are left null here because they are given by row and column numbers in the calls
    // that follow.
    lxw_chart_series* means = Made(chart_add_series(columns, nullptr, nullptr), "ряд диаграммы");
    chart_series_set_categories(means, kProfileSheet, first, 0, last, 0);
    chart_series_set_values(means, kProfileSheet, first, 2, last, 2);
    chart_series_set_name(means, "среднее");
    lxw_chart_series* norms = Made(chart_add_series(columns, nullptr, nullptr), "ряд диаграммы");
    chart_series_set_categories(norms, kProfileSheet, first, 0, last, 0);
    chart_series_set_values(norms, kProfileSheet, first, 4, last, 4);
    chart_series_set_name(norms, "норма");
    lxw_chart_fill no_fill{};
    no_fill.none = LXW_TRUE;
    lxw_chart_line outline{};
    outline.color = 0xC00000;
    outline.width = 2.25;
    chart_series_set_fill(norms, &no_fill);
    chart_series_set_line(norms, &outline);
    // Full overlap draws both columns of a factor in the same place. The norms are added last and
    // have no fill, so they frame the means instead of covering them.
    chart_set_series_overlap(columns, 100);
    chart_title_set_name(columns, "Профиль группы: средние числа ответов по факторам и нормы");
    chart_legend_set_position(columns, LXW_CHART_LEGEND_BOTTOM);
    // Below the table, within the printed columns A..E: it prints whole.
    lxw_chart_options place{};
    place.x_scale = 1.3;
    place.y_scale = 1.2;
    Check(worksheet_insert_chart_opt(sheet, row, 0, columns, &place), "диаграмма");
  }

  void WriteAbout(const ExportReport& report) {
    lxw_worksheet* sheet = AddSheet(kAboutSheet);
    PrintSetup(sheet, false);
    Check(worksheet_set_column(sheet, 0, 0, 44, nullptr), "ширина столбца");
    lxw_row_t row = 0;
    // This helper and the next share the running row: each writes a bold label in the first column
    // and its value in the second, then moves one row down.
    const auto line = [&](const std::string& what, const std::string& value) {
      Text(sheet, row, 0, what, formats_.bold);
      Text(sheet, row++, 1, value);
    };
    const auto count = [&](const std::string& what, long value) {
      Text(sheet, row, 0, what, formats_.bold);
      Number(sheet, row++, 1, static_cast<double>(value));
    };
    line("выгрузка сделана", report.written_at);
    line("программа", "veldoransk-export " + report.version);
    line("ключи", report.options.empty() ? "—" : report.options);
    count("строк и записей прочитано", report.rows);
    count("испытуемых в таблицах", report.subjects);
    count("в профиле группы", report.complete);
    count("прерванных (не в профиле)", report.interrupted);
    count("с несходящимися числами (не в профиле)", report.disputed);
    count("повторов пропущено", report.duplicates);
    count("из них с другими данными", report.duplicates_differing);
    count("записей svod.doc, что есть в results.csv рядом", report.in_results);
    count("файлов, указанных дважды", report.same_files);
    count("ошибочных строк пропущено", report.malformed);
    count("строк с замечаниями (столбец note)", report.flagged);
    count("пол не распознан (sex_code пуст)", report.sex_unrecognised);
    count("строк, где текст исправлен или обрезан", report.cells_marked);
    ++row;
    static const std::vector<std::string> header = {"файл",     "вид",       "строк",         "взято",
                                                    "повторов", "ошибочных", "с замечаниями", "ответы из"};
    for (std::size_t c = 0; c < header.size(); ++c)
      Text(sheet, row, static_cast<lxw_col_t>(c), header[c], formats_.bold);
    ++row;
    std::size_t widest = 10;
    for (const InputReport& input : report.inputs) {
      Text(sheet, row, 0, input.path);
      Text(sheet, row, 1, input.kind);
      lxw_col_t col = 2;
      // The five counts go into columns 2 to 6 and leave col at 7, the last column of the header,
      // for the source of the answers.
      for (const long value : {input.rows, input.kept, input.duplicates, input.malformed, input.flagged}) {
        Number(sheet, row, col++, static_cast<double>(value));
      }
      // Without a trials.csv, a results.csv input is given as the source of its own answers, and
      // any other kind gets a dash.
      Text(sheet, row++, col,
           input.trials.empty() ? (input.kind == "results.csv" ? "results.csv" : "—") : input.trials);
      widest = std::max({widest, Characters(input.path), Characters(input.trials)});
    }
    Check(
        worksheet_set_column(sheet, 1, 1, std::clamp(static_cast<double>(widest) + 2, 26.0, kMaxColumnWidth), nullptr),
        "ширина столбца");
    Check(worksheet_set_column(sheet, 2, 6, 14, nullptr), "ширина столбца");
    Check(
        worksheet_set_column(sheet, 7, 7, std::clamp(static_cast<double>(widest) + 2, 12.0, kMaxColumnWidth), nullptr),
        "ширина столбца");
  }

  // The first of the rows is the header: it is set in bold, frozen and repeated on each printed
  // page. Widths are gathered while writing and applied at the end.
  void WriteCodebook() {
    const std::vector<std::vector<std::string>> rows = WorkbookCodebookRows();
    lxw_worksheet* sheet = AddSheet(kCodebookSheet);
    PrintSetup(sheet, true);
    worksheet_freeze_panes(sheet, 1, 0);
    std::vector<std::size_t> widths;
    for (lxw_row_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        // Rows may differ in length, so the list grows when a longer one comes; c rises by one, so
        // a single new entry is enough.
        if (widths.size() <= c) widths.push_back(0);
        widths[c] = std::max(widths[c], Characters(rows[r][c]));
        if (!rows[r][c].empty())
          Text(sheet, r, static_cast<lxw_col_t>(c), rows[r][c], r == 0 ? formats_.bold : nullptr);
      }
    }
    for (std::size_t c = 0; c < widths.size(); ++c) {
      Check(worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::clamp(static_cast<double>(widths[c]) + 2, kMinColumnWidth, kMaxColumnWidth),
                                 nullptr),
            "ширина столбца");
    }
  }

  // Declared first and so destroyed last: the destructor's body closes the workbook while the
  // pending output still exists.
  PendingOutput output_;
  std::string temporary_folder_;
  // Null once Finish has closed the workbook, which tells the destructor that nothing is left to
  // close.
  lxw_workbook* workbook_ = nullptr;
  Formats formats_;
  // Optional because they need the workbook and its formats, which the constructor makes in its
  // body.
  std::optional<Sheets> subjects_, answers_;
};

}  // namespace

// The workbook is created here and not at the first row, so a library failure to create it is
// thrown as ExportError from this call.
std::unique_ptr<TablesWriter> OpenWorkbook(const std::string& path, bool replace) {
  return std::make_unique<WorkbookWriter>(path, replace);
}

}  // namespace veld
