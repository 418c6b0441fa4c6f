/*
 * A failed HRESULT is paired with its text from the DirectDraw table, then thrown or stored for
 * the thread.
 */
#include "display/directx/DirectDrawFailure.h"

#include "display/directx/DirectXErrorTexts.h"
#include "foundation/errors/LocalText.h"
#include "foundation/errors/ThreadErrorState.h"
#include "foundation/runtime/DirectDrawError.h"

void ThrowDirectDrawError(HRESULT code) {
  // HRESULT is signed; the cast keeps the bits and matches the table's unsigned codes.
  const DWORD value = static_cast<DWORD>(code);
  ThrowError<CDirectDrawError>(LocalText("CDirectDrawError.Caption", "DirectDraw error"),
                               GetDirectDrawErrorText(value), value);
}

void SetDirectDrawThreadError(HRESULT code) {
  const DWORD value = static_cast<DWORD>(code);
  SetThreadError(THREAD_ERROR_DIRECTDRAW, value, GetDirectDrawErrorText(value));
}
