/*
 * Applies edits and caret moves to one string of UTF-8 bytes. Typed bytes enter through Type,
 * which gathers a multi-byte character in partial_ and passes it on whole to Replace, where pasted
 * text also ends up. Replace and the two erasing paths call Remember before they touch text_,
 * because the snapshot has to hold the state before the change. Select and MoveTo send positions
 * through Boundary and end the current run, so the next edit opens a new undo step.
 */
#include "EditModel.h"

#include <algorithm>
#include <utility>

namespace twl::controls {
namespace {

bool IsContinuation(char ch) { return (static_cast<unsigned char>(ch) & 0xC0) == 0x80; }

// The bytes of the UTF-8 character a lead byte starts; 0 for no lead byte.
size_t SequenceLength(char ch) {
  // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and match no
  // range.
  const auto byte = static_cast<unsigned char>(ch);
  // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 would pass U+10FFFF, so
  // these count as no lead byte.
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 0;
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

}  // namespace

// Clamps first, then steps back, so the text's size is itself a valid result. In "a\r\nb" position
// 2 is the LF after a CR and becomes 1.
size_t EditModel::Boundary(size_t position) const {
  position = std::min(position, text_.size());
  while (position > 0 && position < text_.size() && IsContinuation(text_[position])) --position;
  if (position > 0 && position < text_.size() && text_[position] == '\n' && text_[position - 1] == '\r') --position;
  return position;
}

void EditModel::SetText(std::string text) {
  text_ = std::move(text);
  caret_ = anchor_ = text_.size();
  // Bytes of a half-typed character must not be completed inside the new text.
  partial_.clear();
  ForgetUndo();
}

void EditModel::Select(size_t anchor, size_t caret) {
  anchor_ = Boundary(anchor);
  caret_ = Boundary(caret);
  run_ = Run::kNone;
}

void EditModel::Remember(Run run) {
  // Typing "a" then "b" takes a snapshot only for "a", so one undo removes both. Run::kNone
  // matches no run and takes a new snapshot each time.
  if (run == Run::kNone || run != run_ || !undo_) undo_ = Snapshot{text_, anchor_, caret_};
  run_ = run;
}

bool EditModel::Undo() {
  if (!undo_) return false;
  Snapshot now{text_, anchor_, caret_};
  // Compared before the move below, which leaves the snapshot's text unspecified.
  const bool changed = now.text != undo_->text;
  text_ = std::move(undo_->text);
  anchor_ = std::min(undo_->anchor, text_.size());
  caret_ = std::min(undo_->caret, text_.size());
  undo_ = std::move(now);
  partial_.clear();
  // Typing after an undo must take its own snapshot instead of joining the run that was undone.
  run_ = Run::kNone;
  return changed;
}

void EditModel::SelectWordAt(size_t position) {
  position = Boundary(position);
  // With no text, position - 1 below would wrap around.
  if (text_.empty()) return Select(0, 0);
  // A click past the last character picks the character before it.
  size_t at = position < text_.size() ? position : position - 1;
  // The kind of the character hit decides the run. In "foo  bar" position 1 gives 0 to 3, and the
  // trailing blanks stretch it to 5. A run of blanks stops after an LF on the left and before a CR
  // on the right.
  const bool blank = IsBlank(text_[at]);
  size_t start = at;
  while (start > 0 && IsBlank(text_[start - 1]) == blank && (!blank || text_[start - 1] != '\n')) --start;
  size_t end = at;
  while (end < text_.size() && IsBlank(text_[end]) == blank && (!blank || text_[end] != '\r')) ++end;
  // A word takes the blanks after it along, as far as the line's end.
  if (!blank)
    while (end < text_.size() && (text_[end] == ' ' || text_[end] == '\t')) ++end;
  Select(start, end);
}

bool EditModel::ReplaceSelection(const std::string& text) { return Replace(text, Run::kNone); }

bool EditModel::Replace(const std::string& text, Run run) {
  std::string put = text;
  if (!multiLine_) {
    const size_t lineEnd = put.find_first_of("\r\n");
    if (lineEnd != std::string::npos) put.resize(lineEnd);
  }
  const size_t start = SelectionStart();
  const size_t end = SelectionEnd();
  // What stays once the selection is gone: with 8 bytes, 3 selected and a limit of 10, kept is 5
  // and room is 5. SetText may have gone past the limit, so the subtraction is guarded against
  // wrapping.
  const size_t kept = text_.size() - (end - start);
  const size_t room = kept < limit_ ? limit_ - kept : 0;
  // put[cut] is the first byte left out. With room 2, "a" and a two-byte character would split at
  // a continuation byte, so cut falls back to 1.
  if (put.size() > room) {
    // Cut at a character boundary, and never between CR and LF.
    size_t cut = room;
    while (cut > 0 && IsContinuation(put[cut])) --cut;
    if (cut > 0 && put[cut] == '\n' && put[cut - 1] == '\r') --cut;
    put.resize(cut);
  }
  // Returns before Remember, so an edit without effect does not cost the existing undo step.
  if (put.empty() && start == end) return false;
  // Typing over a selection starts a step of its own; the characters typed
  // after it join that step (a caret move in between ends the run).
  Remember(run == Run::kTyping && start != end ? Run::kNone : run);
  // Remember may have been given kNone; setting the real kind lets the next typed character join.
  run_ = run;
  text_.replace(start, end - start, put);
  caret_ = anchor_ = start + put.size();
  return true;
}

bool EditModel::Type(char ch) {
  if (static_cast<unsigned char>(ch) >= 0x80) {
    if (IsContinuation(ch) && !partial_.empty()) {
      partial_ += ch;
      if (partial_.size() < partialLength_) return false;
      const std::string whole = std::exchange(partial_, std::string());
      return Replace(whole, Run::kTyping);
    }
    // A lead byte discards an unfinished character. A stray continuation byte gets length 0 and
    // leaves partial_ empty.
    partialLength_ = SequenceLength(ch);
    partial_ = partialLength_ ? std::string(1, ch) : std::string();
    return false;
  }
  partial_.clear();
  if (ch == '\b') {
    if (HasSelection()) return ReplaceSelection(std::string());
    if (caret_ == 0) return false;
    size_t start = caret_ - 1;
    while (start > 0 && IsContinuation(text_[start])) --start;
    // CR LF goes as one.
    if (start > 0 && text_[start] == '\n' && text_[start - 1] == '\r') --start;
    // Backspaces in a row share the snapshot taken before the first one.
    Remember(Run::kErasing);
    text_.erase(start, caret_ - start);
    caret_ = anchor_ = start;
    return true;
  }
  if (ch == '\r' || ch == '\n') {
    if (!multiLine_) return false;
    // Either key value stores CR LF. With room for one byte, Replace cuts back to 0 and nothing is
    // inserted.
    return Replace("\r\n", Run::kTyping);
  }
  if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') return false;
  return Replace(std::string(1, ch), Run::kTyping);
}

bool EditModel::DeleteForward() {
  if (HasSelection()) return ReplaceSelection(std::string());
  if (caret_ >= text_.size()) return false;
  // Steps past the whole character or CR LF pair; the caret stays, since only bytes after it go.
  size_t end = caret_ + 1;
  if (text_[caret_] == '\r' && end < text_.size() && text_[end] == '\n') ++end;
  while (end < text_.size() && IsContinuation(text_[end])) ++end;
  Remember(Run::kDeleting);
  text_.erase(caret_, end - caret_);
  anchor_ = caret_;
  return true;
}

void EditModel::MoveTo(size_t position, bool extend) {
  caret_ = Boundary(position);
  if (!extend) anchor_ = caret_;
  // Ends the run even when the caret stays put, as with Left at position 0.
  run_ = Run::kNone;
}

void EditModel::MoveWordLeft(bool extend) {
  // Blanks go first, then the word: in "foo bar" the caret goes from 4 to 0, but from 6 to 4. Line
  // breaks count as blanks, so the move crosses lines.
  size_t to = caret_;
  while (to > 0 && IsBlank(text_[to - 1])) --to;
  while (to > 0 && !IsBlank(text_[to - 1])) --to;
  MoveTo(to, extend);
}

void EditModel::MoveWordRight(bool extend) {
  size_t to = caret_;
  while (to < text_.size() && !IsBlank(text_[to])) ++to;
  while (to < text_.size() && IsBlank(text_[to])) ++to;
  MoveTo(to, extend);
}

void EditModel::MoveLeft(bool extend) {
  if (!extend && HasSelection()) return MoveTo(SelectionStart(), false);
  size_t to = caret_;
  if (to > 0) {
    --to;
    while (to > 0 && IsContinuation(text_[to])) --to;
    if (to > 0 && text_[to] == '\n' && text_[to - 1] == '\r') --to;
  }
  MoveTo(to, extend);
}

void EditModel::MoveRight(bool extend) {
  if (!extend && HasSelection()) return MoveTo(SelectionEnd(), false);
  size_t to = caret_;
  if (to < text_.size()) {
    // Must step over the whole pair or character here: Boundary rounds back, so a position inside
    // it would return the caret to where it started.
    if (text_[to] == '\r' && to + 1 < text_.size() && text_[to + 1] == '\n') ++to;
    ++to;
    while (to < text_.size() && IsContinuation(text_[to])) ++to;
  }
  MoveTo(to, extend);
}

}  // namespace twl::controls
