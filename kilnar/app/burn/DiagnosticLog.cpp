#include "kilnar/app/burn/DiagnosticLog.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr char kLogName[] = "KilnarLog.txt";

}  // namespace

std::string ProgramFolder() {
  char path[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  const std::string program(path, std::min<size_t>(length, sizeof path - 1));
  const size_t separator = program.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : program.substr(0, separator + 1);
}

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
