/*
 * Chooses the message of a zlib failure. A message from zlib itself wins; otherwise the result
 * code selects a text, and for stream, data and buffer errors a helper refines it by the call that
 * failed. Each helper has a default, so an unexpected pair of result and context still gives a
 * text. Result and context are stored beside the text and do not change it afterwards.
 */
#include "foundation/zlib/ZLibError.h"

#include <zlib.h>

#include "foundation/errors/LocalText.h"
#include "foundation/runtime/MemoryError.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CZLibError, CError)

namespace {

// zlib returns Z_STREAM_ERROR both for bad arguments and for a damaged stream state; the context
// tells which explanation fits.
CStr StreamErrorText(DWORD context) {
  switch (context) {
    // A level of 10, for example, makes deflateInit return Z_STREAM_ERROR without a message, so
    // this text is used.
    case CZLibError::kDeflateInit:
      return LocalText("CZLibError.Z_STREAM_ERROR.CompLevel", "Invalid compression level");
    case CZLibError::kDeflateSetDictionary:
      return LocalText("CZLibError.Z_STREAM_ERROR.DeflateDict",
                       "An invalid parameter was passed to deflateSetDictionary or the stream state as inconsistent");
    case CZLibError::kInflateSetDictionary:
      return LocalText("CZLibError.Z_STREAM_ERROR.InflateDict",
                       "An invalid parameter was passed to inflateSetDictionary or the stream state as inconsistent");
    case CZLibError::kDeflate:
    case CZLibError::kDeflateEnd:
    case CZLibError::kInflate:
    case CZLibError::kInflateEnd:
    case 7:
    case 8:
    case CZLibError::kInflateSync:
      return LocalText("CZLibError.Z_STREAM_ERROR.StreamState", "Inconsistent stream state");
    // kInflateInit is not listed above, so it ends up here too.
    default:
      return LocalText("CZLibError.Z_STREAM_ERROR.UnknownContext", "Z_STREAM_ERROR");
  }
}

// The same result means different things: discarded data when ending a compression, damaged input
// when inflating. Contexts without their own case, such as kDeflate, get the bare result name.
CStr DataErrorText(DWORD context) {
  switch (context) {
    case CZLibError::kDeflateEnd:
      return LocalText("CZLibError.Z_DATA_ERROR.deflateEnd",
                       "Stream was freed prematurely (some input or output was discarded)");
    case CZLibError::kInflate:
      return LocalText("CZLibError.Z_DATA_ERROR.inflate", "Input data is corrupted");
    case CZLibError::kInflateSetDictionary:
      return LocalText("CZLibError.Z_DATA_ERROR.inflateSetDict",
                       "An invalid dictionary was passed to inflateSetDictionary.");
    case CZLibError::kInflateSync:
      return LocalText("CZLibError.Z_DATA_ERROR.inflateSync", "No flush point has been found");
    default:
      return LocalText("CZLibError.Z_DATA_ERROR.UnknownContext", "Z_DATA_ERROR");
  }
}

// For inflating, this covers both input that stops too early and an output buffer that is too
// small; the result alone cannot tell them apart.
CStr BufferErrorText(DWORD context) {
  switch (context) {
    case CZLibError::kDeflate:
      return LocalText("CZLibError.Z_BUF_ERROR.deflate",
                       "No progress possible (no input data available or no output memory left)");
    case CZLibError::kInflate:
      return LocalText("CZLibError.Z_BUF_ERROR.inflate",
                       "No progress possible (no input data available or not enough output memory left)");
    case CZLibError::kInflateSync:
      return LocalText("CZLibError.Z_BUF_ERROR.inflateSync", "Flush error: no more input was provided");
    default:
      return LocalText("CZLibError.Z_BUF_ERROR.UnknownContext", "Z_BUF_ERROR");
  }
}

}  // namespace

// The context matters only for Z_STREAM_ERROR, Z_DATA_ERROR and Z_BUF_ERROR; the other results
// have the same text for any call.
CStr CZLibError::GetCodeText(INT result, DWORD context) {
  switch (result) {
    case Z_OK:
      return LocalText("CZLibError.Z_OK", "No error occurred");
    case Z_STREAM_END:
      return LocalText("CZLibError.Z_STREAM_END", "End of stream reached");
    case Z_NEED_DICT:
      return LocalText("CZLibError.Z_NEED_DICT", "Dictionary needed");
    case Z_ERRNO:
      return LocalText("CZLibError.Z_ERRNO", "File system error");
    case Z_STREAM_ERROR:
      return StreamErrorText(context);
    case Z_DATA_ERROR:
      return DataErrorText(context);
    case Z_MEM_ERROR:
      return LocalText("CZLibError.Z_MEM_ERROR", "Not enough memory");
    case Z_BUF_ERROR:
      return BufferErrorText(context);
    case Z_VERSION_ERROR:
      return LocalText("CZLibError.Z_VERSION_ERROR", "Invalid ZLib version");
    default:
      return LocalText("CZLibError.Unknown", "An unknown error occurred.");
  }
}

// The null text makes the constructor below look up the Z_OK text, so even a default error has a
// message.
CZLibError::CZLibError() : CZLibError(Z_OK, nullptr, 0) {}

// Only a null `text` leads to the lookup; an empty string counts as a message and is kept. zlib's
// message is used as it comes, without localisation.
CZLibError::CZLibError(INT result, const char* text, DWORD context)
    : CError(LocalText("CZLibError.Caption", "ZLib Error"), text ? CStr(text) : GetCodeText(result, context)),
      m_Result(result),
      m_Context(context) {}

// Takes a finished caption and text, for Clone.
CZLibError::CZLibError(const CStr& caption, const CStr& text, INT result, DWORD context)
    : CError(caption, text), m_Result(result), m_Context(context) {}

CError* CZLibError::Clone() const {
  // Passing the present text matters when it came from zlib: the result and context alone would
  // give the looked-up text instead.
  CError* copy = new CZLibError(GetCaption(), GetText(), m_Result, m_Context);
  return copy ? copy : &GetOutOfMemoryError();
}
