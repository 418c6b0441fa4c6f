// The ASPI stand-in: the two entry points of "WNASPI32.DLL" (and of the
// fallback "VLB_SPTI.DLL") over the recorders the switches choose. All
// state lives under one lock. A command that ends later (a test delayed
// it, or the emulated drive works at it) ends at its moment of the
// layer's clock: at the step of the manual clock that reaches it, or, on
// the real clock, on a thread of its own that sleeps until then; a waited
// one the drive works at keeps its sender in SendASPI32Command, asleep on
// the layer's clock. Commands for real drives run on each drive's own
// worker, outside the lock, so one drive's long command holds up no other
// caller.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "MmcRecorder.h"
#include "SgAdapter.h"
#include "SgDeviceScan.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/ForcedWaits.h"
#include "platform/modules/SystemModules.h"
#include "twlwin/aspi.h"
#include "twlwin/sync.h"
#include "twlwin/threads.h"
#include "twlwin/testing_recorder.h"

namespace twl::aspi {
namespace {

constexpr BYTE kNoDevice = 0x82;

// A host adapter a test added to the emulated one.
struct AddedAdapter {
  std::string identifier;
  BYTE targets = 0;
};

struct Manager {
  std::mutex lock;
  bool configured = false;
  RecorderSwitches switches;
  MmcRecorder recorder;  // the emulated recorder, adapter 0 target 0
  // Adapters 1 and on, and the devices at places other than the
  // recorder's, that tests added to the emulated one.
  std::vector<AddedAdapter> addedAdapters;
  std::map<std::pair<BYTE, BYTE>, std::unique_ptr<MmcRecorder>> addedTargets;
  // The outcome the wait for the next waited command of an operation code
  // is given; the command itself never ends.
  std::map<BYTE, DWORD> waitOutcomes;
  DWORD supportInfo = 0;
  DWORD busyLeft = 0;
  std::map<BYTE, DWORD> delays;
  std::map<BYTE, BYTE> statuses;
  // Requests that have not ended yet, with the status they end with
  // (ASPI_PENDING: one that was never carried out) and the moment of the
  // layer's clock they end at (0: only when a test or an abort ends them).
  struct Pending {
    BYTE status = ASPI_PENDING;
    uint64_t due = 0;
  };
  std::map<AspiCommandRequest*, Pending> pending;
  // The real drives, one host adapter each, found through these system
  // calls and this sysfs folder.
  SgSystemCalls sgCalls = RealSgSystemCalls();
  std::string sysfsRoot = "/sys";
  std::vector<std::shared_ptr<SgAdapter>> drives;
};

Manager& TheManager() {
  static auto* manager = new Manager;  // never destroyed: delayed ends may run at exit
  return *manager;
}

// Opens the drives the switches name, or those sysfs lists; a node that
// does not open or answer is named on stderr and left out.
void OpenDrives(Manager& manager) {
  const std::vector<std::string> nodes =
      manager.switches.sgNodes.empty() ? ScanCdDriveNodes(manager.sysfsRoot) : manager.switches.sgNodes;
  for (const std::string& node : nodes) {
    std::string error;
    if (auto drive = SgAdapter::Open(node, manager.sgCalls, error))
      manager.drives.push_back(std::move(drive));
    else
      std::fprintf(stderr, "SCSI generic: %s; skipped\n", error.c_str());
  }
}

void ConfigureLocked(Manager& manager) {
  manager.drives.clear();
  manager.addedAdapters.clear();
  manager.addedTargets.clear();
  manager.waitOutcomes.clear();
  manager.switches = ReadRecorderSwitches();
  manager.recorder.Configure(manager.switches);
  if (manager.switches.kind == RecorderKind::Sg) OpenDrives(manager);
  manager.configured = true;
}

Manager& Configured(std::unique_lock<std::mutex>& guard) {
  Manager& manager = TheManager();
  guard = std::unique_lock(manager.lock);
  if (!manager.configured) ConfigureLocked(manager);
  return manager;
}

int AdapterCount(const Manager& manager) {
  switch (manager.switches.kind) {
    case RecorderKind::Emulated: return 1 + static_cast<int>(manager.addedAdapters.size());
    case RecorderKind::Sg: return static_cast<int>(manager.drives.size());
    case RecorderKind::None: return 0;
  }
  return 0;
}

// A real drive stands alone on an adapter that names itself "atapi" and
// reports no target count, so the engine takes it for an ATAPI recorder
// unless its model says otherwise. The adapter of a drive whose node takes
// only small transfers names itself as the small-transfer adapters do,
// and the engine then moves its data in smaller pieces.
constexpr const char* kDriveAdapterIdentifier = "atapi";
constexpr const char* kSmallTransferAdapterIdentifier = "epst";

bool LibraryPresent() {
  std::unique_lock<std::mutex> guard;
  return Configured(guard).switches.kind != RecorderKind::None;
}

DWORD SupportInfo() {
  std::unique_lock<std::mutex> guard;
  Manager& manager = Configured(guard);
  if (manager.supportInfo) return manager.supportInfo;
  return static_cast<DWORD>(ASPI_DONE) << 8 | static_cast<DWORD>(AdapterCount(manager));
}

// The identifier and maximum-target byte of an existing adapter.
AddedAdapter IdentityOf(const Manager& manager, BYTE adapter) {
  if (manager.switches.kind == RecorderKind::Sg)
    return {manager.drives[adapter]->TakesSmallTransfersOnly() ? kSmallTransferAdapterIdentifier
                                                              : kDriveAdapterIdentifier,
            0};
  if (adapter == 0) return {manager.switches.adapterIdentifier, manager.switches.adapterTargets};
  return manager.addedAdapters[adapter - 1u];
}

// The emulated device at a place of an existing adapter; null when none
// is there.
MmcRecorder* EmulatedAt(Manager& manager, BYTE adapter, BYTE target, BYTE lun) {
  if (lun != 0) return nullptr;
  if (adapter == 0 && target == 0) return &manager.recorder;
  auto added = manager.addedTargets.find({adapter, target});
  return added == manager.addedTargets.end() ? nullptr : added->second.get();
}

DWORD HostAdapterInquiry(Manager& manager, AspiHostAdapterInquiry& request) {
  if (request.hostAdapter >= AdapterCount(manager)) return request.status = ASPI_INVALID_HOST_ADAPTER;
  request.adapterCount = static_cast<BYTE>(AdapterCount(manager));
  request.adapterScsiId = 7;
  std::memset(request.managerId, ' ', sizeof request.managerId);
  std::memcpy(request.managerId, "TWL ASPI", 8);
  std::memset(request.adapterIdentifier, 0, sizeof request.adapterIdentifier);
  const AddedAdapter identity = IdentityOf(manager, request.hostAdapter);
  std::memcpy(request.adapterIdentifier, identity.identifier.data(), std::min<size_t>(identity.identifier.size(), 16));
  request.adapterParameters[3] = identity.targets;
  return request.status = ASPI_DONE;
}

DWORD DeviceType(Manager& manager, AspiDeviceTypeRequest& request) {
  if (request.hostAdapter >= AdapterCount(manager)) return request.status = ASPI_INVALID_HOST_ADAPTER;
  if (manager.switches.kind == RecorderKind::Sg) {
    if (request.target != 0 || request.lun != 0) return request.status = kNoDevice;
    request.deviceType = manager.drives[request.hostAdapter]->DeviceType();
    return request.status = ASPI_DONE;
  }
  const MmcRecorder* device = EmulatedAt(manager, request.hostAdapter, request.target, request.lun);
  if (!device) return request.status = kNoDevice;
  request.deviceType = device->DeviceType();
  return request.status = ASPI_DONE;
}

void FillSense(AspiCommandRequest& request, const std::vector<uint8_t>& sense) {
  std::memset(request.sense, 0, sizeof request.sense);
  const size_t room = std::min<size_t>(request.senseLength, sizeof request.sense);
  if (!sense.empty()) std::memcpy(request.sense, sense.data(), std::min(room, sense.size()));
}

// Publishes the end of a pending request; the caller holds the lock and
// has taken the request out of the pending ones.
void PublishEnd(AspiCommandRequest* request, BYTE status) {
  const bool notify = (request->flags & ASPI_EVENT_NOTIFY) != 0;
  // Read by the caller's polls without the lock: published last.
  __atomic_store_n(&request->status, status, __ATOMIC_RELEASE);
  if (notify && request->event) SetEvent(request->event);
}

// Publishes the requests whose moment has come; the caller holds the lock.
void PublishDueLocked(Manager& manager) {
  const uint64_t now = ClockMilliseconds();
  for (auto it = manager.pending.begin(); it != manager.pending.end();) {
    if (it->second.due == 0 || now < it->second.due) {
      ++it;
      continue;
    }
    PublishEnd(it->first, it->second.status);
    it = manager.pending.erase(it);
  }
}

// A step of the manual clock ends what is due at once, on the thread that
// moved the clock: a sleep that passes a request's end returns after it.
void PublishDue() {
  Manager& manager = TheManager();
  std::lock_guard guard(manager.lock);
  PublishDueLocked(manager);
}

// Makes the request end with `status` after `milliseconds` of the layer's
// clock, unless an abort ends it first; the caller holds the lock. On the
// real clock a thread of its own waits for the moment.
void EndLater(Manager& manager, AspiCommandRequest* request, BYTE status, DWORD milliseconds) {
  static const bool watching = (AddClockWatcher(&PublishDue), true);
  (void)watching;
  manager.pending[request] = {status, ClockMilliseconds() + milliseconds};
  std::thread([milliseconds] {
    SleepOnClock(milliseconds);
    PublishDue();
  }).detach();
}

// Checks the request's form; ASPI_DONE when it may go out.
BYTE CheckForm(const AspiCommandRequest& request) {
  if ((request.cdbLength != 6 && request.cdbLength != 10 && request.cdbLength != 12) ||
      (request.dataLength > 0 && !request.data))
    return ASPI_INVALID_REQUEST;
  return ASPI_DONE;
}

// Sends the request to its real drive after letting go of the lock.
DWORD ExecDriveCommand(Manager& manager, AspiCommandRequest& request, std::unique_lock<std::mutex>& guard) {
  if (request.hostAdapter >= AdapterCount(manager)) return request.status = ASPI_INVALID_HOST_ADAPTER;
  if (request.target != 0 || request.lun != 0) return request.status = kNoDevice;
  if (const BYTE checked = CheckForm(request); checked != ASPI_DONE) return request.status = checked;
  const std::shared_ptr<SgAdapter> drive = manager.drives[request.hostAdapter];
  guard.unlock();
  return drive->Run(request);
}

DWORD AbortDriveCommand(Manager& manager, AspiAbortRequest& request, std::unique_lock<std::mutex>& guard) {
  AspiCommandRequest* aborted = request.request;
  request.status = ASPI_DONE;
  if (!aborted || aborted->hostAdapter >= manager.drives.size()) return ASPI_DONE;
  const std::shared_ptr<SgAdapter> drive = manager.drives[aborted->hostAdapter];
  guard.unlock();
  drive->Abort(aborted);
  return ASPI_DONE;
}

bool Waited(const AspiCommandRequest& request) { return (request.flags & ASPI_EVENT_NOTIFY) != 0; }

// Carries the request out; the caller holds the lock. A command the drive
// works at without its immediate bit ends when the work is done: a
// no-wait one later on the clock, a waited one after its sender has slept
// for `senderSleeps` (on the layer's clock, without the lock).
DWORD ExecCommand(Manager& manager, AspiCommandRequest& request, DWORD& senderSleeps) {
  if (request.hostAdapter >= AdapterCount(manager)) return request.status = ASPI_INVALID_HOST_ADAPTER;
  MmcRecorder* device = EmulatedAt(manager, request.hostAdapter, request.target, request.lun);
  if (!device) return request.status = kNoDevice;
  if (const BYTE checked = CheckForm(request); checked != ASPI_DONE) return request.status = checked;
  const BYTE opcode = request.cdb[0];
  if (auto status = manager.statuses.find(opcode); status != manager.statuses.end()) {
    device->Log().Note("request " + HexBytes(request.cdb, request.cdbLength) + " ends with status " +
                       HexBytes(&status->second, 1));
    if (status->second == ASPI_PENDING) {
      manager.pending[&request] = {};
      return request.status = ASPI_PENDING;
    }
    return request.status = status->second;
  }
  if (auto outcome = manager.waitOutcomes.find(opcode); outcome != manager.waitOutcomes.end() && Waited(request)) {
    device->Log().Note("request " + HexBytes(request.cdb, request.cdbLength) + " left unanswered, its wait ended");
    manager.pending[&request] = {};
    request.status = ASPI_PENDING;
    // A signal for a request still running is a wait that ended early.
    if (outcome->second == WAIT_OBJECT_0) SetEvent(request.event);
    else ForceNextWaitResult(request.event, outcome->second);
    manager.waitOutcomes.erase(outcome);
    return ASPI_PENDING;
  }
  const DataPhase phase = request.dataLength == 0              ? DataPhase::None
                          : (request.flags & ASPI_DATA_IN) != 0 ? DataPhase::In
                          : (request.flags & ASPI_DATA_OUT) != 0 ? DataPhase::Out
                                                                  : DataPhase::None;
  const MmcAnswer answer = device->Execute(request.cdb, request.cdbLength, request.data, request.dataLength, phase);
  FillSense(request, answer.good ? std::vector<uint8_t>{} : answer.sense);
  request.targetStatus = answer.good ? 0 : ASPI_TARGET_CHECK_CONDITION;
  const BYTE status = answer.good ? ASPI_DONE : ASPI_ERROR;
  auto delay = manager.delays.find(opcode);
  if (delay == manager.delays.end() && answer.lastsMs == 0) return request.status = status;
  if (delay == manager.delays.end() && Waited(request)) {
    senderSleeps = answer.lastsMs;
    return request.status = status;
  }
  request.status = ASPI_PENDING;
  const DWORD lasts = delay != manager.delays.end() ? delay->second : answer.lastsMs;
  if (lasts == INFINITE) manager.pending[&request] = {status, 0};
  else EndLater(manager, &request, status, lasts);
  return ASPI_PENDING;
}

DWORD Abort(Manager& manager, AspiAbortRequest& request) {
  if (request.request)
    manager.recorder.Log().Note("abort of " + HexBytes(request.request->cdb, request.request->cdbLength));
  if (request.request && manager.pending.erase(request.request))
    __atomic_store_n(&request.request->status, static_cast<BYTE>(ASPI_ABORTED), __ATOMIC_RELEASE);
  return request.status = ASPI_DONE;
}

DWORD SendCommand(void* block) {
  std::unique_lock<std::mutex> guard;
  Manager& manager = Configured(guard);
  if (!block) return ASPI_INVALID_REQUEST;
  if (manager.busyLeft > 0) {
    --manager.busyLeft;
    return ASPI_BUSY;
  }
  const BYTE command = *static_cast<BYTE*>(block);
  if (manager.switches.kind == RecorderKind::Sg && command == ASPI_EXEC_SCSI_COMMAND)
    return ExecDriveCommand(manager, *static_cast<AspiCommandRequest*>(block), guard);
  if (manager.switches.kind == RecorderKind::Sg && command == ASPI_ABORT_REQUEST)
    return AbortDriveCommand(manager, *static_cast<AspiAbortRequest*>(block), guard);
  if (command == ASPI_EXEC_SCSI_COMMAND) {
    DWORD senderSleeps = 0;
    const DWORD result = ExecCommand(manager, *static_cast<AspiCommandRequest*>(block), senderSleeps);
    if (senderSleeps == 0) return result;
    guard.unlock();
    Sleep(senderSleeps);
    return result;
  }
  switch (command) {
    case ASPI_HOST_ADAPTER_INQUIRY: return HostAdapterInquiry(manager, *static_cast<AspiHostAdapterInquiry*>(block));
    case ASPI_GET_DEVICE_TYPE: return DeviceType(manager, *static_cast<AspiDeviceTypeRequest*>(block));
    case ASPI_ABORT_REQUEST: return Abort(manager, *static_cast<AspiAbortRequest*>(block));
    default: return static_cast<BYTE*>(block)[1] = ASPI_INVALID_REQUEST;
  }
}

DWORD ManagerSupportInfo() { return SupportInfo(); }
DWORD ManagerSendCommand(void* block) { return SendCommand(block); }

const SystemLibraryRegistration kAspiManager("WNASPI32.DLL", &LibraryPresent,
                                             {{"GetASPI32SupportInfo", ExportAddress(&ManagerSupportInfo)},
                                              {"SendASPI32Command", ExportAddress(&ManagerSendCommand)}});
const SystemLibraryRegistration kSptiLibrary("VLB_SPTI.DLL", &LibraryPresent,
                                             {{"GetASPI32SupportInfo", ExportAddress(&ManagerSupportInfo)},
                                              {"SendASPI32Command", ExportAddress(&ManagerSendCommand)}});

}  // namespace
}  // namespace twl::aspi

