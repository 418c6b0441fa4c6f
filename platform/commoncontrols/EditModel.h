// The text of an edit control with its caret and selection, apart from any
// window: typed characters, deletions, caret moves that may extend the
// selection, and replacing the selection (typing, pasting). Positions are
// byte indexes into the UTF-8 text, always at a character boundary and
// never between the CR and LF of a line break. Plain data; used on the
// control's thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

namespace twl::controls {

class EditModel {
 public:
  // The most text a control takes unless told otherwise (EM_LIMITTEXT 0).
  static constexpr size_t kMostText = 0x7FFFFFFE;

  explicit EditModel(bool multiLine = false) : multiLine_(multiLine) {}

  const std::string& Text() const { return text_; }
  size_t Caret() const { return caret_; }
  // The selection's ends, lower first; equal when nothing is selected.
  size_t SelectionStart() const { return std::min(anchor_, caret_); }
  size_t SelectionEnd() const { return std::max(anchor_, caret_); }
  bool HasSelection() const { return anchor_ != caret_; }
  std::string SelectedText() const { return text_.substr(SelectionStart(), SelectionEnd() - SelectionStart()); }

  // Replaces the text; the caret goes to its end, nothing selected, and
  // there is nothing to undo. The limit does not apply: a program may set
  // any text.
  void SetText(std::string text);
  // Selects from `anchor` to `caret` (the caret ends there); each end is
  // taken to the text's end when beyond it and back to a boundary.
  void Select(size_t anchor, size_t caret);
  void SelectAll() { Select(0, text_.size()); }
  // The word at `position` with the blanks after it, or the run of blanks
  // there: what a double click selects. Words are split by blanks only, so
  // that a path or a URL goes whole.
  void SelectWordAt(size_t position);

  // A typed character (WM_CHAR). True when the text changed. A character
  // of several UTF-8 bytes comes a byte at a time: it goes in whole with
  // its last byte, replacing the selection; a byte that cannot continue or
  // start one is dropped. Backspace removes the selection, or the
  // character before the caret. Nothing goes in beyond the limit.
  bool Type(char ch);
  // Delete key: removes the selection, or the character after the caret.
  bool DeleteForward();
  // Puts `text` in place of the selection, cut at its first line break in
  // a single-line control and to what the limit leaves room for; the caret
  // goes after it. True when the text changed.
  bool ReplaceSelection(const std::string& text);

  // Caret moves. With `extend` the selection grows or shrinks from its
  // anchor; without, a selection collapses: Left and Right go to its
  // start and end.
  void MoveLeft(bool extend = false);
  void MoveRight(bool extend = false);
  void MoveHome(bool extend = false) { MoveTo(0, extend); }
  void MoveEnd(bool extend = false) { MoveTo(text_.size(), extend); }
  void MoveTo(size_t position, bool extend);
  // Ctrl+Left and Ctrl+Right: to the start of the word before the caret,
  // or of the next word, words split by blanks as SelectWordAt splits
  // them. A selection is not collapsed first; the caret moves from where
  // it stands.
  void MoveWordLeft(bool extend = false);
  void MoveWordRight(bool extend = false);

  // One step of undo, as an edit control keeps it: the text and selection
  // before the last change, where a run of typed characters, of
  // backspaces or of deletions is one change. Undoing swaps the two, so a
  // second undo takes the change again. True when the text changed.
  bool Undo();
  bool CanUndo() const { return undo_.has_value(); }
  void ForgetUndo() {
    undo_.reset();
    run_ = Run::kNone;
  }

  // The most bytes typing and pasting may bring the text to (0: the most
  // there is). The text already there stays.
  void SetLimit(size_t limit) { limit_ = limit == 0 || limit > kMostText ? kMostText : limit; }
  size_t Limit() const { return limit_; }

  // The boundary at or before `position` (at most the text's size).
  size_t Boundary(size_t position) const;

 private:
  // What the last change was, so that the next one of the same kind at the
  // caret joins its undo step.
  enum class Run { kNone, kTyping, kErasing, kDeleting };
  struct Snapshot {
    std::string text;
    size_t anchor = 0;
    size_t caret = 0;
  };

  // Keeps the state before a change for undo, unless the change continues
  // a run of the same kind.
  void Remember(Run run);
  bool Replace(const std::string& text, Run run);

  bool multiLine_;
  std::string text_;
  size_t caret_ = 0;
  size_t anchor_ = 0;  // the selection's other end
  size_t limit_ = kMostText;
  std::string partial_;  // the bytes of a UTF-8 character so far
  size_t partialLength_ = 0;  // the bytes that character has in all
  std::optional<Snapshot> undo_;
  Run run_ = Run::kNone;
};

}  // namespace twl::controls
