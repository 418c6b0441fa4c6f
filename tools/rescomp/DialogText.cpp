/*
 * Turns the text form of a dialog into a template structure, one line at a time. Each line is
 * split into tokens, and its first word selects the statement that fills part of the template. The
 * word count is checked before the helpers index the tokens, since Rect does no bounds check. A
 * fault ends the parsing with an exception that carries the line number, so the caller never gets
 * a partial template.
 */
#include "DialogText.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "Tokens.h"

namespace rescomp {
namespace {

constexpr uint32_t kChild = 0x40000000;
constexpr uint32_t kVisible = 0x10000000;

// One style word with its bits and the field they go to. Different names may share a value, such
// as BS_DEFPUSHBUTTON and SS_CENTER, because the control class decides what the low bits mean.
// Nothing here checks that a style fits its class.
struct StyleName {
  std::string_view name;
  uint32_t value;
  bool extended;
};

// The style names dialogs use; the values are those of the layer's
// headers.
constexpr StyleName kStyleNames[] = {
    {"WS_POPUP", 0x80000000, false},     {"WS_CHILD", 0x40000000, false},     {"WS_VISIBLE", 0x10000000, false},
    {"WS_DISABLED", 0x08000000, false},  {"WS_CAPTION", 0x00C00000, false},   {"WS_BORDER", 0x00800000, false},
    {"WS_VSCROLL", 0x00200000, false},   {"WS_HSCROLL", 0x00100000, false},   {"WS_SYSMENU", 0x00080000, false},
    {"WS_GROUP", 0x00020000, false},     {"WS_TABSTOP", 0x00010000, false},   {"DS_SETFONT", 0x0040, false},
    {"DS_MODALFRAME", 0x0080, false},    {"DS_CENTER", 0x0800, false},        {"BS_PUSHBUTTON", 0x0000, false},
    {"BS_DEFPUSHBUTTON", 0x0001, false}, {"BS_AUTOCHECKBOX", 0x0003, false},  {"BS_GROUPBOX", 0x0007, false},
    {"SS_LEFT", 0x0000, false},          {"SS_CENTER", 0x0001, false},        {"SS_RIGHT", 0x0002, false},
    {"SS_ICON", 0x0003, false},          {"SS_BITMAP", 0x000E, false},        {"SS_NOTIFY", 0x0100, false},
    {"SS_CENTERIMAGE", 0x0200, false},   {"SS_SUNKEN", 0x1000, false},        {"ES_LEFT", 0x0000, false},
    {"ES_AUTOHSCROLL", 0x0080, false},   {"CBS_DROPDOWNLIST", 0x0003, false}, {"PBS_SMOOTH", 0x0001, false},
    {"WS_EX_CLIENTEDGE", 0x0200, true},  {"WS_EX_STATICEDGE", 0x20000, true}, {"WS_EX_DLGMODALFRAME", 0x0001, true},
};

[[noreturn]] void Fail(int line, const std::string& reason) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + reason);
}

// Reads a signed 16-bit number. The whole word must be used: for "12px" stoi stops after 2 of 4
// characters, so the word is refused. The exceptions of stoi for no number and for overflow both
// derive from logic_error, so they reach the same message.
int16_t Unit(const Token& token, int line) {
  try {
    size_t used = 0;
    const int value = std::stoi(token.text, &used);
    if (used == token.text.size() && !token.quoted && value >= -32768 && value <= 32767)
      return static_cast<int16_t>(value);
  } catch (const std::logic_error&) {
  }
  Fail(line, "not a number of dialog units: '" + token.text + "'");
}

// The caller must make sure that four tokens exist from first on.
twl::resources::DialogRect Rect(const std::vector<Token>& tokens, size_t first, int line) {
  return {Unit(tokens[first], line), Unit(tokens[first + 1], line), Unit(tokens[first + 2], line),
          Unit(tokens[first + 3], line)};
}

