#pragma once
// The reading table of the interpretation library (library_pairs.txt): for
// each paragraph the condition on the counts under which the rules print it,
// what its text claims, as conditions on the counts, each tied to the words
// that claim it, and the paragraphs read side by side with it.
//
//   let NAME = EXPR          a name for a condition used below
//   ! N                      starts the entry of paragraph N
//   when EXPR                the rules print paragraph N exactly when EXPR holds
//   claim EXPR | WORDS       WORDS of the text say EXPR; it must hold whenever
//                            the paragraph is printed
//   read N1 N2 ...           paragraphs (higher numbered) read beside this one
//   # ...                    a comment, to the end of the line
//
// EXPR: integers, + and -, the comparisons < <= > >= == !=, and, or, not,
// parentheses. Names: the nine counts E' E e I' I i M' M m, the lines lineE
// lineI lineM, the types OD ED NP, acc_E' ... acc_m the counts among the
// accusation pictures, and the names of earlier lets.
#include <cctype>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace veld {
namespace library_table {

// The values an expression reads; the first kBuiltins come from the protocol,
// lets follow in the order of the file.
constexpr std::size_t kBuiltins = 24;
inline const std::vector<std::string>& BuiltinNames() {
  static const std::vector<std::string> names = {
      "E'", "E",  "e",  "I'",     "I",     "i",     "M'",     "M",     "m",     "lineE",  "lineI", "lineM",
      "OD", "ED", "NP", "acc_E'", "acc_E", "acc_e", "acc_I'", "acc_I", "acc_i", "acc_M'", "acc_M", "acc_m"};
  return names;
}

struct Node {
  enum Kind { kNumber, kName, kAdd, kSub, kLess, kLessEq, kGreater, kGreaterEq, kEqual, kNotEqual, kAnd, kOr, kNot };
  Kind kind = kNumber;
  int value = 0;  // kNumber: the number; kName: the index of the value
  std::unique_ptr<Node> left, right;
  bool reads_accusations = false;  // some name below is an acc_ count or a let that reads one
};

inline int Evaluate(const Node& node, const std::vector<int>& values) {
  switch (node.kind) {
    case Node::kNumber: return node.value;
    case Node::kName: return values[static_cast<std::size_t>(node.value)];
    case Node::kNot: return Evaluate(*node.left, values) == 0 ? 1 : 0;
    case Node::kAnd: return Evaluate(*node.left, values) != 0 && Evaluate(*node.right, values) != 0 ? 1 : 0;
    case Node::kOr: return Evaluate(*node.left, values) != 0 || Evaluate(*node.right, values) != 0 ? 1 : 0;
    default: break;
  }
  const int a = Evaluate(*node.left, values), b = Evaluate(*node.right, values);
  switch (node.kind) {
    case Node::kAdd: return a + b;
    case Node::kSub: return a - b;
    case Node::kLess: return a < b;
    case Node::kLessEq: return a <= b;
    case Node::kGreater: return a > b;
    case Node::kGreaterEq: return a >= b;
    case Node::kEqual: return a == b;
    default: return a != b;
  }
}

struct Let {
  std::string name;
  std::unique_ptr<Node> expr;
};

struct Claim {
  std::string source;  // the expression as written
  std::unique_ptr<Node> expr;
  std::string words;  // the words of the text that make the claim
  int line = 0;
};

struct Entry {
  std::string when_source;
  std::unique_ptr<Node> when;
  std::vector<Claim> claims;
  std::set<int> read;  // higher-numbered paragraphs read beside this one
  int line = 0;
};

struct Table {
  std::map<std::string, int> names;  // every name an expression may read, with its index
  std::set<int> accusation_names;    // the names that read acc_ counts
  std::vector<Let> lets;
  std::map<int, Entry> entries;
  std::set<std::pair<int, int>> read_pairs;  // lower paragraph first

  // The protocol's values followed by the lets.
  std::vector<int> Values(const std::vector<int>& builtins) const {
    std::vector<int> values = builtins;
    for (const Let& let : lets) values.push_back(Evaluate(*let.expr, values));
    return values;
  }
};

class Parser {
 public:
  Parser(const std::string& text, const std::map<std::string, int>& names, const std::set<int>& accusation_names)
      : text_(text), names_(names), accusation_names_(accusation_names) {}

