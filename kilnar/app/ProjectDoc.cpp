/*
 * Holds the tracks of one disc, deciding which nodes may join and giving each its position before
 * Node::AddChild places it by Compare. Loading goes another way: Node::Load asks CanAdd and
 * appends the children as stored, and LoadFields then numbers them by their place. Completeness
 * and total length are worked out from the tracks at each call.
 */
#include "kilnar/app/ProjectDoc.h"

#include <atomic>

#include "kilnar/app/AudioFileTrack.h"
#include "kilnar/app/FileNode.h"
#include "kilnar/app/NameCompare.h"
#include "kilnar/app/PrjElement.h"
#include "kilnar/app/StoredFields.h"
#include "kilnar/app/Track.h"
#include "kilnar/recorder/streams/StreamPrimitives.h"

namespace {

std::atomic<int> g_projectsMade{0};

// Null past the end of the list, or for a child that is no PrjElement.
PrjElement* TrackAt(const Node& project, size_t index) { return dynamic_cast<PrjElement*>(project.GetChild(index)); }

}  // namespace

// A clone or a loaded project uses up a number too: after PROJECT1 and a clone of it, the next new
// project is PROJECT3.
ProjectDoc::ProjectDoc() : m_Name("PROJECT" + std::to_string(++g_projectsMade)) {}

std::unique_ptr<Node> ProjectDoc::Clone() const {
  auto copy = std::make_unique<ProjectDoc>();
  copy->m_Name = m_Name;
  copy->m_Flag = m_Flag;
  copy->CloneChildren(*this);
  return copy;
}

bool ProjectDoc::Refresh() {
  for (size_t i = 0; i < GetCount(); ++i)
    if (!GetChild(i)->Refresh()) return false;
  return true;
}

bool ProjectDoc::CanAdd(const Node* node) const {
  if (!node) return false;
  switch (node->GetType()) {
    case kTypeAudioFileTrack:
    case kTypeImageFileTrack:
      return true;
    case kTypeIsoTrack:
      return GetCount() == 0 || GetChild(0)->GetType() != kTypeIsoTrack;
    case kTypeFileNode:
      return !static_cast<const FileNode*>(node)->IsFolder();
    default:
      return false;
  }
}

bool ProjectDoc::AddChild(std::unique_ptr<Node>& node) {
  if (!node) return false;
  auto* element = dynamic_cast<PrjElement*>(node.get());
  const auto count = static_cast<uint16_t>(GetCount());
  switch (node->GetType()) {
    case kTypeAudioFileTrack: {
      auto* audio = static_cast<AudioFileTrack*>(node.get());
      // Only an existing file is tested, so a track whose file is missing gets in.
      if (audio->HasFile() && !audio->IsCdAudioWave()) return false;
      const PrjElement* last = GetCount() == 0 ? nullptr : TrackAt(*this, GetCount() - 1);
      // The last position plus one, not the count: with positions 0 and 2 left after a removal the
      // count is 2, which would compare equal and be refused, while this gives 3.
      element->SetPosition(GetCount() == 0 ? 0 : last ? static_cast<uint16_t>(last->GetPosition() + 1) : count);
      break;
    }
    case kTypeIsoTrack:
      if (GetCount() > 0 && GetChild(0)->GetType() == kTypeIsoTrack) return false;
      element->SetPosition(count);
      break;
    case kTypeImageFileTrack:
      element->SetPosition(count);
      break;
    default:
      return false;
  }
  return Node::AddChild(node);
}

int ProjectDoc::Compare(const Node* other) const {
  if (!other) return 0;
  return CompareNamesNoCase(m_Name, other->GetName());
}

bool ProjectDoc::IsComplete() const {
  if (GetCount() == 0) return false;
  for (size_t i = 0; i < GetCount(); ++i) {
    const PrjElement* track = TrackAt(*this, i);
    if (!track || !track->HasFile()) return false;
  }
  return true;
}

uint32_t ProjectDoc::GetTotalLength() const {
  uint32_t total = 0;
  for (size_t i = 0; i < GetCount(); ++i) {
    PrjElement* track = TrackAt(*this, i);
    if (!track) continue;
    // Three tracks of 1000 blocks make 1000 + 1150 + 1150 = 3300.
    total += track->GetLength() + (i > 0 ? kPregapBlocks : 0);
  }
  return total;
}

bool ProjectDoc::SaveFields(CwStream& stream) const {
  return WriteString(stream, m_Name) && WriteByte(stream, m_Flag);
}

bool ProjectDoc::LoadFields(CwStream& stream) {
  if (!ReadString(stream, m_Name, kStoredProjectNameField) || !ReadStored(stream, m_Flag)) return false;
  for (size_t i = 0; i < GetCount(); ++i)
    if (PrjElement* track = TrackAt(*this, i)) track->SetPosition(static_cast<uint16_t>(i));
  return true;
}
