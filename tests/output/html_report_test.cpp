// The HTML report's page: its file name, its escaping, its charts and what
// it shows of the subject, the indices, the paragraphs and the items.
#include "output/html_report.h"

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/html_escape.h"
#include "output/profile_chart.h"
#include "output/report_file_name.h"

namespace veld {

namespace {

// A subject whose counts cover the three standings: E′ raised, E within,
// I low, m raised.
HtmlReport ExampleReport() {
  HtmlReport report;
  report.name = "Петрова А.";
  report.year_of_birth = "1985";
  report.education = "высшее";
  report.sex = "ж";
  report.date = "23.12.26";
  report.started = "2026-12-23T10:00:05+03:00";
  report.finished = "2026-12-23T10:09:41+03:00";
  report.run_id = "0123456789abcdef0123456789abcdef";
  report.subject_number = 2;
  report.program_version = "1.0";
  // In the order E′, E, e, I′, I, i, M′, M, m. The report's arrays are indexed from 1, hence the f
  // - 1 on the plain array.
  const int counts[] = {5, 4, 2, 3, 0, 3, 2, 2, 3};
  for (int f = 1; f <= 9; ++f) report.counts[f] = static_cast<std::uint8_t>(counts[f - 1]);
  // These agree with the counts: the lines are 5+4+2 = 11, 3+0+3 = 6 and 2+2+3 = 7, the types OD
  // 5+3+2 = 10, ED 4+0+2 = 6 and NP 2+3+3 = 8. Change both arrays together.
  const int totals[] = {11, 6, 7, 10, 6, 8};
  for (int t = 1; t <= 6; ++t) report.totals[t] = static_cast<std::uint8_t>(totals[t - 1]);
  // The indices are set here, not worked out from the answers: 37.5 is 3 of 8, the next is 9 of
  // 14, about 64.29, and 1.5 is i over e, 3/2.
  report.accusation_sensitivity = 37.5;
  report.group_conformity = 9 / 14.0 * 100.0;
  report.independence_index = 1.5;
  // Indented first lines, a paragraph of two lines and one with an empty line inside give the
  // paragraph test something to trim, join and split.
  report.paragraphs = {{"   Первый абзац, строка", "его продолжение."},
                       {"   Второй абзац.", "", "После пустой строки."}};
  for (int n = 1; n <= 24; ++n) {
    HtmlReportItem& item = report.items[static_cast<std::size_t>(n)];
    // The third line is nothing but blanks. The item table test expects it to leave no trace in
    // the situation cell.
    item.situation_lines = {"Ситуация " + std::to_string(n), "вторая строка", "           "};
    item.answer = "Ответ " + std::to_string(n);
    item.code = 'E';
    // Item 1 gets 1050 ms, item 2 1100 ms and so on, so that rows can be told apart by their
    // times.
    item.response_time_ms = 1000u + static_cast<std::uint32_t>(n) * 50u;
  }
  return report;
}

// The text of the table row of item n.
std::string ItemRow(const std::string& html, int n) {
  // The closing tag belongs to the search text, so that item 1 does not find the row of item 11.
  // The result stops before the row's end tag, and a row that is not there gives an empty string,
  // in which later searches simply fail.
  const std::string start = "<tr><td class=\"number\">" + std::to_string(n) + "</td>";
  const std::size_t from = html.find(start);
  if (from == std::string::npos) return {};
  return html.substr(from, html.find("</tr>", from) - from);
}

// One bar as read back from the SVG text: the class that colours it, its label, its count and its
// drawn height.
struct Bar {
  std::string css_class, label;
  int count, height;
};

std::vector<Bar> Bars(const std::string& svg) {
  std::vector<Bar> bars;
  // The pattern fixes the order of the attributes and takes whole numbers without a sign. A bar
  // written in another form is not matched, so it shows up as a wrong number of bars in the tests
  // that check the size.
  const std::regex rect(
      "<rect class=\"bar ([a-z-]+)\" data-label=\"([^\"]*)\" data-count=\"(\\d+)\" x=\"\\d+\" y=\"\\d+\" "
      "width=\"\\d+\" height=\"(\\d+)\"/>");
  for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it) {
    bars.push_back({(*it)[1], (*it)[2], std::stoi((*it)[3]), std::stoi((*it)[4])});
  }
  return bars;
}

// Each character that is no letter, digit or combining mark turns into one underscore, however
// many bytes it has: the four-byte emoji gives one, and so does a stray byte. An empty name
// becomes "subject", while a name of three blanks keeps its length as three underscores.
TEST(ReportFileName, KeepsLettersAndDigitsOfAnyScript) {
  struct Case {
    const char* typed;
    const char* safe;
  } cases[] = {
      {"Иванов И.И.", "Иванов_И_И_"},
      {"", "subject"},
      {"<script>", "_script_"},
      {"../../etc/passwd", "______etc_passwd"},
      {"C:\\Windows\\con", "C__Windows_con"},
      {"Ωμέγα 李小龍 ١٢٣", "Ωμέγα_李小龍_١٢٣"},
      {"Йо\xCC\x88", "Йо\xCC\x88"},  // a decomposed ё keeps its mark
      {"Ёлкин😀", "Ёлкин_"},
      {"   ", "___"},
      {"a\tb\x7F", "a_b_"},
      {"Ш\xFF", "Ш_"},  // a stray byte
  };
  for (const Case& c : cases) EXPECT_EQ(SafeSubjectName(c.typed), c.safe) << c.typed;

  // At most 40 characters, not bytes.
  std::string long_name;
  for (int i = 0; i < 45; ++i) long_name += "Щ";
  // The letter takes two bytes in UTF-8, so 40 characters are 80 bytes. A limit counted in bytes
  // would keep 20 letters, or cut one in half if it were odd.
  EXPECT_EQ(SafeSubjectName(long_name), long_name.substr(0, 80));
}

TEST(ReportFileName, StemFromTheStartTimeAndTheName) {
  // The clock time is taken as written and the offset is not applied: 16:10:05+03:00 gives 161005.
  EXPECT_EQ(ReportFileStem("2026-12-23T16:10:05+03:00", "Петров"), "2026-12-23_161005_Петров");
  EXPECT_EQ(ReportFileStem("2026-01-02T03:04:05Z", ""), "2026-01-02_030405_subject");
  // Whatever the time text holds, only digits come from it.
  EXPECT_EQ(ReportFileStem("../x", "a"), "0000-00-00_000000_a");
}

TEST(HtmlReport, EverythingTypedOrReadShowsAsText) {
  // An ampersand is escaped even where it already begins an entity, so the reader sees the
  // characters that were typed and not what they would stand for.
  EXPECT_EQ(HtmlEscaped("<a href='x'>&amp;\"</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;amp;&quot;&lt;/a&gt;");

  HtmlReport report = ExampleReport();
  // Holds a tag and an entity, so that it catches both a field written raw and one whose entities
  // are passed through unescaped.
  const std::string markup = "<i>&amp;";
  for (std::string* field : {&report.name, &report.year_of_birth, &report.education, &report.sex, &report.date,
                             &report.started, &report.finished, &report.run_id, &report.program_version}) {
    *field += markup;
  }
  report.paragraphs[0][0] += markup;
  report.items[3].situation_lines[0] += markup;
  report.items[3].answer += markup;
  const std::string html = HtmlReportDocument(report);
  // This holds for the whole page, so the page's own markup must do without the i tag too.
  EXPECT_EQ(html.find("<i>"), std::string::npos);
  EXPECT_NE(html.find("<title>Результаты тестирования: Петрова А.&lt;i&gt;&amp;amp;</title>"), std::string::npos);
  EXPECT_NE(html.find("Ответ 3&lt;i&gt;&amp;amp;"), std::string::npos);
}

TEST(HtmlReport, IsOneFileThatLoadsNothing) {
  const std::string html = HtmlReportDocument(ExampleReport());
  // rfind with position 0 can match at the very start alone, which makes it a test of how the page
  // begins.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"ru\">", 0), 0u);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  for (const char* outside :
       {"<script", "src=", "href=", "@import", "<link", "<img", "@font-face", "http:", "https:"}) {
    // The search covers styles and visible text as well as tags, so none of these strings may
    // appear in the page's own wording either.
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  // The only url() is the hatching pattern defined in the page itself.
  const std::regex url("url\\(([^)]*)\\)");
  for (std::sregex_iterator it(html.begin(), html.end(), url), end; it != end; ++it) {
    EXPECT_EQ((*it)[1], "#low-hatch");
  }
  // The hatching refers to this id. Without the definition the reference would lead nowhere.
  EXPECT_NE(html.find("<pattern id=\"low-hatch\""), std::string::npos);
}

TEST(HtmlReport, ShowsTheSubjectTheRunAndTheIndices) {
  const std::string html = HtmlReportDocument(ExampleReport());
  // The typed date stays as typed, 23.12.26, while the two timestamps are rewritten from ISO form
  // to day, month and year with their offset. 37.5 shows as 38 and 64.29 as 64. The quotient keeps
  // a field of five characters, hence the two blanks before 1,50.
  for (const char* shown :
       {"<th>Фамилия:</th><td>Петрова А.</td>", "<th>Год рождения:</th><td>1985</td>",
        "<th>Образование:</th><td>высшее</td>", "<th>Пол:</th><td>ж</td>", "<th>Дата:</th><td>23.12.26</td>",
        "<td>23.12.2026 10:00:05 (UTC+03:00)</td>", "<td>23.12.2026 10:09:41 (UTC+03:00)</td>",
        "<td>0123456789abcdef0123456789abcdef</td>", "<td>№ 2</td>", "<th>Версия программы:</th><td>1.0</td>",
        // The indices rounded as in report.doc, with the decimal comma, and
        // what each counts.
        "<td>3/2=  1,50</td>", "<td>38 % <span class=\"note\">(доля ответов E и I в 8 ситуациях обвинения)</span>",
        "<td>64 % <span class=\"note\">(совпадения с ключом в 14 ситуациях)</span>"}) {
    EXPECT_NE(html.find(shown), std::string::npos) << shown;
  }

  HtmlReport no_e = ExampleReport();
  // Index 3 is e and index 6 is i. With no e answers the quotient has no value, so the page shows
  // 4/0 and a note, and the 100.0 stored in the index is not printed as a result.
  no_e.counts[3] = 0;
  no_e.counts[6] = 4;
  no_e.independence_index = 100.0;
  EXPECT_NE(HtmlReportDocument(no_e).find("<td>4/0 <span class=\"note\">(не вычисляется: нет ответов e)</span></td>"),
            std::string::npos);
}

TEST(HtmlReport, EachParagraphIsOneBlockOfRunningText) {
  const std::string html = HtmlReportDocument(ExampleReport());
  // Lines are joined by one blank and the indent is dropped. An empty line starts a new p element
  // inside the same block, so a library paragraph never spreads over two blocks.
  EXPECT_NE(html.find("<div class=\"paragraph\"><p>Первый абзац, строка его продолжение.</p></div>\n"
                      "<div class=\"paragraph\"><p>Второй абзац.</p><p>После пустой строки.</p></div>"),
            std::string::npos);
}

TEST(HtmlReport, InterpretationSaysHowItsTextWritesTheFactorsBeforeTheFirstParagraph) {
  // The library writes E" and k where the tables above say E′ and m.
  const std::string html = HtmlReportDocument(ExampleReport());
  const size_t section = html.find("<h2>Интерпретация</h2>");
  const size_t key = html.find("фактор E′ записан как E\", фактор m — как k");
  const size_t first = html.find("<div class=\"paragraph\">");
  // npos is the largest size_t, so a missing key text would pass for one that comes after the
  // heading. The asserts rule this out before the positions are compared.
  ASSERT_NE(section, std::string::npos);
  ASSERT_NE(key, std::string::npos);
  EXPECT_LT(section, key);
  EXPECT_LT(key, first);
}

TEST(HtmlReport, ItemTableShowsTextAnswerFactorTimeAndTheConformityKey) {
  HtmlReport report = ExampleReport();
  report.items[1].code = 'w';  // agrees with the group on picture 1
  // 1249 and 1250 ms lie on either side of a rounding edge: in tenths of a second they show as 1,2
  // and 1,3.
  report.items[1].response_time_ms = 1249;
  report.items[3].response_time_ms = 1250;
  report.items[4].response_time_ms.reset();
  // A code of 0 stands for no factor and shows as a dash, whereas the empty answer leaves its cell
  // empty.
  report.items[5].code = 0;
  report.items[5].answer.clear();
  const std::string html = HtmlReportDocument(report);
  // The whole row is compared, so a change in the order or the classes of the cells shows here.
  // The last cell has three states: a plus for agreement with the key, a minus for a key item
  // without it, and nothing for an item that has no key.
  EXPECT_EQ(ItemRow(html, 1),
            "<tr><td class=\"number\">1</td><td class=\"situation\">Ситуация 1 вторая строка</td>"
            "<td class=\"answer\">Ответ 1</td><td class=\"factor\">M′</td><td class=\"time\">1,2</td>"
            "<td class=\"key\">+</td>");
  EXPECT_NE(ItemRow(html, 2).find("<td class=\"factor\">E</td><td class=\"time\">1,1</td><td class=\"key\">−</td>"),
            std::string::npos)
      << "picture 2 is a key item and E does not score on it";
  EXPECT_NE(ItemRow(html, 3).find("<td class=\"time\">1,3</td><td class=\"key\"></td>"), std::string::npos)
      << "halves round up; picture 3 is no key item";
  EXPECT_NE(ItemRow(html, 4).find("<td class=\"time\">—</td>"), std::string::npos) << "no time known";
  EXPECT_NE(ItemRow(html, 5).find("<td class=\"answer\"></td><td class=\"factor\">—</td>"), std::string::npos);
}

// Under the charts, the norms as numbers and each count's standing marked,
// a count of 0 below its low mark too; the charts' text alternative lists
// the counts and norms; the lines are labelled in the factors' Latin letters.
TEST(HtmlReport, NormsAsNumbersMarksAndTheChartsInWords) {
  const HtmlReport report = ExampleReport();  // E′ 5 raised, e 2 low, I 0 low, m 3 raised
  const std::string html = HtmlReportDocument(report);
  EXPECT_NE(html.find("<tr><th class=\"what\">Ответов</th><td>5▲</td><td>4</td><td>2▼</td><td>3▲</td><td>0▼</td>"),
            std::string::npos);
  // The range starts at the low mark where the factor has one, as E with 2, and at 0 where it has
  // none, as E′.
  EXPECT_NE(html.find("<tr><th class=\"what\">Норма</th><td class=\"norm\">0–3</td><td class=\"norm\">2–5</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<th>Линия E</th><th>Линия I</th><th>Линия M</th><th>Тип OD</th>"), std::string::npos);
  EXPECT_NE(FactorChartSvg(report.counts).find(">0▼</text>"), std::string::npos) << "I has no bar, yet its mark";

  const std::string factors = FactorChartSvg(report.counts);
  EXPECT_NE(factors.find("aria-labelledby=\"factor-chart-title factor-chart-desc\""), std::string::npos);
  // E′ has no low mark, so its entry gives the norm alone. E stands at 4 between 2 and 5 and gets
  // no remark, and e at 2 is below its low mark of 3.
  EXPECT_NE(factors.find("<desc id=\"factor-chart-desc\">E′: 5, норма 3, выше нормы; E: 4, норма 5, нижняя граница "
                         "2; e: 2, норма 5, нижняя граница 3, ниже нижней границы; "),
            std::string::npos);
  EXPECT_NE(factors.find("I: 0, норма 3, нижняя граница 1, ниже нижней границы;"), std::string::npos);
  EXPECT_NE(TotalsChartSvg(report.totals)
                .find("<desc id=\"totals-chart-desc\">линия E: 11, норма 12; линия I: 6, "
                      "норма 8; линия M: 7, норма 9; тип OD: 10, норма 8;"),
            std::string::npos);
  for (const Bar& bar : Bars(TotalsChartSvg(report.totals))) {
    // A byte of 0x80 or more would belong to a letter outside ASCII, such as a Cyrillic Е that
    // looks just like the Latin one. The cast matters: where char is signed, such a byte is
    // negative and would pass the comparison.
    for (const char c : bar.label) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << bar.label << ": Latin letters";
  }
  EXPECT_NE(html.find("классические, установленные для других ситуаций"), std::string::npos);
}

// Every printed page is headed by the name, the test's date and "стр. N из
// M"; a name is CSS text that nothing typed can break out of.
TEST(HtmlReport, EveryPrintedPageNamesTheSubjectTheDateAndThePage) {
  HtmlReport report = ExampleReport();
  std::string html = HtmlReportDocument(report);
  // A full stop is written as its hexadecimal code, 2e, after a backslash. The blank behind the
  // code ends the escape, so that the digits after it are not read as part of it. That is why two
  // blanks stand before the middle dot: one ends the escape, the other is shown.
  EXPECT_NE(html.find("@top-left { content: \"Петрова А\\2e  · 23\\2e 12\\2e 2026\";"), std::string::npos);
  EXPECT_NE(html.find("@top-right { content: \"стр. \" counter(page) \" из \" counter(pages);"), std::string::npos);

  // The name tries to close the string, then the rule, then the style element, and it ends in a
  // backslash that could swallow the closing quote.
  report.name = "x\"; } body { display: none } </style><i>\\";
  html = HtmlReportDocument(report);
  EXPECT_EQ(html.find("</style><i>"), std::string::npos);
  const std::size_t style = html.find("<style>");
  // The search is kept to the style element, because the page may well show the same words in its
  // body as the subject's name.
  EXPECT_EQ(html.substr(style, html.find("</style>") - style).find("display: none"), std::string::npos);
  EXPECT_NE(html.find("content: \"x\\22 \\3b  \\7d  body \\7b  display\\3a  none \\7d  \\3c \\2f style\\3e \\3c "
                      "i\\3e \\5c  · 23"),
            std::string::npos);
}

// A protocol from paper: its own date is the test's date, on the page and
// at the head of each page, and the time shown is when it was scored.
TEST(HtmlReport, APaperProtocolShowsItsOwnDate) {
  HtmlReport report = ExampleReport();
  report.from_paper = true;
  // There is no start time to show, so the date has to come from the protocol. The finish time
  // stays and appears as the time of scoring, under another label.
  report.started.clear();
  report.date = "03.11.2025";
  const std::string html = HtmlReportDocument(report);
  EXPECT_NE(html.find("<th>Дата теста:</th><td>03.11.2025 <span class=\"note\">(бланк)</span></td>"),
            std::string::npos);
  EXPECT_NE(html.find("<th>Обработан:</th><td>23.12.2026 10:09:41 (UTC+03:00)</td>"), std::string::npos);
  EXPECT_EQ(html.find("Начало теста"), std::string::npos);
  EXPECT_EQ(html.find("Окончание"), std::string::npos);
  EXPECT_NE(html.find("content: \"Петрова А\\2e  · 03\\2e 11\\2e 2025\""), std::string::npos);
}

TEST(ProfileChart, BarHeightsAreProportionalAndColouredByTheNorms) {
  const HtmlReport report = ExampleReport();
  const std::vector<Bar> bars = Bars(FactorChartSvg(report.counts));
  ASSERT_EQ(bars.size(), 9u);
  const char* labels[] = {"E′", "E", "e", "I′", "I", "i", "M′", "M", "m"};
  const char* standings[] = {"raised", "within", "low", "raised", "low", "within", "within", "within", "raised"};
  for (int f = 0; f < 9; ++f) {
    EXPECT_EQ(bars[f].label, labels[f]);
    // The bars are numbered from 0 and the counts from 1, so bar f belongs to count f + 1.
    EXPECT_EQ(bars[f].count, report.counts[f + 1]);
    EXPECT_EQ(bars[f].height, bars[f].count * kChartUnitsPerAnswer) << labels[f];
    EXPECT_EQ(bars[f].css_class, standings[f]) << labels[f];
  }

  const std::vector<Bar> sums = Bars(TotalsChartSvg(report.totals));
  ASSERT_EQ(sums.size(), 6u);
  for (int t = 0; t < 6; ++t) EXPECT_EQ(sums[t].height, report.totals[t + 1] * kChartUnitsPerAnswer);
  // The first three sums are the lines and the last three the types. One of each is looked at.
  EXPECT_EQ(sums[0].css_class, "line-sum");
  EXPECT_EQ(sums[5].css_class, "type-sum");
}

TEST(ProfileChart, StandingAtTheEdgesOfTheNorms) {
  // The norm and the low mark themselves still lie within: E, with 2 and 5, is low at 1, within at
  // 2 and at 5, and raised at 6. A factor without a low mark is never low, so E′ is within at 0.
  struct Case {
    Factor factor;
    int count;
    NormStanding standing;
  } cases[] = {
      {kEPrime, 0, NormStanding::kWithin}, {kEPrime, 3, NormStanding::kWithin}, {kEPrime, 4, NormStanding::kRaised},
      {kE, 1, NormStanding::kLow},         {kE, 2, NormStanding::kWithin},      {kE, 5, NormStanding::kWithin},
      {kE, 6, NormStanding::kRaised},      {kI, 0, NormStanding::kLow},         {kI, 1, NormStanding::kWithin},
      {kIPrime, 2, NormStanding::kRaised}, {kMSmall, 1, NormStanding::kWithin}, {kMSmall, 24, NormStanding::kRaised},
  };
  for (const Case& c : cases) EXPECT_EQ(StandingOf(c.factor, c.count), c.standing) << c.factor << " " << c.count;
}

}  // namespace

}  // namespace veld
