/*
 * Turns one line of text into an InputLine, or into nothing if it doesn't fit a command exactly.
 * The line is first split into words that are views into it; the first word picks the command and
 * the word count its form. Commands whose arguments may hold blanks go back to the original line
 * through the position of a word. Only "key" depends on shared state, the installed reader; it
 * changes nothing here but is called to translate the text.
 */
#include "platform/reviewer/InputLine.h"

#include <atomic>
#include <charconv>
#include <string>
#include <vector>

namespace {

// Null until a reader is installed; atomic, so it can be replaced while other threads parse.
std::atomic<KeyTextReader> g_keyTextReader{nullptr};

// The views point into `line`, which must outlive them. RestOfLine and the path commands rely on
// this when they subtract pointers to find a word's offset.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t start = line.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it; npos is then reduced to the end of the line.
    const size_t end = std::min(line.find_first_of(" \t\r\n", start), line.size());
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

// The whole word must be a number: "12x", "+5" and values out of range give nothing. A minus sign
// is accepted for int but not for UINT.
template <class Number>
std::optional<Number> Decimal(std::string_view word) {
  Number value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Names match exactly, in lower case.
std::optional<UINT> TrayMessage(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    UINT message;
  } kMessages[] = {
      {"mousemove", WM_MOUSEMOVE},         {"lbuttondown", WM_LBUTTONDOWN}, {"lbuttonup", WM_LBUTTONUP},
      {"lbuttondblclk", WM_LBUTTONDBLCLK}, {"rbuttondown", WM_RBUTTONDOWN}, {"rbuttonup", WM_RBUTTONUP},
      {"rbuttondblclk", WM_RBUTTONDBLCLK},
  };
  for (const auto& known : kMessages)
    if (known.name == name) return known.message;
  return std::nullopt;
}

// The modifier words after a click's point; false for any other word.
bool ParseClickModifiers(const std::vector<std::string_view>& words, size_t first, DWORD& modifiers) {
  // No words left is fine and leaves the modifiers at 0; a word given twice just sets the same bit
  // again.
  for (size_t at = first; at < words.size(); ++at) {
    if (words[at] == "ctrl")
      modifiers |= kInputCtrl;
    else if (words[at] == "alt")
      modifiers |= kInputAlt;
    else if (words[at] == "shift")
      modifiers |= kInputShift;
    else
      return false;
  }
  return true;
}

// The line's text after its first word and the blanks that follow it.
std::string_view RestOfLine(std::string_view line, const std::vector<std::string_view>& words) {
  // Needs at least two words. Blanks between words survive and those after the last one don't:
  // "type a  b " gives "a  b".
  const size_t start = static_cast<size_t>(words[1].data() - line.data());
  const size_t end = static_cast<size_t>(words.back().data() + words.back().size() - line.data());
  return line.substr(start, end - start);
}

// The words after the first, where a word in double quotes may hold
// blanks; nothing when a quote is left open.
std::optional<std::vector<std::string>> QuotedWords(std::string_view rest) {
  std::vector<std::string> words;
  size_t at = 0;
  while (true) {
    at = rest.find_first_not_of(" \t\r\n", at);
    if (at == std::string_view::npos) return words;
    // A quote opens a quoted word only at the word's start; inside an unquoted word it is an
    // ordinary character. Two quotes in a row give an empty word, which the callers refuse.
    if (rest[at] == '"') {
      const size_t end = rest.find('"', at + 1);
      if (end == std::string_view::npos) return std::nullopt;
      words.emplace_back(rest.substr(at + 1, end - at - 1));
      at = end + 1;
      continue;
    }
    const size_t end = std::min(rest.find_first_of(" \t\r\n", at), rest.size());
    words.emplace_back(rest.substr(at, end - at));
    at = end;
  }
}

}  // namespace

