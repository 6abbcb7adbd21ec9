/*
 * Builds the printable page as one string. HtmlReportDocument writes the head and the style sheet,
 * then appends the sections in reading order, each made by its own function from the same
 * unchanged HtmlReport. The functions share no state, so the order of the calls decides only the
 * order on the page. Typed text goes through Escaped or OrDash on its way into markup and through
 * CssStringContent on its way into the style sheet. The class names written into the markup are
 * the ones kStyle has rules for, so the two must change together.
 */
#include "output/html_report.h"

#include <cctype>
#include <string>
#include <string_view>

#include "output/html_escape.h"
#include "output/index_texts.h"
#include "output/profile_chart.h"
#include "output/real_format.h"
#include "scoring/accusation_key.h"
#include "scoring/conformity_key.h"
#include "scoring/norms.h"
#include "scoring/tally.h"

namespace veld {

namespace {

// Black text, charts in colour whose bars also differ in lightness and
// pattern, so that a grey printout keeps them apart. Rows, charts and
// headings never split across pages; two A4 pages hold the whole report.
constexpr std::string_view kStyle = R"(
@page { size: A4 portrait; margin: 10mm 11mm 10mm 13mm; }
* { box-sizing: border-box; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
html { color: #000; background: #fff; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 10pt;
  line-height: 1.3; max-width: 184mm; margin: 0 auto; padding: 6mm 0; }
h1 { font-size: 13.5pt; margin: 0 0 2.5mm; }
h2 { font-size: 10.5pt; margin: 3mm 0 1.2mm; padding-bottom: 0.5mm; border-bottom: 0.3mm solid #000;
  break-after: avoid; page-break-after: avoid; }
table { border-collapse: collapse; }
.facts { display: flex; flex-wrap: wrap; gap: 1mm 10mm; }
.facts th { text-align: left; font-weight: normal; padding: 0 3mm 0 0; white-space: nowrap; }
.facts td { padding: 0; font-weight: bold; }
.facts .run td { font-weight: normal; }
.charts { display: flex; gap: 5mm; align-items: flex-end; break-inside: avoid; page-break-inside: avoid; }
.charts figure { margin: 0; break-inside: avoid; page-break-inside: avoid; }
.charts figure.factors { flex: 430 1 0; }
.charts figure.totals { flex: 250 1 0; }
.charts svg { display: block; width: 100%; height: auto; }
figcaption { font-size: 8.5pt; margin-bottom: 1mm; }
svg text { font-family: inherit; fill: #000; }
svg .tick { font-size: 9px; }
svg .value { font-size: 10px; font-weight: bold; }
svg .label { font-size: 11px; }
svg .axis { stroke: #000; stroke-width: 1; }
svg .grid { stroke: #c8c8c8; stroke-width: 0.6; }
svg .band { fill: #dcebd5; }
svg .norm-edge { stroke: #fff; stroke-width: 3.4; }
svg .norm { stroke: #1d3d12; stroke-width: 1.6; stroke-dasharray: 4 2; }
svg .total-norm { stroke: #000; stroke-dasharray: none; stroke-width: 2; }
svg .within { fill: #7ea6d3; stroke: #2b4f7a; stroke-width: 0.8; }
svg .raised { fill: #8b0d1a; stroke: #000; stroke-width: 0.8; }
svg .low { fill: url(#low-hatch); stroke: #a35400; stroke-width: 0.8; }
svg .hatch-ground { fill: #fde3c0; }
svg .hatch-line { fill: #d97400; }
svg .line-sum { fill: #9aa9b8; stroke: #3c4a58; stroke-width: 0.8; }
svg .type-sum { fill: #c9b58f; stroke: #5a4a2a; stroke-width: 0.8; }
.legend { display: flex; flex-wrap: wrap; gap: 0.5mm 5mm; font-size: 8.5pt; margin: 1.5mm 0 0; padding: 0;
  list-style: none; }
.legend svg { vertical-align: -0.4mm; margin-right: 1mm; }
.counts { margin-top: 2mm; font-size: 8.5pt; break-inside: avoid; page-break-inside: avoid; }
.counts th, .counts td { border: 0.2mm solid #777; padding: 0.3mm 1.3mm; text-align: center; white-space: nowrap; }
.counts th { font-weight: normal; }
.counts td { font-weight: bold; }
.counts .what { text-align: left; border: none; padding-left: 0; }
.counts td.norm { font-weight: normal; }
.counts .gap { border: none; width: 4mm; }
.indices td, .indices th { padding: 0.2mm 4mm 0.2mm 0; text-align: left; }
.indices th { font-weight: normal; }
.indices td { font-weight: bold; }
.indices .note { font-weight: normal; }
.interpretation p { margin: 0 0 1mm; text-align: justify; text-indent: 5mm; }
.items { width: 100%; font-size: 7.5pt; line-height: 1.2; }
.items thead { display: table-header-group; }
.items tr { break-inside: avoid; page-break-inside: avoid; }
.items th { text-align: left; font-weight: bold; border-bottom: 0.3mm solid #000; padding: 0.3mm 1mm; }
.items td { border-bottom: 0.15mm solid #999; padding: 0.3mm 1mm; vertical-align: top; }
.items .number, .items .factor, .items .time, .items .key { text-align: center; white-space: nowrap; }
.items .time { text-align: right; }
.items .situation { width: 45%; }
.remark { font-size: 8pt; margin: 1mm 0 0; }
footer { margin-top: 3mm; font-size: 7.5pt; color: #000; }
@media print { body { max-width: none; padding: 0; font-size: 9pt; line-height: 1.25; } }
)";

std::string Escaped(std::string_view text) { return HtmlEscaped(text); }

// Strips only the blank character, so tabs stay. For "  12 " the first kept place is 2 and the
// last is 3, which gives a length of 2.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Text of blanks alone ends here; substr would throw if it were given npos as its start.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Lines broken for a narrow column, as one running text.
std::string RunningText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    const std::string part = Trimmed(line);
    // Blank lines are passed over before the separator is added, so they never leave two blanks in
    // a row.
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// A paragraph of the library is one block; an empty line within it starts a
// new piece of text.
std::string ParagraphBlock(const std::vector<std::string>& lines) {
  std::string html;
  std::vector<std::string> piece;
  // Closes the piece gathered so far as one <p>. A piece without text writes nothing, so several
  // empty lines in a row, or one at the start, make no empty paragraph.
  const auto flush = [&] {
    const std::string text = RunningText(piece);
    if (!text.empty()) html += "<p>" + Escaped(text) + "</p>";
    piece.clear();
  };
  for (const std::string& line : lines) {
    if (Trimmed(line).empty()) {
      flush();
    } else {
      piece.push_back(line);
    }
  }
  // The last piece has no empty line after it to close it; without this call its text would be
  // lost.
  flush();
  return "<div class=\"paragraph\">" + html + "</div>\n";
}

// True when all `count` characters from `from` on are decimal digits; text that ends too early
// gives false.
bool DigitsAt(std::string_view text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    // The cast is needed because isdigit is undefined for negative values, which the bytes of
    // Cyrillic UTF-8 letters have where char is signed.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// "2026-12-23T16:10:05+03:00" as "23.12.2026 16:10:05 (UTC+03:00)"; any
// other text as it is.
std::string DisplayTime(std::string_view iso) {
  if (iso.empty()) return "—";
  const bool standard = DigitsAt(iso, 0, 4) && iso[4] == '-' && DigitsAt(iso, 5, 2) && iso[7] == '-' &&
                        DigitsAt(iso, 8, 2) && iso[10] == 'T' && DigitsAt(iso, 11, 2) && iso[13] == ':' &&
                        DigitsAt(iso, 14, 2) && iso[16] == ':' && DigitsAt(iso, 17, 2);
  // Only the shape is checked, not whether the month or hour exists. Text of another shape may
  // hold anything, so it is escaped.
  if (!standard) return Escaped(iso);
  // The parts sit at fixed places: day at 8, month at 5, year at 0 and the time's eight characters
  // at 11. They need no escaping, since the check admitted only digits and separators there.
  std::string text = std::string(iso.substr(8, 2)) + "." + std::string(iso.substr(5, 2)) + "." +
                     std::string(iso.substr(0, 4)) + " " + std::string(iso.substr(11, 8));
  // Date and time take exactly 19 characters, so the rest is the offset. When nothing follows, the
  // time is shown without a UTC note.
  const std::string_view offset = iso.substr(19);
  if (offset == "Z") {
    text += " (UTC)";
  } else if (!offset.empty()) {
    text += " (UTC" + Escaped(offset) + ")";
  }
  return text;
}

// Replaces each full stop in its own copy of the text, so it is meant for a single figure, not for
// prose.
std::string WithDecimalComma(std::string text) {
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

// Whole milliseconds as seconds with one decimal, halves up.
std::string Seconds(std::uint32_t ms) {
  // Adding 50 before the division rounds to the nearest tenth: 1249 ms gives 12 tenths, "1,2", and
  // 1250 ms gives 13, "1,3". The sum is taken in 64 bits because it could wrap in 32 for the
  // largest times.
  const std::uint64_t tenths = (static_cast<std::uint64_t>(ms) + 50) / 100;
  return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

// The test's date for the head of every printed page: the day the subject
// started, or the date a paper protocol carries (or, with neither, the one
// typed).
std::string TestDate(const HtmlReport& report) {
  // Ten characters are enough for the date part, so a start time without a clock time still
  // counts. A start of any other shape falls through to the typed date.
  if (!report.from_paper && report.started.size() >= 10) {
    const std::string_view iso = report.started;
    if (DigitsAt(iso, 0, 4) && iso[4] == '-' && DigitsAt(iso, 5, 2) && iso[7] == '-' && DigitsAt(iso, 8, 2)) {
      return std::string(iso.substr(8, 2)) + "." + std::string(iso.substr(5, 2)) + "." + std::string(iso.substr(0, 4));
    }
  }
  return report.date;
}

// Text as a CSS string's content: every ASCII character but letters, digits
// and the blank as its hex escape, so that nothing typed can end the string
// or the style sheet.
std::string CssStringContent(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string css;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and must pass unchanged; escaping
    // them one by one would turn each byte into a character of its own.
    if (byte >= 0x80 || std::isalnum(byte) || byte == ' ') {
      css.push_back(c);
      continue;
    }
    css += '\\';
    // A code below 16 gets a single digit, so a line feed becomes \a, while a double quote, 0x22,
    // becomes \22.
    if (byte >= 16) css.push_back(kHex[byte >> 4]);
    css.push_back(kHex[byte & 15]);
    // The blank ends the escape and is swallowed by the CSS parser. In "23.12" the full stop
    // becomes "\2e " before the 12; without the blank, \2e12 would be read as one different
    // character.
    css.push_back(' ');
  }
  return css;
}

// The head of every printed page: the subject, the test's date, the page of
// all pages.
std::string PageHead(const HtmlReport& report) {
  std::string who = report.name.empty() ? "—" : report.name;
  const std::string date = TestDate(report);
  // The date is joined on before escaping, so a typed date is covered by the same call as the
  // name.
  if (!date.empty()) who += " · " + date;
  // Character references are not decoded inside a style element, so the text needs CSS escapes
  // here and not HtmlEscaped. The rule adds margin boxes to the @page of kStyle, and the browser
  // fills in both counters when it lays out the pages.
  return "@page { @top-left { content: \"" + CssStringContent(who) +
         "\"; font-size: 8pt; vertical-align: bottom; padding-bottom: 1.5mm; }\n"
         "  @top-right { content: \"стр. \" counter(page) \" из \" counter(pages); font-size: 8pt; "
         "vertical-align: bottom; padding-bottom: 1.5mm; } }\n";
}

// Both arguments go in as markup, since some values carry a span; callers must escape plain text
// first.
std::string Row(const std::string& label, const std::string& html_value) {
  return "<tr><th>" + label + "</th><td>" + html_value + "</td></tr>\n";
}

// The result is already escaped, so it must not pass through Escaped again: an ampersand would
// then show as its reference.
std::string OrDash(const std::string& text) { return text.empty() ? "—" : Escaped(text); }

std::string Facts(const HtmlReport& report) {
  std::string html = "<section class=\"facts\">\n<table class=\"subject\">\n";
  html += Row("Фамилия:", OrDash(report.name));
  html += Row("Год рождения:", OrDash(report.year_of_birth));
  html += Row("Образование:", OrDash(report.education));
  html += Row("Пол:", OrDash(report.sex));
  html += Row("Дата:", OrDash(report.date));
  html += "</table>\n<table class=\"run\">\n";
  // For a paper protocol the typed date stands as the test's date, and `finished` is labelled as
  // the time of processing. The start time is left out.
  if (report.from_paper) {
    html += Row("Дата теста:", OrDash(report.date) + " <span class=\"note\">(бланк)</span>");
    html += Row("Обработан:", DisplayTime(report.finished));
  } else {
    html += Row("Начало теста:", DisplayTime(report.started));
    html += Row("Окончание:", DisplayTime(report.finished));
  }
  html += Row("Сеанс:", OrDash(report.run_id));
  // Numbers below 1 mean that there is no number to show, and a dash stands instead.
  html += Row("Испытуемый в сеансе:", report.subject_number > 0 ? "№ " + std::to_string(report.subject_number) : "—");
  html += Row("Версия программы:", OrDash(report.program_version));
  return html + "</table>\n</section>\n";
}

// The rectangle is inset by half a unit so that its outline stays inside the view box: the right
// edge at 13.5 with a 0.8 wide stroke reaches 13.9 of 14.
std::string Swatch(const std::string& css_class) {
  return "<svg width=\"14\" height=\"10\" viewBox=\"0 0 14 10\" aria-hidden=\"true\"><rect class=\"" + css_class +
         "\" x=\"0.5\" y=\"0.5\" width=\"13\" height=\"9\"/></svg>";
}

std::string LineSwatch(const std::string& css_class) {
  return "<svg width=\"16\" height=\"10\" viewBox=\"0 0 16 10\" aria-hidden=\"true\"><line class=\"" + css_class +
         "\" x1=\"0\" y1=\"5\" x2=\"16\" y2=\"5\"/></svg>";
}

// The counts and sums under the charts, with their norms as numbers: a
// count's band from its low mark to its norm (a count within it is
// ordinary), a sum's norm; each count's standing marked (▲ above the norm,
// ▼ below the low mark), 0 included.
std::string CountsTable(const HtmlReport& report) {
  // The three rows grow side by side, one cell each per column. A column added to one of them must
  // be added to all three, or the norms slide under the wrong counts.
  std::string head = "<tr><th class=\"what\"></th>", counts = "<tr><th class=\"what\">Ответов</th>",
              norms = "<tr><th class=\"what\">Норма</th>";
  // The loop variable is both the Factor value and the index into the counts, so the factors must
  // stay consecutive from kEPrime to kMSmall.
  for (int f = kEPrime; f <= kMSmall; ++f) {
    const auto factor = static_cast<Factor>(f);
    const FactorNorm& norm = kFactorNorms[factor];
    head += std::string("<th>") + FactorLabel(factor) + "</th>";
    counts += "<td>" + std::to_string(report.counts[f]) + StandingMark(StandingOf(factor, report.counts[f])) + "</td>";
    norms += "<td class=\"norm\">" + std::to_string(norm.low_below) + "–" + std::to_string(norm.raised_above) + "</td>";
  }
  const std::string gap = "<td class=\"gap\"></td>";
  head += "<th class=\"gap\"></th>";
  counts += gap;
  norms += gap;
  // Lines come before types in Total, which is why a comparison with kLineM picks the word in the
  // heading. Sums have a single norm and get no standing mark.
  for (int t = kLineE; t <= kTypeNP; ++t) {
    const auto total = static_cast<Total>(t);
    head += std::string("<th>") + (t <= kLineM ? "Линия " : "Тип ") + TotalLabel(total) + "</th>";
    counts += "<td>" + std::to_string(report.totals[t]) + "</td>";
    norms += "<td class=\"norm\">" + std::to_string(kTotalNorms[t]) + "</td>";
  }
  return "<table class=\"counts\">\n" + head + "</tr>\n" + counts + "</tr>\n" + norms + "</tr>\n</table>\n";
}

std::string Profile(const HtmlReport& report) {
  std::string html = "<section class=\"profile\">\n<h2>Профиль</h2>\n<div class=\"charts\">\n";
  html += "<figure class=\"factors\"><figcaption>Число ответов по факторам (из " + std::to_string(kPictureCount) +
          ")</figcaption>" + FactorChartSvg(report.counts) + "</figure>\n";
  html += "<figure class=\"totals\"><figcaption>Линии и типы реакций</figcaption>" + TotalsChartSvg(report.totals) +
          "</figure>\n</div>\n";
  // The swatches take their look from the kStyle classes they name, so a colour changed there
  // changes in the legend too.
  html += "<ul class=\"legend\">";
  html += "<li>" + Swatch("band") + "зона нормы (от нижней границы до нормы, «Норма» в таблице)</li>";
  html += "<li>" + Swatch("within") + "в пределах нормы</li>";
  html += "<li>" + Swatch("raised") + "выше нормы</li>";
  // This class is filled through url(#low-hatch), so the pattern with that id has to be on the
  // same page.
  html += "<li>" + Swatch("low") + "ниже нижней границы (▼; ▲ — выше нормы)</li>";
  html += "<li>" + LineSwatch("norm") + "норма фактора</li>";
  // Both classes apply. The total-norm rule is as specific as the norm rule and stands after it in
  // kStyle, so its solid black line wins; swapping the rules would bring the dashes back.
  html += "<li>" + LineSwatch("norm total-norm") + "норма линии или типа</li>";
  html += "</ul>\n";

  html += CountsTable(report);
  // The norms' standing, said once for every reader of the report.
  html +=
      "<p class=\"remark\">Нормы, нижние границы и ключ GCR — классические, установленные для других ситуаций; "
      "для ситуаций этого набора собственных норм нет, и лаборатория может собрать их сама по групповому профилю "
      "выгрузки (veldoransk-export).</p>\n";
  return html + "</section>\n";
}

std::string Indices(const HtmlReport& report) {
  std::string independence =
      Escaped(Trimmed(WithDecimalComma(IndependenceFigure(report.counts, report.independence_index))));
  // The note is markup, so it is appended after the figure has been escaped. The index divides by
  // the e answers, and without them the reader is told why there is no value.
  if (!HasIndependenceIndex(report.independence_index)) {
    independence += " <span class=\"note\">(не вычисляется: нет ответов e)</span>";
  }
  std::string html = "<section class=\"indices\">\n<h2>Индексы</h2>\n<table>\n";
  html += Row("Индекс самостоятельности (i/e):", independence);
  // What each figure counts, since the number alone says nothing of it.
  html += Row("Чувствительность к прямому обвинению:",
              Trimmed(PercentFigure(report.accusation_sensitivity)) + " % <span class=\"note\">(доля ответов E и I в " +
                  std::to_string(kAccusationPictures.size()) + " ситуациях обвинения)</span>");
  // The number of situations is the key's own size, so the note follows the key when it changes.
  html += Row("GCR (групповая конформность):", Trimmed(PercentFigure(report.group_conformity)) +
                                                   " % <span class=\"note\">(совпадения с ключом в " +
                                                   std::to_string(kGroupConformityKey.size()) + " ситуациях)</span>");
  return html + "</table>\n</section>\n";
}

std::string Interpretation(const HtmlReport& report) {
  std::string html = "<section class=\"interpretation\">\n<h2>Интерпретация</h2>\n";
  // The paragraphs are the library's text, shared with report.doc, which writes the factors its own way.
  html +=
      "<p class=\"remark\">В тексте интерпретации, как в report.doc, фактор E′ записан как E\", фактор m — как k, "
      "а линии — русскими буквами Е, И, М.</p>\n";
  // Each paragraph gets its own block, in the order given; with none, the heading and the remark
  // still stand.
  for (const std::vector<std::string>& paragraph : report.paragraphs) html += ParagraphBlock(paragraph);
  return html + "</section>\n";
}

std::string ItemRow(int number, const HtmlReportItem& item) {
  const int factor = FactorOf(item.code);
  std::string key;
  // Items outside the conformity key have no entry and keep an empty cell, which sets them apart
  // from a key item marked as not agreeing.
  if (const ConformityEntry* entry = ConformityEntryOf(number)) key = AgreesWithGroup(*entry, item.code) ? "+" : "−";
  // The conditionals need their parentheses, because + binds tighter than ?:. A missing time shows
  // as a dash, while a measured 0 ms shows as "0,0".
  return "<tr><td class=\"number\">" + std::to_string(number) + "</td><td class=\"situation\">" +
         Escaped(RunningText(item.situation_lines)) + "</td><td class=\"answer\">" + Escaped(item.answer) +
         "</td><td class=\"factor\">" + (factor != 0 ? FactorLabel(static_cast<Factor>(factor)) : "—") +
         "</td><td class=\"time\">" + (item.response_time_ms ? Seconds(*item.response_time_ms) : "—") +
         "</td><td class=\"key\">" + key + "</td></tr>\n";
}

std::string Items(const HtmlReport& report) {
  // The six headings must keep the order of the cells in ItemRow. As kStyle makes the thead a
  // header group, browsers can repeat it on every page the table runs over.
  std::string html =
      "<section class=\"answers\">\n<h2>Ответы по ситуациям</h2>\n<table class=\"items\">\n"
      "<thead><tr><th class=\"number\">№</th><th>Ситуация</th><th>Выбранный ответ</th>"
      "<th class=\"factor\">Фактор</th><th class=\"time\">Время, с</th><th class=\"key\">GCR</th>"
      "</tr></thead>\n<tbody>\n";
  // Items are indexed from 1, so the picture's number is used without an offset, and unanswered
  // pictures get a row as well.
  for (int number = 1; number <= kPictureCount; ++number) html += ItemRow(number, report.items[number]);
  html += "</tbody>\n</table>\n";
  html +=
      "<p class=\"remark\">Время — от показа ситуации до подтверждения ответа. "
      "GCR: «+» — ответ ключевой ситуации совпадает с групповым, «−» — не совпадает.</p>\n";
  return html + "</section>\n";
}

}  // namespace

std::string HtmlReportDocument(const HtmlReport& report) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  html += "<title>Результаты тестирования: " + Escaped(report.name) + "</title>\n";
  // PageHead comes after the fixed style sheet within the same style element, so its @page rule
  // adds to the earlier one.
  html += "<style>" + std::string(kStyle) + PageHead(report) + "</style>\n</head>\n<body>\n";
  html += "<h1>Результаты тестирования по методу Велдоранска для взрослых</h1>\n";
  html += Facts(report);
  html += Profile(report);
  html += Indices(report);
  html += Interpretation(report);
  html += Items(report);
  // The footer is ordinary content and prints once, after the answers; what repeats on each page
  // comes from PageHead.
  html += "<footer>veldoransk " + Escaped(report.program_version) + " · сеанс " + OrDash(report.run_id) +
          " · испытуемый № " + std::to_string(report.subject_number) + "</footer>\n";
  return html + "</body>\n</html>\n";
}

}  // namespace veld
