/*
 * Queues command requests for one drive and carries them out on a worker thread. Run appends a
 * request, Work takes them from the front, Carry sends each to the drive, and Publish stores its
 * final status. m_Lock guards the queue, the in-flight and aborted pointers and the stop flag, and
 * m_Changed wakes both the worker and callers waiting in Run or Abort. The queue holds plain
 * pointers, so a request must stay alive until its status is published.
 */
#include "SgAdapter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "twlwin/sync.h"

namespace twl::aspi {
namespace {

constexpr uint8_t kInquiryLength = 36;
constexpr BYTE kDeviceTypeMask = 0x1F;
// The engine's ordinary requests carry up to 27 blocks, of up to 2448
// bytes (a CD block with all its sub-channel); in small-transfer mode they
// stay within 32 KiB.
constexpr uint32_t kOrdinaryTransfer = 27 * 2448;

// Acquire pairs with the release store in Publish: whoever sees the final status also sees the
// sense and target status written before it.
BYTE StatusOf(const AspiCommandRequest& request) { return __atomic_load_n(&request.status, __ATOMIC_ACQUIRE); }

bool NotifiesByEvent(const AspiCommandRequest& request) { return (request.flags & ASPI_EVENT_NOTIFY) != 0; }

// A length of zero wins over the flags, and ASPI_DATA_IN wins when both directions are set.
DataPhase PhaseOf(const AspiCommandRequest& request) {
  if (request.dataLength == 0) return DataPhase::None;
  if (request.flags & ASPI_DATA_IN) return DataPhase::In;
  if (request.flags & ASPI_DATA_OUT) return DataPhase::Out;
  return DataPhase::None;
}

}  // namespace

std::unique_ptr<SgAdapter> SgAdapter::Open(const std::string& node, const SgSystemCalls& calls, std::string& error) {
  std::unique_ptr<SgAdapter> adapter(new SgAdapter(node, calls));
  if (!adapter->m_Drive.Open()) {
    error = adapter->m_Drive.GetError();
    return nullptr;
  }
  const uint8_t inquiry[6] = {0x12, 0, 0, 0, kInquiryLength, 0};
  uint8_t answer[kInquiryLength] = {};
  const SgAnswer result = adapter->m_Drive.Execute(inquiry, 6, answer, kInquiryLength, DataPhase::In);
  if (!result.answer.good || result.answer.dataIn == 0) {
    std::string reason = adapter->m_Drive.GetError();
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    error = node + " does not answer INQUIRY" + (reason.empty() ? "" : " (" + reason + ")");
    return nullptr;
  }
  adapter->m_DeviceType = answer[0] & kDeviceTypeMask;
  // Started last, so INQUIRY above has the drive to itself. The raw pointer stays valid because
  // the destructor joins the thread.
  adapter->m_Worker = std::thread([raw = adapter.get()] { raw->Work(); });
  return adapter;
}

bool SgAdapter::TakesSmallTransfersOnly() const {
  const uint32_t most = m_Drive.GetMaxTransfer();
  // kOrdinaryTransfer is 66096, so a node limited to 65536 bytes counts as small; 0 means the
  // limit is unknown and does not.
  return most != 0 && most < kOrdinaryTransfer;
}

SgAdapter::~SgAdapter() {
  {
    std::lock_guard guard(m_Lock);
    m_Stopping = true;
    for (AspiCommandRequest* request : m_Queue) Publish(*request, ASPI_ABORTED);
    m_Queue.clear();
  }
  m_Changed.notify_all();
  // There is no thread to join when Open gave up before starting it.
  if (m_Worker.joinable()) m_Worker.join();
}

BYTE SgAdapter::Run(AspiCommandRequest& request) {
  // Must come before the push: once queued, the request may finish at any time, and a later store
  // would overwrite its final status with pending.
  __atomic_store_n(&request.status, static_cast<BYTE>(ASPI_PENDING), __ATOMIC_RELEASE);
  std::unique_lock guard(m_Lock);
  m_Queue.push_back(&request);
  m_Changed.notify_all();
  // ASPI_EVENT_NOTIFY is what makes Run wait; a request without it must not be touched after the
  // lock is released, as it may already have ended.
  if (!NotifiesByEvent(request)) return ASPI_PENDING;
  // Commands of one drive run in the order they came, so a waited command
  // also waits for the no-wait ones sent before it.
  m_Changed.wait(guard, [&] { return StatusOf(request) != ASPI_PENDING; });
  return StatusOf(request);
}

void SgAdapter::Abort(AspiCommandRequest* request) {
  std::unique_lock guard(m_Lock);
  if (auto queued = std::find(m_Queue.begin(), m_Queue.end(), request); queued != m_Queue.end()) {
    m_Queue.erase(queued);
    Publish(*request, ASPI_ABORTED);
    m_Changed.notify_all();
    return;
  }
  // Neither queued nor in flight: the status is left alone.
  if (m_InFlight != request) return;
  // Work sees this mark when the command returns and publishes ASPI_ABORTED in place of the
  // drive's result.
  m_AbortedInFlight = request;
  m_Changed.wait(guard, [&] { return m_InFlight != request; });
}

void SgAdapter::Work() {
  std::unique_lock guard(m_Lock);
  for (;;) {
    m_Changed.wait(guard, [&] { return m_Stopping || !m_Queue.empty(); });
    // Woken with an empty queue only when stopping.
    if (m_Queue.empty()) return;
    AspiCommandRequest* request = m_Queue.front();
    m_Queue.pop_front();
    m_InFlight = request;
    // The lock is released while the drive works, so that Run can queue and Abort can remove other
    // requests meanwhile.
    guard.unlock();
    BYTE status = Carry(*request);
    guard.lock();
    if (m_AbortedInFlight == request) {
      status = ASPI_ABORTED;
      m_AbortedInFlight = nullptr;
    }
    m_InFlight = nullptr;
    Publish(*request, status);
    m_Changed.notify_all();
  }
}

BYTE SgAdapter::Carry(AspiCommandRequest& request) {
  const SgAnswer result =
      m_Drive.Execute(request.cdb, request.cdbLength, request.data, request.dataLength, PhaseOf(request));
  std::memset(request.sense, 0, sizeof request.sense);
  // Sense is cut to the smallest of the length asked for, the request's array and what the drive
  // sent.
  const size_t room = std::min<size_t>(request.senseLength, sizeof request.sense);
  if (!result.answer.sense.empty())
    std::memcpy(request.sense, result.answer.sense.data(), std::min(room, result.answer.sense.size()));
  request.targetStatus =
      result.answer.good || result.transportError || result.bufferTooBig ? 0 : ASPI_TARGET_CHECK_CONDITION;
  // The engine's request carries no text: what the system said goes to
  // stderr, where a user of a real drive looks for it.
  if (!m_Drive.GetError().empty())
    std::fprintf(stderr, "%s: %s", m_Drive.GetNode().c_str(), m_Drive.GetError().c_str());
  if (result.bufferTooBig) return ASPI_BUFFER_TOO_BIG;
  return result.answer.good ? ASPI_DONE : ASPI_ERROR;
}

void SgAdapter::Publish(AspiCommandRequest& request, BYTE status) {
  // The sender may free a no-wait request as soon as it sees the status.
  const HANDLE event = NotifiesByEvent(request) ? nullptr : request.event;
  __atomic_store_n(&request.status, status, __ATOMIC_RELEASE);
  if (event) SetEvent(event);
}

}  // namespace twl::aspi
