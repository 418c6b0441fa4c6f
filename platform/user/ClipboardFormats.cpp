// Registered clipboard formats: one id per name for the process, handed
// out in order from 0xC000 and never taken back.
#include <strings.h>

#include <mutex>
#include <string>
#include <vector>

#include "ClipboardFormats.h"
#include "twlwin/dataobject.h"
#include "twlwin/errors.h"

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kLastRegisteredFormat = 0xFFFF;

struct FormatNames {
  std::mutex lock;
  std::vector<std::string> names;  // index + kFirstRegisteredFormat is the id
};

FormatNames& RegisteredFormatNames() {
  static FormatNames* names = new FormatNames;  // lives until the process ends
  return *names;
}

}  // namespace

namespace twl::user {

std::vector<RegisteredFormat> RegisteredClipboardFormats() {
  FormatNames& formats = RegisteredFormatNames();
  std::lock_guard<std::mutex> guard(formats.lock);
  std::vector<RegisteredFormat> all;
  for (size_t i = 0; i < formats.names.size(); ++i)
    all.push_back(RegisteredFormat{kFirstRegisteredFormat + static_cast<UINT>(i), formats.names[i]});
  return all;
}

}  // namespace twl::user

TWLAPI UINT RegisterClipboardFormatA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FormatNames& formats = RegisteredFormatNames();
  std::lock_guard<std::mutex> guard(formats.lock);
  for (size_t i = 0; i < formats.names.size(); ++i)
    if (strcasecmp(formats.names[i].c_str(), name) == 0) return kFirstRegisteredFormat + static_cast<UINT>(i);
  if (kFirstRegisteredFormat + formats.names.size() > kLastRegisteredFormat) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  formats.names.emplace_back(name);
  return kFirstRegisteredFormat + static_cast<UINT>(formats.names.size() - 1);
}
