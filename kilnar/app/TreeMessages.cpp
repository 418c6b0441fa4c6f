/*
 * Looks a text up by section and key, fills in its figures and returns it or prints it. The
 * message file is opened anew for each text.
 */
#include "kilnar/app/TreeMessages.h"

#include <cstdio>
#include <vector>

#include "kilnar/recorder/messages/IniFile.h"
#include "kilnar/recorder/messages/MessageFigures.h"

std::string TreeMessage(const char* section, const char* key, std::initializer_list<std::string> figures) {
  IniFile messages("MSG\\TREE.MSG", nullptr);
  return FillFigures(messages.GetString(section, key), std::vector<std::string>(figures));
}

void PrintTreeMessage(const char* section, const char* key, std::initializer_list<std::string> figures) {
  const std::string text = TreeMessage(section, key, figures);
  // Written by length and not as a format, so a percent sign in the text comes out unchanged.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}
