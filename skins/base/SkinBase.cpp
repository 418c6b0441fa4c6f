/*
 * Frames chunks whose length is known only after their data is written, and packs and unpacks
 * blocks with zlib. A begin call writes a zero length and returns the position after it; EndChunk
 * needs that position to fill in the real length. Nested chunks must be ended innermost first, so
 * that the outer length covers them.
 */
#include "skins/base/SkinBase.h"

#include <zlib.h>

#include "foundation/runtime/Error.h"
#include "foundation/streams/Stream.h"
#include "foundation/zlib/ZLib.h"
#include "foundation/zlib/ZLibError.h"
#include "skins/base/ChunkIo.h"
#include "skins/base/SkinErrors.h"

TWL_IMPLEMENT_CLASS(CSkinBase, CTypedObject)

LONGLONG CSkinBase::BeginChunk(CStream& stream, DWORD tag) {
  WriteU32(stream, tag);
  return BeginBlock(stream);
}

LONGLONG CSkinBase::BeginBlock(CStream& stream) {
  WriteU32(stream, 0);
  return stream.GetPosition();
}

void CSkinBase::EndChunk(CStream& stream, LONGLONG position) {
  const LONGLONG end = stream.GetPosition();
  // The length field is the 4 bytes before the data: with position 104 and end 120, 16 is written
  // at 100.
  stream.Seek(position - 4, kSeekFromStart, nullptr);
  WriteU32(stream, static_cast<DWORD>(end - position));
  stream.Seek(end, kSeekFromStart, nullptr);
}

DWORD CSkinBase::Compress(CStream& stream, const BYTE* data, DWORD size, DWORD* crc) {
  CZLib zlib;
  return zlib.CompressBlock(data, size, stream, crc);
}

void CSkinBase::Uncompress(BYTE* destination, DWORD destinationSize, const BYTE* source, DWORD sourceSize) {
  CZLib zlib;
  zlib.StartDecompression();
  z_stream& z = zlib.GetStream();
  z.next_in = const_cast<Bytef*>(source);
  z.avail_in = sourceSize;
  z.next_out = destination;
  z.avail_out = destinationSize;
  // Called directly, not through the wrapper's step: running out of room
  // (the data inflates to more than announced) is a corrupted file, not a
  // failure of zlib.
  const int result = inflate(&z, Z_FINISH);
  if (result < 0 && result != Z_BUF_ERROR) ThrowError<CZLibError>(result, z.msg, CZLibError::kInflate);
  // All three must hold: data that inflates to 90 bytes where 100 were announced leaves avail_out
  // at 10 and is refused.
  const bool complete = result == Z_STREAM_END && z.avail_in == 0 && z.avail_out == 0;
  zlib.EndDecompression();
  if (!complete) ThrowCorruptedFile();
}
