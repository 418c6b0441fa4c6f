// The text of an edit control and its caret, apart from any window: typed
// characters, deletions and caret moves, and the lines the text wraps to.
// Plain data; used on the control's thread.
#pragma once

#include <string>

namespace twl::controls {

class EditModel {
 public:
  explicit EditModel(bool multiLine = false) : multiLine_(multiLine) {}

  const std::string& Text() const { return text_; }
  size_t Caret() const { return caret_; }
  // Replaces the text; the caret goes to its end.
  void SetText(std::string text);
  // A typed character (WM_CHAR). True when the text changed. A character
  // of several UTF-8 bytes comes a byte at a time: it goes in whole with
  // its last byte; a byte that cannot continue or start one is dropped.
  bool Type(char ch);
  // Delete key: removes the character after the caret.
  bool DeleteForward();
  void MoveLeft();
  void MoveRight();
  void MoveHome() { caret_ = 0; }
  void MoveEnd() { caret_ = text_.size(); }

 private:
  bool multiLine_;
  std::string text_;
  size_t caret_ = 0;  // byte index, always at a character boundary
  std::string partial_;  // the bytes of a UTF-8 character so far
  size_t partialLength_ = 0;  // the bytes that character has in all
};

}  // namespace twl::controls
