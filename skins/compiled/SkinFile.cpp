/*
 * Reads and writes the container of a compiled skin. ReadSkinFile checks the header, then walks
 * the top-level chunks, passing "INFO" to the content's info and "DATA" through OpenInnerStream,
 * which yields one stream to read from whether the data was packed or stored. The element chunks
 * go from there to the content, whose EndElements closes the walk. WriteSkinFile produces the same
 * layout, filling in the check value and packed size once they are known.
 */
#include "skins/compiled/SkinFile.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include <zlib.h>

#include "foundation/runtime/MemoryError.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/Stream.h"
#include "skins/base/ChunkIo.h"
#include "skins/base/SkinBase.h"
#include "skins/base/SkinErrors.h"
#include "skins/base/SkinPointers.h"
#include "skins/compiled/SkinFileFormat.h"
#include "skins/info/SkinInfo.h"

namespace {

constexpr DWORD kGrowStep = 65536;
// Deflate never packs more than 1032 bytes into one: a larger unpacked
// size than that allows is a lie, refused before anything is allocated.
constexpr uint64_t kMaxDeflateRatio = 1032;
// Memory streams hold less than 2 GiB.
constexpr DWORD kMaxUnpackedSize = 0x7FFFFFFF;

// A size of 0 still allocates one byte, so the result is never null; the bytes are not
// initialised.
std::unique_ptr<BYTE[]> NewBytes(DWORD size) {
  std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[size ? size : 1]);
  if (!bytes) ThrowMemoryError();
  return bytes;
}

// The packed part of "DATA" (`available` bytes after the flags): U, the
// check value, P and the packed bytes. Returns the unpacked bytes as a
// stream that owns them; `rest` receives the bytes of the chunk after the
// packed ones.
std::unique_ptr<CMemoryStream> ReadPackedData(CStream& stream, DWORD available, DWORD* rest, DWORD* packedSize) {
  // The three DWORDs read next take 12 bytes. Testing this first also keeps available - 12 below
  // from wrapping round.
  if (available <= 11) ThrowCorruptedFile();
  const DWORD unpackedSize = ReadU32(stream);
  const DWORD check = ReadU32(stream);
  const DWORD size = ReadU32(stream);
  if (size > available - 12 || unpackedSize == 0 || size == 0) ThrowCorruptedFile();
  // The ratio is computed in 64 bits, so a large packed size cannot overflow it. With 10 packed
  // bytes the limit is 1032 * 11 = 11352 unpacked bytes.
  if (unpackedSize > kMaxUnpackedSize || unpackedSize > kMaxDeflateRatio * (static_cast<uint64_t>(size) + 1))
    ThrowCorruptedFile();
  // Comes before the allocation, so a size the stream cannot supply does not first claim that much
  // memory.
  RequireStreamBytes(stream, size);
  std::unique_ptr<BYTE[]> packed = NewBytes(size);
  ReadExact(stream, packed.get(), size);
  // A changed byte is caught here, before zlib sees it.
  if (static_cast<DWORD>(crc32(0, packed.get(), size)) != check) ThrowCorruptedFile();
  std::unique_ptr<BYTE[]> unpacked = NewBytes(unpackedSize);
  CSkinBase::Uncompress(unpacked.get(), unpackedSize, packed.get(), size);
  packed.reset();
  std::unique_ptr<CMemoryStream> inner(NewObject<CMemoryStream>());
  inner->Open(unpacked.release(), unpackedSize, kStreamRead | kStreamWrite | kStreamSeek, 0, false);
  *rest = available - 12 - size;
  *packedSize = size;
  return inner;
}

void ReadDataChunk(CStream& stream, DWORD length, CSkinFileContent& content) {
  CInnerStream inner = OpenInnerStream(stream, length);
  WalkInnerChunks(inner, [&](DWORD tag, DWORD size) {
    content.ReadElement(*inner.stream, tag, size);
    return true;
  });
  // Only after the whole walk can the content tell that a required element is absent.
  content.EndElements();
}

}  // namespace

// Defaulted here because the header only declares CMemoryStream, and destroying the unique_ptr
// needs the complete type. A move leaves `stream` valid, as the unpacked stream it may point to
// stays where it is on the heap.
CInnerStream::CInnerStream() = default;
CInnerStream::CInnerStream(CInnerStream&&) noexcept = default;
CInnerStream::~CInnerStream() = default;

