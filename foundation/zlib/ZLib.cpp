/*
 * Drives a single z_stream through start, step and end, turning zlib's result codes into
 * exceptions. Two flags record which end call is owed; each start settles an open one first, so at
 * most one flag is set at a time. The block functions run a whole cycle on that same stream, and
 * therefore end any operation the caller had open on the object.
 */
#include "foundation/zlib/ZLib.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <new>

#include "foundation/runtime/MemoryError.h"
#include "foundation/streams/Stream.h"
#include "foundation/zlib/ZLibError.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CZLib, CTypedObject)

namespace {

[[noreturn]] void ThrowZLibError(INT result, const z_stream& stream, DWORD context) {
  ThrowError<CZLibError>(result, stream.msg, context);
}

}  // namespace

voidpf CZLib::Allocate(voidpf, uInt items, uInt size) {
  // Where size_t has 32 bits, 65536 items of 65536 bytes would wrap to 0; here 65536 exceeds the
  // limit of 65535 and is refused. Testing size first avoids a division by zero.
  if (size != 0 && items > std::numeric_limits<size_t>::max() / size) return Z_NULL;
  return std::malloc(static_cast<size_t>(items) * size);
}

void CZLib::Free(voidpf, voidpf block) { std::free(block); }

CZLib::CZLib() noexcept { ResetStream(); }

CZLib::~CZLib() {
  if (m_Decompressing) inflateEnd(&m_Stream);
  if (m_Compressing) deflateEnd(&m_Stream);
}

// zlib reads the allocator fields during init, so they must be set before it. Clearing the record
// also drops its pointer to zlib's state, so an open stream has to be ended first.
void CZLib::ResetStream() {
  m_Stream = z_stream{};
  m_Stream.zalloc = &CZLib::Allocate;
  m_Stream.zfree = &CZLib::Free;
  m_Stream.opaque = this;
}

void CZLib::StartCompression(INT level) {
  End();
  ResetStream();
  // deflateInit hands zlib the version of the header we were built with.
  const INT result = deflateInit(&m_Stream, level);
  if (result != Z_OK) ThrowZLibError(result, m_Stream, CZLibError::kDeflateInit);
  // Set only after a successful init; a failed one leaves nothing to end.
  m_Compressing = true;
}

INT CZLib::Deflate(INT flush) {
  const INT result = deflate(&m_Stream, flush);
  // Z_BUF_ERROR is negative, so a step that can make no progress throws as well.
  if (result < 0) ThrowZLibError(result, m_Stream, CZLibError::kDeflate);
  return result;
}

void CZLib::EndCompression() {
  if (!m_Compressing) return;
  const INT result = deflateEnd(&m_Stream);
  // Z_DATA_ERROR: zlib freed the stream although output was pending.
  if (result == Z_OK || result == Z_DATA_ERROR) m_Compressing = false;
  if (result != Z_OK) ThrowZLibError(result, m_Stream, CZLibError::kDeflateEnd);
}

void CZLib::StartDecompression() {
  End();
  ResetStream();
  const INT result = inflateInit(&m_Stream);
  if (result != Z_OK) ThrowZLibError(result, m_Stream, CZLibError::kInflateInit);
  m_Decompressing = true;
}

INT CZLib::Inflate(INT flush) {
  const INT result = inflate(&m_Stream, flush);
  // A stream that asks for a preset dictionary cannot go on: nothing here
  // sets one, and zlib would answer every further step the same way.
  if (result < 0 || result == Z_NEED_DICT) ThrowZLibError(result, m_Stream, CZLibError::kInflate);
  return result;
}

void CZLib::EndDecompression() {
  if (!m_Decompressing) return;
  const INT result = inflateEnd(&m_Stream);
  if (result != Z_OK) ThrowZLibError(result, m_Stream, CZLibError::kInflateEnd);
  m_Decompressing = false;
}

void CZLib::End() {
  EndDecompression();
  EndCompression();
}

// If Write or a step throws, the compression stays open until the next start, End or the
// destructor.
DWORD CZLib::CompressBlock(const BYTE* data, DWORD size, CStream& output, DWORD* crc) {
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size ? size : 1]);
  if (!buffer) ThrowMemoryError();
  StartCompression();
  m_Stream.next_in = const_cast<Bytef*>(data);
  m_Stream.avail_in = size;
  DWORD total = 0;
  INT result;
  // Z_FINISH is repeated until zlib has delivered everything. If 100 bytes pack into 111, the
  // first pass writes 100 and the second 11, and the total is 111.
  do {
    m_Stream.next_out = buffer.get();
    m_Stream.avail_out = size;
    result = Deflate(Z_FINISH);
    const DWORD produced = size - m_Stream.avail_out;
    output.Write(buffer.get(), produced);
    // Continues from the value already in `crc`, so the caller must initialise it and can chain
    // several blocks.
    if (crc) *crc = static_cast<DWORD>(crc32(*crc, buffer.get(), produced));
    total += produced;
  } while (result != Z_STREAM_END);
  buffer.reset();
  EndCompression();
  return total;
}

bool CZLib::DecompressBlock(const BYTE* data, DWORD size, BYTE* buffer, DWORD bufferSize) {
  StartDecompression();
  m_Stream.next_in = const_cast<Bytef*>(data);
  m_Stream.avail_in = size;
  m_Stream.next_out = buffer;
  m_Stream.avail_out = bufferSize;
  // The buffer must hold the whole result: with Z_FINISH, zlib answers a buffer that is too small
  // with Z_BUF_ERROR, which Inflate throws.
  const INT result = Inflate(Z_FINISH);
  EndDecompression();
  // inflateEnd leaves the counts alone, so they can still be read here. Data that unpacks to 8
  // bytes in a buffer of 10 leaves avail_out at 2 and gives false.
  return result == Z_STREAM_END && m_Stream.avail_in == 0 && m_Stream.avail_out == 0;
}
