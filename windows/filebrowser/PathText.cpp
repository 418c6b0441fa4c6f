/*
 * Turns a list of URLs into one line of editable text and back, and completes what was typed
 * there. FormatPathText and ReadPathItems are counterparts: quotes are written only when there are
 * several items, and the reader takes a text without an opening quote as a single item.
 * ItemInFolder then makes a relative item absolute. The item endings carry meaning, as a trailing
 * separator is what PathTextNamesFolder takes for a folder.
 */
#include "windows/filebrowser/PathText.h"

namespace {

bool EndsWithSeparator(const std::string& text) { return !text.empty() && (text.back() == '/' || text.back() == '\\'); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t SkipBlanks(const std::string& text, size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

}  // namespace

std::string PathItemOfFolder(const std::string& url) { return EndsWithSeparator(url) ? url : url + '/'; }

std::string PathItemOfFile(const std::string& url) {
  // The added "<" also keeps a file from passing for a folder: "x/" becomes "x/<", which
  // EndsWithSeparator rejects. A URL already ending in "<" gets a second one.
  if (EndsWithSeparator(url) || (!url.empty() && url.back() == '<')) return url + '<';
  return url;
}

std::string ItemInFolder(const std::string& item, const std::string& folderUrl) {
  const bool relative = !item.empty() && item.find("://") == std::string::npos && item[0] != '/' && item[0] != '\\' &&
                        !(item.size() >= 2 && item[1] == ':');
  const size_t scheme = folderUrl.find("://");
  // The whole text before "://" must equal "virtual". A folder URL without a scheme leaves the
  // item as it is.
  if (!relative || scheme == std::string::npos || scheme == 0 || folderUrl.compare(0, scheme, "virtual") == 0)
    return item;
  return PathItemOfFolder(folderUrl) + item;
}

std::string FormatPathText(const std::vector<std::string>& items) {
  if (items.size() == 1) return items[0];
  std::string text;
  for (size_t index = 0; index < items.size(); ++index) text += (index ? ", \"" : "\"") + items[index] + "\"";
  return text;
}

std::vector<std::string> ReadPathItems(const std::string& text) {
  std::vector<std::string> items;
  size_t at = SkipBlanks(text, 0);
  while (at < text.size()) {
    if (text[at] != '"') {
      items.push_back(text.substr(at));
      break;
    }
    const size_t close = text.find('"', at + 1);
    if (close == std::string::npos) {
      items.push_back(text.substr(at + 1));
      break;
    }
    items.push_back(text.substr(at + 1, close - at - 1));
    at = SkipBlanks(text, close + 1);
    // The comma is optional and only one is skipped, so in "a",,"b" the second comma starts an
    // unquoted item that takes in the rest.
    if (at < text.size() && text[at] == ',') at = SkipBlanks(text, at + 1);
  }
  return items;
}

bool PathTextNamesFolder(const std::string& text) {
  for (const std::string& item : ReadPathItems(text))
    if (EndsWithSeparator(item)) return true;
  return false;
}
