// ScsiMan::CreateDevice: the drive's type number chooses the class of the
// recorder object, which is then made and opened.
#include "kilnar/recorder/factory/ScsiMan.h"
#include "kilnar/recorder/identification/RecorderClassTable.h"
#include "kilnar/recorder/messages/DebugTrace.h"
#include "kilnar/recorder/transport/AspiTarget.h"
#include "kilnar/recorder/transport/ScsiDrive.h"

// Opens a temporary drive just to read its type number; that object is gone before CreateDevice
// opens the one it returns. -1 stands for negative numbers, no host adapter or a drive that does
// not open.
int ScsiMan::IdentifyAt(int hostAdapter, int target) {
  if (hostAdapter < 0 || target < 0 || !FindHostAdapters()) return -1;
  ScsiDrive drive(this);
  if (!drive.Open(static_cast<uint16_t>(hostAdapter), static_cast<uint16_t>(target))) return -1;
  return drive.GetType();
}

const char* ScsiMan::ChooseClass(int type, int hostAdapter, int target) {
  if (type < 0) return nullptr;
  const uint16_t number = static_cast<uint16_t>(type);
  // Only a number with no row of its own, other than 20 and 21, costs a host adapter inquiry; its
  // target count and whether it answered then go into the choice.
  if (number == 20 || number == 21 || FindRecorderClassRow(number)) return RecorderClassFor(number, 0, true);
  AspiTarget adapter(static_cast<uint16_t>(hostAdapter), static_cast<uint16_t>(target), 0);
  uint16_t targets = 0;
  const bool answered = adapter.HostAdapterInquiry(targets) != nullptr;
  return RecorderClassFor(number, targets, answered);
}

std::unique_ptr<ScsiDrive> ScsiMan::CreateDevice(int hostAdapter, int target) {
  if (hostAdapter < 0 || target < 0) return nullptr;
  const int type = IdentifyAt(hostAdapter, target);
  DebugTrace("scsiman: typ: %d", type);
  const char* className = ChooseClass(type, hostAdapter, target);
  if (!className) return nullptr;
  // A negative type has already ended in a null class name, so the cast cannot wrap.
  if (const RecorderClassRow* row = FindRecorderClassRow(static_cast<uint16_t>(type)); row && row->trace)
    DebugTrace("%s", row->trace);
  // Must come before the lookup, which finds makers only once they are registered.
  RegisterEngineRecorders();
  const RecorderMaker maker = FindRecorderMaker(className);
  if (!maker) {
    m_ErrorText = std::string("The recorder class ") + className + " cannot be made yet";
    return nullptr;
  }
  std::unique_ptr<ScsiDrive> device = maker(this);
  if (!device || !device->Open(static_cast<uint16_t>(hostAdapter), static_cast<uint16_t>(target))) return nullptr;
  return device;
}