using twl::aspi::TheManager;

TWLAPI void TwlTestRecorderReset() {
  auto& manager = TheManager();
  std::lock_guard guard(manager.lock);
  manager.supportInfo = 0;
  manager.busyLeft = 0;
  manager.delays.clear();
  manager.statuses.clear();
  manager.pending.clear();
  twl::aspi::ConfigureLocked(manager);
}

TWLAPI void TwlTestRecorderUseSgSystem(const TwlSgSystemCalls* calls, LPCSTR sysfsRoot) {
  auto& manager = TheManager();
  std::lock_guard guard(manager.lock);
  manager.sgCalls = calls ? twl::aspi::SgSystemCalls{calls->open, calls->ioctl, calls->close}
                          : twl::aspi::RealSgSystemCalls();
  manager.sysfsRoot = sysfsRoot ? sysfsRoot : "/sys";
  twl::aspi::ConfigureLocked(manager);
}

TWLAPI void TwlTestRecorderSetSupportInfo(DWORD answer) {
  std::unique_lock<std::mutex> guard;
  twl::aspi::Configured(guard).supportInfo = answer;
}

TWLAPI void TwlTestRecorderSetBusy(DWORD count) {
  std::unique_lock<std::mutex> guard;
  twl::aspi::Configured(guard).busyLeft = count;
}

