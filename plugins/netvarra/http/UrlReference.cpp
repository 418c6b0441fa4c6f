#include "plugins/netvarra/http/UrlReference.h"

#include <cctype>

namespace {

// "scheme:" at the start: a letter, then letters, digits, '+', '-', '.'.
bool HasScheme(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text) {
    if (c == ':') return true;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// The reference's path, up to its query or fragment, and what follows it.
void SplitPath(const std::string& text, std::string& path, std::string& rest) {
  const size_t end = text.find_first_of("?#");
  path = text.substr(0, end);
  rest = end == std::string::npos ? "" : text.substr(end);
}

// The "." and ".." segments of a path taken out, as RFC 3986 5.2.4 does;
// ".." never climbs above the root.
std::string RemoveDotSegments(std::string input) {
  std::string output;
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.erase(0, 3);
    } else if (input.starts_with("./")) {
      input.erase(0, 2);
    } else if (input.starts_with("/./")) {
      input.erase(0, 2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../") || input == "/..") {
      input = input == "/.." ? "/" : input.substr(3);
      const size_t last = output.rfind('/');
      output.erase(last == std::string::npos ? 0 : last);
    } else if (input == "." || input == "..") {
      input.clear();
    } else {
      const size_t next = input.find('/', input[0] == '/' ? 1 : 0);
      output += input.substr(0, next);
      input.erase(0, next == std::string::npos ? input.size() : next);
    }
  }
  return output;
}

}  // namespace

std::string ResolveUrlReference(const std::string& base, const std::string& reference) {
  if (HasScheme(reference)) return reference;
  const size_t separator = base.find("://");
  if (separator == std::string::npos) return {};
  // The base without its fragment, cut into scheme, authority, path and query.
  const std::string whole = base.substr(0, base.find('#'));
  const size_t authorityEnd = whole.find_first_of("/?", separator + 3);
  const std::string origin = whole.substr(0, authorityEnd);
  const std::string tail = authorityEnd == std::string::npos ? "" : whole.substr(authorityEnd);
  std::string basePath, baseQuery;
  SplitPath(tail, basePath, baseQuery);

  if (reference.starts_with("//")) return whole.substr(0, separator + 1) + reference;
  std::string path, rest;
  SplitPath(reference, path, rest);
  if (path.empty()) {
    // Only a query or a fragment: the base's path, and its query unless
    // the reference brings one.
    const bool ownQuery = !rest.empty() && rest[0] == '?';
    return origin + (basePath.empty() ? "/" : basePath) + (ownQuery ? rest : baseQuery + rest);
  }
  if (path[0] != '/') {
    // Below the base's folder: its path up to and including the last '/'.
    const size_t slash = basePath.rfind('/');
    path = (slash == std::string::npos ? "/" : basePath.substr(0, slash + 1)) + path;
  }
  return origin + RemoveDotSegments(path) + rest;
}