// Adds the style words from `first` on to the style and extended style.
void Styles(const std::vector<Token>& tokens, size_t first, uint32_t& style, uint32_t& exStyle, int line) {
  for (size_t i = first; i < tokens.size(); ++i) {
    std::string_view word = tokens[i].text;
    const bool removed = !word.empty() && word[0] == '~';
    // A lone ~ leaves an empty word, which matches no name and is reported as unknown.
    if (removed) word.remove_prefix(1);
    uint32_t value = 0;
    bool extended = false;
    bool known = false;
    for (const StyleName& name : kStyleNames) {
      if (name.name != word) continue;
      value = name.value;
      extended = name.extended;
      known = true;
    }
    // Numbers need a lower-case 0x and go to the normal style, since extended stays false.
    // Extended bits are therefore reached by name.
    if (!known && word.size() > 2 && word.substr(0, 2) == "0x") {
      try {
        size_t used = 0;
        value = static_cast<uint32_t>(std::stoul(std::string(word), &used, 16));
        known = used == word.size();
      } catch (const std::logic_error&) {
      }
    }
    if (!known) Fail(line, "unknown style '" + tokens[i].text + "'");
    uint32_t& target = extended ? exStyle : style;
    target = removed ? target & ~value : target | value;
  }
}

uint16_t ControlId(const Token& token, int line) {
  // A dash and the number 65535 give the same id.
  if (token.text == "-") return 0xFFFF;
  try {
    size_t used = 0;
    const unsigned long value = std::stoul(token.text, &used);
    if (used == token.text.size() && value <= 0xFFFF) return static_cast<uint16_t>(value);
  } catch (const std::logic_error&) {
  }
  Fail(line, "not a control id: '" + token.text + "'");
}

// The count includes the statement word itself, so "dialog X Y W H" is 5. It is a minimum, as
// style words may follow.
void NeedWords(const std::vector<Token>& tokens, size_t count, int line, const char* form) {
  if (tokens.size() < count) Fail(line, std::string("expected ") + form);
}

}  // namespace

twl::resources::DialogTemplate ParseDialogText(const std::string& text) {
  twl::resources::DialogTemplate dialog;
  std::istringstream in(text);
  bool framed = false;
  std::string lineText;
  // Blank and comment lines are counted too, so the numbers in messages match the file.
  for (int line = 1; std::getline(in, lineText); ++line) {
    std::vector<Token> tokens;
    std::string error;
    if (!Tokenize(lineText, tokens, error)) Fail(line, error);
    // A quoted # is not a comment.
    if (tokens.empty() || (!tokens[0].quoted && tokens[0].text[0] == '#')) continue;
    const std::string& statement = tokens[0].text;
    if (statement == "dialog") {
      NeedWords(tokens, 5, line, "dialog X Y W H STYLE...");
      dialog.rect = Rect(tokens, 1, line);
      Styles(tokens, 5, dialog.style, dialog.exStyle, line);
      framed = true;
    } else if (statement == "font") {
      NeedWords(tokens, 3, line, "font POINTS \"FACE\"");
      dialog.pointSize = static_cast<uint16_t>(Unit(tokens[1], line));
      dialog.font = tokens[2].text;
    } else if (statement == "caption") {
      NeedWords(tokens, 2, line, "caption \"TEXT\"");
      dialog.caption = tokens[1].text;
    } else if (statement == "control") {
      NeedWords(tokens, 8, line, "control CLASS ID \"TEXT\" X Y W H STYLE...");
      twl::resources::DialogControl control;
      control.className = tokens[1].text;
      control.id = ControlId(tokens[2], line);
      control.caption = tokens[3].text;
      control.rect = Rect(tokens, 4, line);
      // Set before the style words are read, so that they can take bits away: 0x50000000 with
      // ~WS_VISIBLE becomes 0x40000000.
      control.style = kChild | kVisible;
      Styles(tokens, 8, control.style, control.exStyle, line);
      dialog.controls.push_back(std::move(control));
    } else {
      Fail(line, "unknown statement '" + statement + "'");
    }
  }
  if (!framed) Fail(0, "no dialog statement");
  return dialog;
}

}  // namespace rescomp