  std::unique_ptr<Node> Whole() {
    auto node = Or();
    Skip();
    if (pos_ != text_.size()) Fail("unexpected \"" + text_.substr(pos_) + "\"");
    return node;
  }

 private:
  void Skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  static bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '\''; }
  bool Word(const std::string& word) {
    Skip();
    if (text_.compare(pos_, word.size(), word) != 0) return false;
    if (pos_ + word.size() < text_.size() && NameChar(text_[pos_ + word.size()])) return false;
    pos_ += word.size();
    return true;
  }
  bool Symbol(const std::string& symbol) {
    Skip();
    if (text_.compare(pos_, symbol.size(), symbol) != 0) return false;
    pos_ += symbol.size();
    return true;
  }
  [[noreturn]] void Fail(const std::string& why) const { throw std::runtime_error(why + " in \"" + text_ + "\""); }

  static std::unique_ptr<Node> Join(Node::Kind kind, std::unique_ptr<Node> left, std::unique_ptr<Node> right) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->reads_accusations = left->reads_accusations || (right && right->reads_accusations);
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
  }

  std::unique_ptr<Node> Or() {
    auto node = And();
    while (Word("or")) node = Join(Node::kOr, std::move(node), And());
    return node;
  }
  std::unique_ptr<Node> And() {
    auto node = Not();
    while (Word("and")) node = Join(Node::kAnd, std::move(node), Not());
    return node;
  }
  std::unique_ptr<Node> Not() {
    if (Word("not")) return Join(Node::kNot, Not(), nullptr);
    return Compare();
  }
  std::unique_ptr<Node> Compare() {
    auto node = Sum();
    // Two-character operators first.
    static const std::pair<const char*, Node::Kind> kOperators[] = {{"<=", Node::kLessEq}, {">=", Node::kGreaterEq},
                                                                    {"==", Node::kEqual},  {"!=", Node::kNotEqual},
                                                                    {"<", Node::kLess},    {">", Node::kGreater}};
    for (const auto& [symbol, kind] : kOperators) {
      if (Symbol(symbol)) return Join(kind, std::move(node), Sum());
    }
    return node;
  }
  std::unique_ptr<Node> Sum() {
    auto node = Primary();
    for (;;) {
      if (Symbol("+")) {
        node = Join(Node::kAdd, std::move(node), Primary());
      } else if (Symbol("-")) {
        node = Join(Node::kSub, std::move(node), Primary());
      } else {
        return node;
      }
    }
  }
  std::unique_ptr<Node> Primary() {
    Skip();
    if (Symbol("(")) {
      auto node = Or();
      if (!Symbol(")")) Fail("missing \")\"");
      return node;
    }
    auto node = std::make_unique<Node>();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && NameChar(text_[pos_])) ++pos_;
    const std::string token = text_.substr(start, pos_ - start);
    if (token.empty()) Fail("a number or a name expected at \"" + text_.substr(start) + "\"");
    if (std::isdigit(static_cast<unsigned char>(token[0]))) {
      node->kind = Node::kNumber;
      node->value = std::stoi(token);
      return node;
    }
    const auto found = names_.find(token);
    if (found == names_.end()) Fail("unknown name \"" + token + "\"");
    node->kind = Node::kName;
    node->value = found->second;
    node->reads_accusations = accusation_names_.count(found->second) != 0;
    return node;
  }

  const std::string& text_;
  const std::map<std::string, int>& names_;
  const std::set<int>& accusation_names_;
  std::size_t pos_ = 0;
};

inline std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "EXPR | WORDS", the rest of a claim line.
inline Claim ParseClaim(const std::string& rest, int line_number, const Table& table) {
  const std::size_t bar = rest.find('|');
  if (bar == std::string::npos) throw std::runtime_error("claim EXPR | WORDS");
  Claim claim;
  claim.source = Trim(rest.substr(0, bar));
  claim.words = Trim(rest.substr(bar + 1));
  claim.line = line_number;
  if (claim.words.empty()) throw std::runtime_error("a claim names the words that make it");
  claim.expr = Parser(claim.source, table.names, table.accusation_names).Whole();
  return claim;
}

