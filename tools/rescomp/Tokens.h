// The words of a resource list or dialog text line: plain words split at
// blanks and tabs, and quoted texts with the escapes \n \t \r \0 \xHH
// (any other escaped character stands for itself).
#pragma once

#include <string>
#include <vector>

namespace rescomp {

struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and quoted texts; false, with the reason, on a
// broken quote or escape.
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error);

}  // namespace rescomp
