/*
 * Appends one printf-style message and a line end to a text file in the program folder, opening
 * and closing it each call.
 */
#include "kilnar/app/burn/DiagnosticLog.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr char kLogName[] = "KilnarLog.txt";

}  // namespace

void WriteDiagnosticLog(const char* format, ...) {
  std::FILE* file = std::fopen((ProgramFolder() + kLogName).c_str(), "a");
  if (!file) return;
  va_list values;
  va_start(values, format);
  std::vfprintf(file, format, values);
  va_end(values);
  std::fputs("\n", file);
  std::fclose(file);
}