// Each branch tests command and word count together, so a known command with the wrong number of
// words falls through to the final nullopt. A branch that is entered either fills the input or
// rejects the line.
std::optional<InputLine> ParseInputLine(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  if (words.empty()) return std::nullopt;
  const std::string_view command = words[0];
  InputLine input;
  const bool click = command == "click" || command == "rclick" || command == "dblclick";
  // "move" must have exactly three words, so no modifiers can follow it, while clicks may carry
  // them from the fourth word on.
  if ((click && words.size() >= 3) || (command == "move" && words.size() == 3)) {
    const auto x = Decimal<int>(words[1]);
    const auto y = Decimal<int>(words[2]);
    if (!x || !y || !ParseClickModifiers(words, 3, input.modifiers)) return std::nullopt;
    input.kind = command == "click"      ? InputLine::Kind::kClick
                 : command == "rclick"   ? InputLine::Kind::kRightClick
                 : command == "dblclick" ? InputLine::Kind::kDoubleClick
                                         : InputLine::Kind::kMove;
    input.x = *x;
    input.y = *y;
    return input;
  }
  // Four coordinates come first, so modifiers start at the sixth word.
  if (command == "drag" && words.size() >= 5) {
    const auto x = Decimal<int>(words[1]);
    const auto y = Decimal<int>(words[2]);
    const auto toX = Decimal<int>(words[3]);
    const auto toY = Decimal<int>(words[4]);
    if (!x || !y || !toX || !toY || !ParseClickModifiers(words, 5, input.modifiers)) return std::nullopt;
    input.kind = InputLine::Kind::kDrag;
    input.x = *x;
    input.y = *y;
    input.toX = *toX;
    input.toY = *toY;
    return input;
  }
  if ((command == "drop" || command == "dropurl") && words.size() >= 4) {
    const auto x = Decimal<int>(words[1]);
    const auto y = Decimal<int>(words[2]);
    if (!x || !y) return std::nullopt;
    input.x = *x;
    input.y = *y;
    if (command == "dropurl") {
      // A URL is one word; a blank inside it would make a fifth word and reject the line.
      if (words.size() != 4) return std::nullopt;
      input.kind = InputLine::Kind::kDropUrl;
      input.text = std::string(words[3]);
      return input;
    }
    // The plain word split breaks quoted paths, so the line is split again from where the fourth
    // word starts. In drop 10 20 "a b" c that word is "a with its quote, and the second split
    // yields the paths a b and c.
    auto paths = QuotedWords(line.substr(static_cast<size_t>(words[3].data() - line.data())));
    if (!paths || paths->empty()) return std::nullopt;
    for (const std::string& path : *paths)
      if (path.empty()) return std::nullopt;
    input.kind = InputLine::Kind::kDrop;
    input.paths = std::move(*paths);
    return input;
  }
  if (command == "menu" && words.size() == 2) {
    input.kind = InputLine::Kind::kMenu;
    // The value stays 0 here, meaning dismissal, which is why a numeric id of 0 is refused below.
    if (words[1] == "none") return input;
    const auto id = Decimal<UINT>(words[1]);
    if (!id || *id == 0 || *id > 0xFFFF) return std::nullopt;
    input.value = *id;
    return input;
  }
  if (command == "tray" && words.size() == 2) {
    const auto message = TrayMessage(words[1]);
    if (!message) return std::nullopt;
    input.kind = InputLine::Kind::kTray;
    input.value = *message;
    return input;
  }
  // The kind needs no setting, since a new InputLine already is a snapshot.
  if (command == "snap" && words.size() == 1) return input;
  if ((command == "activate" || command == "deactivate") && words.size() == 1) {
    input.kind = command == "activate" ? InputLine::Kind::kActivate : InputLine::Kind::kDeactivate;
    return input;
  }
  if (command == "boxes" && words.size() == 2 && (words[1] == "show" || words[1] == "answer")) {
    input.kind = InputLine::Kind::kBoxes;
    input.value = words[1] == "show" ? 1 : 0;
    return input;
  }
  if (command == "type" && words.size() >= 2) {
    input.kind = InputLine::Kind::kType;
    input.text = std::string(RestOfLine(line, words));
    return input;
  }
  if (command == "file" && words.size() >= 2) {
    input.kind = InputLine::Kind::kFile;
    // Leaves the paths empty, which means cancel. The comparison sees the quotes, so file "none"
    // chooses a path of that name instead.
    if (words.size() == 2 && words[1] == "none") return input;
    const size_t start = static_cast<size_t>(words[1].data() - line.data());
    auto paths = QuotedWords(line.substr(start));
    if (!paths || paths->empty()) return std::nullopt;
    for (const std::string& path : *paths)
      if (path.empty()) return std::nullopt;
    input.paths = std::move(*paths);
    return input;
  }
  if (command == "key" && words.size() >= 2) {
    // The text runs to the end of the line: "Ctrl + P" is one hotkey.
    const KeyTextReader reader = g_keyTextReader.load();
    UINT key = 0;
    DWORD modifiers = 0;
    if (!reader || !reader(std::string(RestOfLine(line, words)).c_str(), key, modifiers)) return std::nullopt;
    // Even when the reader succeeds, the key must lie between 1 and 255.
    if (key == 0 || key > 0xFF) return std::nullopt;
    input.kind = InputLine::Kind::kKey;
    input.value = key;
    input.modifiers = modifiers;
    return input;
  }
  return std::nullopt;
}

// Lines parsed from now on use the new reader; null makes "key" lines count as no input again.
void SetKeyTextReader(KeyTextReader reader) { g_keyTextReader.store(reader); }
