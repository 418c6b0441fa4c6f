/*
 * Copies, measures and stores a track backed by a block file, adding its own four fields to what
 * PrjElement handles.
 */
#include "kilnar/app/ImageFileTrack.h"

#include "kilnar/app/StoredFields.h"
#include "kilnar/recorder/streams/StreamPrimitives.h"

std::unique_ptr<Node> ImageFileTrack::Clone() const {
  auto copy = std::make_unique<ImageFileTrack>();
  copy->CopyElement(*this);
  copy->m_BlockSize = m_BlockSize;
  copy->m_WriteOption = m_WriteOption;
  copy->m_DataFlag = m_DataFlag;
  copy->m_TrackKind = m_TrackKind;
  return copy;
}

uint32_t ImageFileTrack::GetLength() {
  if (m_BlockSize == 0) return 0;
  const uint64_t size = GetFileSize();
  // Rounds up in 64 bits, so the addition cannot wrap for a large file: 4097 bytes in blocks of
  // 2048 give 6144 / 2048 = 3.
  return static_cast<uint32_t>((size + m_BlockSize - 1) / m_BlockSize);
}

bool ImageFileTrack::SaveFields(CwStream& stream) const {
  return PrjElement::SaveFields(stream) && WriteWord(stream, m_BlockSize) && WriteByte(stream, m_WriteOption) &&
         WriteByte(stream, m_DataFlag) && WriteByte(stream, m_TrackKind);
}

// Reads in exactly the order SaveFields writes; a change to one needs the other.
bool ImageFileTrack::LoadFields(CwStream& stream) {
  return PrjElement::LoadFields(stream) && ReadStored(stream, m_BlockSize) && ReadStored(stream, m_WriteOption) &&
         ReadStored(stream, m_DataFlag) && ReadStored(stream, m_TrackKind);
}
