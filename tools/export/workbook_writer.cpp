// The group workbook through libxlsxwriter, row by row in its constant-memory
// mode: memory stays that of one row whatever the input's size.
#include <optional>
#include <xlsxwriter.h>

#include "pending_output.h"
#include "tables_writer.h"

namespace veld {

namespace {

constexpr const char* kSubjectsSheet = "Испытуемые";
constexpr const char* kAnswersSheet = "Ответы";
constexpr const char* kProfileSheet = "Профиль группы";
// A sheet holds this many rows; the header takes one, further rows go on in
// "Ответы 2" and so on.
constexpr lxw_row_t kRowsPerSheet = LXW_ROW_MAX;

class Sheets {
 public:
  Sheets(lxw_workbook* workbook, std::string name, const std::vector<std::string>& header, lxw_format* bold)
      : workbook_(workbook), name_(std::move(name)), header_(header), bold_(bold) {}

  // The sheet and row for the next data row, starting a new sheet when full.
  lxw_worksheet* NextRow(lxw_row_t& row) {
    if (!sheet_ || row_ == kRowsPerSheet) Start();
    row = row_++;
    return sheet_;
  }

  // The autofilter over every sheet's rows.
  void Close() {
    for (const auto& [sheet, rows] : filled_) {
      worksheet_autofilter(sheet, 0, 0, rows > 0 ? rows - 1 : 0, static_cast<lxw_col_t>(header_.size() - 1));
    }
    if (sheet_) worksheet_autofilter(sheet_, 0, 0, row_ - 1, static_cast<lxw_col_t>(header_.size() - 1));
  }

 private:
  void Start() {
    if (sheet_) filled_.emplace_back(sheet_, row_);
    ++count_;
    const std::string name = count_ == 1 ? name_ : name_ + " " + std::to_string(count_);
    sheet_ = workbook_add_worksheet(workbook_, name.c_str());
    worksheet_freeze_panes(sheet_, 1, 0);
    for (std::size_t c = 0; c < header_.size(); ++c) {
      worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(c), header_[c].c_str(), bold_);
    }
    row_ = 1;
  }

  lxw_workbook* workbook_;
  std::string name_;
  const std::vector<std::string>& header_;
  lxw_format* bold_;
  lxw_worksheet* sheet_ = nullptr;
  lxw_row_t row_ = 0;
  int count_ = 0;
  std::vector<std::pair<lxw_worksheet*, lxw_row_t>> filled_;
};

class WorkbookWriter : public TablesWriter {
 public:
  WorkbookWriter(const std::string& path, bool replace) : output_(path, replace) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    workbook_ = workbook_new_opt(output_.temporary_path().c_str(), &options);
    if (!workbook_) throw ExportError{"не удалось начать книгу " + path};
    bold_ = workbook_add_format(workbook_);
    format_set_bold(bold_);
    time_format_ = workbook_add_format(workbook_);
    format_set_num_format(time_format_, "yyyy-mm-dd hh:mm:ss");
    subjects_.emplace(workbook_, kSubjectsSheet, SubjectHeader(), bold_);
    answers_.emplace(workbook_, kAnswersSheet, AnswerHeader(), bold_);
  }

  ~WorkbookWriter() override {
    // A workbook given up on is still closed, so its temporary files go.
    if (workbook_) workbook_close(workbook_);
  }

  void AddSubject(const CellRow& row) override { Write(*subjects_, row); }
  void AddAnswer(const CellRow& row) override { Write(*answers_, row); }

  void Finish(const GroupProfile& profile, const ProfileNotes& notes) override {
    subjects_->Close();
    answers_->Close();
    WriteProfile(profile, notes);
    const lxw_error error = workbook_close(workbook_);
    workbook_ = nullptr;
    if (error != LXW_NO_ERROR) {
      throw ExportError{"не удалось записать книгу " + output_.Path() + ": " + lxw_strerror(error)};
    }
    output_.Commit();
  }

 private:
  void Write(Sheets& sheets, const CellRow& cells) {
    lxw_row_t row = 0;
    lxw_worksheet* sheet = sheets.NextRow(row);
    WriteCells(sheet, row, cells);
  }

  void WriteCells(lxw_worksheet* sheet, lxw_row_t row, const CellRow& cells, lxw_format* format = nullptr) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const Cell& cell = cells[c];
      const auto col = static_cast<lxw_col_t>(c);
      switch (cell.kind) {
        case Cell::Kind::Empty: break;
        case Cell::Kind::Text: worksheet_write_string(sheet, row, col, cell.text.c_str(), format); break;
        case Cell::Kind::Number: worksheet_write_number(sheet, row, col, cell.number, format); break;
        case Cell::Kind::DateTime: {
          lxw_datetime time{cell.time.year, cell.time.month,  cell.time.day,
                            cell.time.hour, cell.time.minute, static_cast<double>(cell.time.second)};
          worksheet_write_datetime(sheet, row, col, &time, time_format_);
          break;
        }
      }
    }
  }

  void WriteProfile(const GroupProfile& profile, const ProfileNotes& notes) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, kProfileSheet);
    worksheet_set_column(sheet, 0, 0, 36, nullptr);
    const std::vector<std::string>& header = ProfileHeader();
    for (std::size_t c = 0; c < header.size(); ++c) {
      worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), header[c].c_str(), bold_);
    }
    lxw_row_t row = 1;
    for (const ProfileMeasure& measure : profile.Measures()) WriteCells(sheet, row++, ProfileCells(measure));
    ++row;
    worksheet_write_string(sheet, row, 0, "полных испытуемых (вошли в профиль)", nullptr);
    worksheet_write_number(sheet, row++, 1, static_cast<double>(notes.complete), nullptr);
    worksheet_write_string(sheet, row, 0, "прерванных (не вошли)", nullptr);
    worksheet_write_number(sheet, row, 1, static_cast<double>(notes.interrupted), nullptr);

    // The nine means beside the norms. Debian's libxlsxwriter (1.1.4) cannot
    // combine a line with columns in one chart, so the norms stand as a
    // second, outlined series of columns over the same factors.
    const lxw_row_t first = 1;
    const lxw_row_t last = kProfileFactorRows;
    lxw_chart* columns = workbook_add_chart(workbook_, LXW_CHART_COLUMN);
    lxw_chart_series* means = chart_add_series(columns, nullptr, nullptr);
    chart_series_set_categories(means, kProfileSheet, first, 0, last, 0);
    chart_series_set_values(means, kProfileSheet, first, 2, last, 2);
    chart_series_set_name(means, "среднее");
    lxw_chart_series* norms = chart_add_series(columns, nullptr, nullptr);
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
    chart_set_series_overlap(columns, 100);
    chart_title_set_name(columns, "Профиль группы: средние числа ответов по факторам и нормы");
    worksheet_insert_chart(sheet, 1, 6, columns);
  }

  PendingOutput output_;
  lxw_workbook* workbook_ = nullptr;
  lxw_format* bold_ = nullptr;
  lxw_format* time_format_ = nullptr;
  std::optional<Sheets> subjects_, answers_;
};

}  // namespace

std::unique_ptr<TablesWriter> OpenWorkbook(const std::string& path, bool replace) {
  return std::make_unique<WorkbookWriter>(path, replace);
}

}  // namespace veld