TWLAPI void TwlTestRecorderDelay(BYTE opcode, DWORD milliseconds) {
  std::unique_lock<std::mutex> guard;
  twl::aspi::Configured(guard).delays[opcode] = milliseconds;
}

TWLAPI void TwlTestRecorderSetRequestStatus(BYTE opcode, BYTE status) {
  std::unique_lock<std::mutex> guard;
  twl::aspi::Configured(guard).statuses[opcode] = status;
}

TWLAPI void TwlTestRecorderAddReply(BYTE opcode, DWORD occurrence, LPCSTR reply) {
  std::unique_lock<std::mutex> guard;
  twl::aspi::Configured(guard).recorder.Replies().Add(opcode, occurrence, reply ? reply : "");
}

TWLAPI DWORD TwlTestRecorderEndPending(BYTE opcode) {
  std::unique_lock<std::mutex> guard;
  auto& manager = twl::aspi::Configured(guard);
  DWORD ended = 0;
  for (auto it = manager.pending.begin(); it != manager.pending.end();) {
    if (it->first->cdb[0] != opcode || it->second.status == ASPI_PENDING) {
      ++it;
      continue;
    }
    twl::aspi::PublishEnd(it->first, it->second.status);
    it = manager.pending.erase(it);
    ++ended;
  }
  return ended;
}