// Reads the table; a fault names its line.
inline Table ReadTable(const std::string& text) {
  Table table;
  std::map<std::string, int>& names = table.names;
  std::set<int>& accusation_names = table.accusation_names;
  for (std::size_t n = 0; n < kBuiltins; ++n) {
    names[BuiltinNames()[n]] = static_cast<int>(n);
    if (BuiltinNames()[n].rfind("acc_", 0) == 0) accusation_names.insert(static_cast<int>(n));
  }
  Entry* entry = nullptr;
  int number = 0;
  std::size_t start = 0;
  int line_number = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    const auto fail = [&](const std::string& why) {
      throw std::runtime_error("library_pairs.txt:" + std::to_string(line_number) + ": " + why);
    };
    // A claim's words may not hold "#"; the comment starts after them.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const std::size_t blank = line.find(' ');
    const std::string keyword = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : Trim(line.substr(blank + 1));
    try {
      if (keyword == "let") {
        const std::size_t equals = rest.find('=');
        if (equals == std::string::npos) fail("let NAME = EXPR");
        Let let;
        let.name = Trim(rest.substr(0, equals));
        if (names.count(let.name) != 0) fail("\"" + let.name + "\" is named twice");
        const std::string source = Trim(rest.substr(equals + 1));
        let.expr = Parser(source, names, accusation_names).Whole();
        const int index = static_cast<int>(kBuiltins + table.lets.size());
        if (let.expr->reads_accusations) accusation_names.insert(index);
        names[let.name] = index;
        table.lets.push_back(std::move(let));
      } else if (keyword == "!") {
        number = std::stoi(rest);
        if (table.entries.count(number) != 0) fail("paragraph " + rest + " has two entries");
        entry = &table.entries[number];
        entry->line = line_number;
      } else if (entry == nullptr) {
        fail("\"" + keyword + "\" before the first \"! N\"");
      } else if (keyword == "when") {
        if (entry->when) fail("two \"when\" lines");
        entry->when_source = rest;
        entry->when = Parser(entry->when_source, names, accusation_names).Whole();
        if (entry->when->reads_accusations) fail("the rules read counts only; \"when\" may not read acc_ counts");
      } else if (keyword == "claim") {
        entry->claims.push_back(ParseClaim(rest, line_number, table));
      } else if (keyword == "read") {
        std::size_t pos = 0;
        while (pos < rest.size()) {
          std::size_t used = 0;
          const int other = std::stoi(rest.substr(pos), &used);
          pos += used;
          while (pos < rest.size() && rest[pos] == ' ') ++pos;
          if (other <= number) fail("list the pair under its lower paragraph");
          entry->read.insert(other);
          table.read_pairs.insert({number, other});
        }
      } else {
        fail("unknown line \"" + line + "\"");
      }
    } catch (const std::runtime_error& error) {
      const std::string what = error.what();
      if (what.rfind("library_pairs.txt:", 0) == 0) throw;
      fail(what);
    } catch (const std::logic_error&) {
      fail("not a number in \"" + line + "\"");
    }
  }
  return table;
}

// Replaces the table's claims by those of TEXT ("! N" and "claim" lines, in
// the table's own form): what the table would say of another wording of the
// library, under the same conditions.
inline void ReplaceClaims(Table& table, const std::string& text) {
  for (auto& [number, entry] : table.entries) entry.claims.clear();
  std::istringstream lines(text);
  std::string line;
  Entry* entry = nullptr;
  int line_number = 0;
  while (std::getline(lines, line)) {
    ++line_number;
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto fail = [&](const std::string& why) {
      throw std::runtime_error("claims line " + std::to_string(line_number) + ": " + why);
    };
    if (line.rfind("! ", 0) == 0) {
      const auto found = table.entries.find(std::stoi(line.substr(2)));
      if (found == table.entries.end()) fail("no such paragraph");
      entry = &found->second;
    } else if (line.rfind("claim ", 0) == 0 && entry != nullptr) {
      try {
        entry->claims.push_back(ParseClaim(line.substr(6), line_number, table));
      } catch (const std::runtime_error& error) {
        fail(error.what());
      }
    } else {
      fail("\"! N\" or \"claim EXPR | WORDS\" expected");
    }
  }
}

}  // namespace library_table
}  // namespace veld
