/*
 * Turns exceptions caught in the plug-in into the host's thread error. CatchingErrors picks the
 * reporter by exception type; for a CError, ReportCaughtError lets the main object report it and
 * then disposes of it.
 */
#include "plugins/pluginsdk/HostErrors.h"

#include "foundation/streams/StreamError.h"
#include "plugins/pluginsdk/OstrellMain.h"

namespace pluginsdk {
namespace {

constexpr const char* kUnknownErrorText = "An unknown error occurred.";

}  // namespace

void ReportErrorObject(const HostApiTable& host, const CError* error) {
  if (!error) return;
  if (IsKindOf<CStreamError>(error)) {
    host.HOST_SetError(HOST_ERROR_STREAM, static_cast<const CStreamError*>(error)->GetCode(), error->GetText());
    return;
  }
  const CStr text = CStr::Format("%s: %s", error->GetCaption().c_str(), error->GetText().c_str());
  host.HOST_SetErrorText(text);
}

void ReportCaughtError(const HostApiTable* host, CError* error) noexcept {
  // Building the text may itself run out of memory.
  try {
    const OstrellMain* main = OstrellMain::GetInstance();
    if (host && error && main)
      main->ReportError(*host, *error);
    else if (host)
      ReportErrorObject(*host, error);
  } catch (CError* failure) {
    // This is a second error, raised while reporting the first; `error` itself is still released
    // at the end.
    DisposeError(failure);
    ReportOutOfMemory(host);
  } catch (...) {
    ReportOutOfMemory(host);
  }
  // Stands after the try block so that the error is released whether or not reporting it
  // succeeded.
  DisposeError(error);
}

void ReportOutOfMemory(const HostApiTable* host) noexcept {
  if (host) host->HOST_SetMiscError(HOST_MISC_OUT_OF_MEMORY);
}

void ReportOtherException(const HostApiTable* host, const char* what) noexcept {
  // An empty text is treated like a null one.
  if (host) host->HOST_SetErrorText(what && *what ? what : kUnknownErrorText);
}

}  // namespace pluginsdk