// The length is read before the magic is compared, so a file shorter than 16 bytes fails as a
// short read, whatever its first bytes are.
DWORD ReadSkinHeader(CStream& stream) {
  char magic[kSkinMagicSize];
  ReadExact(stream, magic, kSkinMagicSize);
  const DWORD rest = ReadU32(stream);
  if (std::memcmp(magic, kSkinMagic, kSkinMagicSize) != 0) ThrowNoSkinFile();
  return rest;
}

CInnerStream OpenInnerStream(CStream& stream, DWORD length) {
  if (length < 4) ThrowCorruptedFile();
  const DWORD flags = ReadU32(stream);
  CInnerStream inner;
  inner.stream = &stream;
  inner.length = length - 4;
  // Only the packed bit is looked at; other flag bits are ignored.
  if (flags & kDataPacked) {
    DWORD rest = 0;
    inner.unpacked = ReadPackedData(stream, length - 4, &rest, &inner.packedSize);
    // Moves the file to the end of the chunk now, because the elements are read from memory and
    // the next top-level chunk must follow.
    SkipExact(stream, rest);
    inner.stream = inner.unpacked.get();
    inner.length = static_cast<DWORD>(inner.unpacked->GetLength(true, nullptr));
    inner.packed = true;
  }
  return inner;
}

void ReadSkinFile(CStream& stream, CSkinFileContent& content) {
  DWORD remaining = ReadSkinHeader(stream);
  bool infoRead = false;
  bool dataRead = false;
  // "INFO" must be the first chunk and "DATA" may come once after it. Unknown chunks are skipped,
  // but only after "INFO".
  while (remaining != 0) {
    const ChunkHead head = NextChunk(stream, remaining);
    if (head.tag == kTagDATA) {
      if (!infoRead || dataRead) ThrowCorruptedFile();
      ReadDataChunk(stream, head.length, content);
      dataRead = true;
    } else if (head.tag == kTagINFO) {
      if (infoRead || dataRead) ThrowCorruptedFile();
      content.GetInfo().ReadInfo(stream, head.length);
      infoRead = true;
      content.OnInfoRead();
    } else {
      if (!infoRead) ThrowCorruptedFile();
      SkipExact(stream, head.length);
    }
  }
  if (!infoRead || !dataRead) ThrowCorruptedFile();
}

void WriteSkinFile(CStream& stream, CSkinFileContent& content, bool packed) {
  stream.Write(kSkinMagic, kSkinMagicSize);
  const LONGLONG rest = CSkinBase::BeginBlock(stream);
  const LONGLONG info = CSkinBase::BeginChunk(stream, kTagINFO);
  content.GetInfo().WriteInfo(stream);
  CSkinBase::EndChunk(stream, info);

  const LONGLONG data = CSkinBase::BeginChunk(stream, kTagDATA);
  WriteU32(stream, packed ? kDataPacked : 0);
  if (packed) {
    CMemoryStream inner;
    inner.Open(nullptr, 0, kStreamRead | kStreamWrite | kStreamSeek, kGrowStep, false);
    content.WriteElements(inner);
    const DWORD unpackedSize = static_cast<DWORD>(inner.GetLength(true, nullptr));
    WriteU32(stream, unpackedSize);
    WriteU32(stream, 0);  // the check value, known after packing
    WriteU32(stream, 0);  // the packed size, likewise
    // The check value and the packed size are the 8 bytes just before this position. If the
    // unpacked size lies at 104, they lie at 108 and 112 and the packed bytes start at 116, so 116
    // - 8 seeks back to 108.
    const LONGLONG packedStart = stream.GetPosition();
    DWORD check = 0;
    CSkinBase::Compress(stream, inner.GetBuffer(), unpackedSize, &check);
    const LONGLONG packedEnd = stream.GetPosition();
    stream.Seek(packedStart - 8, kSeekFromStart, nullptr);
    WriteU32(stream, check);
    WriteU32(stream, static_cast<DWORD>(packedEnd - packedStart));
    // Returns to the end of the packed bytes before the chunks are closed, the inner one first.
    stream.Seek(packedEnd, kSeekFromStart, nullptr);
  } else {
    content.WriteElements(stream);
  }
  CSkinBase::EndChunk(stream, data);
  CSkinBase::EndChunk(stream, rest);
}
