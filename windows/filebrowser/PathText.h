// The text of the file browser's path field: a list of items, each a URL
// the player system turns into a playlist entry. Written from the selected
// rows (one item alone as it stands, several each in double quotes joined
// by ", "), read back item by item from whatever the user typed. Pure
// functions; any thread.
#pragma once

#include <string>
#include <vector>

// The item of a row's URL: a folder's ends in "/", and a file's URL that
// ends in "/", "\" or "<" gets the "<" that makes the player system take
// the text before it as a plain file.
std::string PathItemOfFolder(const std::string& url);
std::string PathItemOfFile(const std::string& url);

// The field's text for the items: one alone unchanged, several each in
// double quotes separated by a comma and a blank, none an empty text.
std::string FormatPathText(const std::vector<std::string>& items);

// The items of a text: blanks and tabs before an item are skipped; an item
// opened by a double quote runs to the next one (or the end of the text);
// any other item is the whole rest of the text, so a typed path keeps its
// commas. A comma after an item is skipped with the blanks around it.
std::vector<std::string> ReadPathItems(const std::string& text);

// A typed item as the player system is to take it: a relative one (no
// "scheme://", not from the root, no drive) names what lies in the shown
// folder, so it is joined to that folder's URL; a folder of the virtual
// roots (Computer, Network) holds no such names, and nothing is joined to
// it. Any other item stays as it is.
std::string ItemInFolder(const std::string& item, const std::string& folderUrl);

// Whether one of the text's items ends in "/" or "\".
bool PathTextNamesFolder(const std::string& text);
