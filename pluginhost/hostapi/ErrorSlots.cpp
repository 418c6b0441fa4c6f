// Host API slots of the thread error state. They never fail: each thread
// reads and writes only its own record, a null argument does nothing, and
// a text that cannot be allocated answers null.
#include "display/directx/DirectDrawFailure.h"
#include "display/directx/DirectXErrorTexts.h"
#include "foundation/errors/MCIError.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/errors/WinMMError.h"
#include "foundation/streams/StreamError.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostSlots.h"
#include "pluginhost/hostapi/SlotErrors.h"
#include "pluginhost/loading/PlugInVersion.h"

namespace hostapi {
namespace {

// Codes of different types may share numbers, so a code is given only to a caller asking for its
// own type. With a WinMM error of code 11 on record, asking for the MCI code gives 0. A recorded
// code of 0 looks the same as no match; HOST_GetErrorType tells them apart.
DWORD CodeIfType(DWORD type) {
  const ThreadErrorState* state = GetThreadErrorState();
  return state->type == type ? state->code : 0;
}

}  // namespace

DWORD HOST_GetPlayerVersion() { return GetPlayerVersion(); }

void HOST_SetError(DWORD type, DWORD code, const char* text) { SetThreadError(type, code, text); }

void HOST_SetErrorText(const char* text) { SetThreadError(THREAD_ERROR_GENERAL, 0, text); }

// The cast keeps the 32 bits: 0x80004005 becomes a negative HRESULT, which is what marks a
// failure.
void HOST_SetDirectDrawError(DWORD code) { SetDirectDrawThreadError(static_cast<HRESULT>(code)); }

void HOST_SetDirectSoundError(DWORD code) {
  SetThreadError(THREAD_ERROR_DIRECTSOUND, code, GetDirectSoundErrorText(code));
}

void HOST_SetStreamError(DWORD code) { SetThreadError(THREAD_ERROR_STREAM, code, CStreamError::GetCodeText(code)); }

void HOST_SetWinMMError(DWORD code) { SetThreadError(THREAD_ERROR_WINMM, code, CWinMMError::GetErrorText(code)); }

void HOST_SetMCIError(DWORD code) { SetThreadError(THREAD_ERROR_MCI, code, CMCIError::GetErrorText(code)); }

void HOST_SetMiscError(DWORD code) { FailWithMiscError(code); }

void HOST_ExtendErrorText(const char* prefix, const char* suffix) { WrapThreadErrorText(prefix, suffix); }

// Copies the thread's record into a host heap block with its own copy of the text, so later errors
// on the thread do not change it. The caller ends it with HOST_FreeError.
HostSavedError* HOST_SaveError() {
  const ThreadErrorState* state = GetThreadErrorState();
  auto* saved = static_cast<HostSavedError*>(HostAlloc(sizeof(HostSavedError)));
  if (!saved) return nullptr;
  *saved = {state->type, state->code, nullptr};
  // A record without text is saved with a null text. Only a failed copy gives up, and then the
  // block is freed, so the caller gets a whole record or null.
  if (state->text && !(saved->text = HostAllocString(state->text))) {
    HostFree(saved);
    return nullptr;
  }
  return saved;
}

// The saved record stays the caller's: it may be restored again and still needs HOST_FreeError. It
// lands in the record of the thread that calls.
void HOST_RestoreError(const HostSavedError* saved) {
  if (saved) SetThreadError(saved->type, saved->code, saved->text);
}

void HOST_FreeError(HostSavedError* saved) {
  if (!saved) return;
  // The text goes first, because its pointer lives in the block freed next.
  HostFree(saved->text);
  HostFree(saved);
}

DWORD HOST_GetErrorType() { return GetThreadErrorState()->type; }

DWORD HOST_GetErrorCode() { return GetThreadErrorState()->code; }

// Hands out the record's own text, not a copy, so the caller must not free it, unlike the texts
// looked up by code below.
const char* HOST_GetErrorText() { return GetThreadErrorState()->text; }

DWORD HOST_GetDirectDrawErrorCode() { return CodeIfType(THREAD_ERROR_DIRECTDRAW); }

DWORD HOST_GetDirectSoundErrorCode() { return CodeIfType(THREAD_ERROR_DIRECTSOUND); }

DWORD HOST_GetStreamErrorCode() { return CodeIfType(THREAD_ERROR_STREAM); }

DWORD HOST_GetWinMMErrorCode() { return CodeIfType(THREAD_ERROR_WINMM); }

DWORD HOST_GetMCIErrorCode() { return CodeIfType(THREAD_ERROR_MCI); }

DWORD HOST_GetMiscErrorCode() { return CodeIfType(THREAD_ERROR_MISC); }

char* HOST_GetDirectDrawErrorText(DWORD code) { return HostAllocString(GetDirectDrawErrorText(code)); }

char* HOST_GetDirectSoundErrorText(DWORD code) { return HostAllocString(GetDirectSoundErrorText(code)); }

char* HOST_GetStreamErrorText(DWORD code) { return HostAllocString(CStreamError::GetCodeText(code)); }

char* HOST_GetWinMMErrorText(DWORD code) { return HostAllocString(CWinMMError::GetErrorText(code)); }

char* HOST_GetMCIErrorText(DWORD code) { return HostAllocString(CMCIError::GetErrorText(code)); }

char* HOST_GetMiscErrorText(DWORD code) { return HostAllocString(GetMiscErrorText(code)); }

}  // namespace hostapi