TWLAPI DWORD TwlTestRecorderAddAdapter(LPCSTR identifier, BYTE maxTargets) {
  std::unique_lock<std::mutex> guard;
  auto& manager = twl::aspi::Configured(guard);
  if (manager.switches.kind != twl::aspi::RecorderKind::Emulated || manager.addedAdapters.size() >= 254)
    return 0xFFFFFFFF;
  manager.addedAdapters.push_back({std::string(identifier ? identifier : "").substr(0, 16), maxTargets});
  return static_cast<DWORD>(manager.addedAdapters.size());
}

TWLAPI BOOL TwlTestRecorderAddTarget(BYTE adapter, BYTE target, BYTE deviceType, LPCSTR inquiry, LPCSTR discPath) {
  std::unique_lock<std::mutex> guard;
  auto& manager = twl::aspi::Configured(guard);
  if (manager.switches.kind != twl::aspi::RecorderKind::Emulated || adapter >= twl::aspi::AdapterCount(manager) ||
      (adapter == 0 && target == 0) || manager.addedTargets.count({adapter, target}) || !inquiry)
    return FALSE;
  twl::aspi::RecorderSwitches switches;
  switches.kind = discPath ? twl::aspi::RecorderKind::Emulated : twl::aspi::RecorderKind::None;
  switches.discPath = discPath ? discPath : "";
  switches.inquiry = inquiry;
  switches.deviceType = deviceType;
  switches.rewritable = manager.switches.rewritable;
  switches.leadOutStart = manager.switches.leadOutStart;
  switches.times = manager.switches.times;
  auto device = std::make_unique<twl::aspi::MmcRecorder>();
  device->Configure(switches);
  manager.addedTargets[{adapter, target}] = std::move(device);
  return TRUE;
}

TWLAPI void TwlTestRecorderSetWaitOutcome(BYTE opcode, DWORD outcome) {
  std::unique_lock<std::mutex> guard;
  twl::aspi::Configured(guard).waitOutcomes[opcode] = outcome;
}

TWLAPI DWORD TwlTestRecorderCommandCount(BYTE opcode) {
  std::unique_lock<std::mutex> guard;
  return twl::aspi::Configured(guard).recorder.CountOf(opcode);
}

TWLAPI BOOL TwlTestRecorderSubChannel(LONG lba, BYTE* q) {
  std::unique_lock<std::mutex> guard;
  return q && twl::aspi::Configured(guard).recorder.SubChannelOf(lba, q) ? TRUE : FALSE;
}
