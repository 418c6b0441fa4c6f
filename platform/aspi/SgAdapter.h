// One real drive presented as a host adapter of its own: its node opened
// and asked for INQUIRY, and a worker thread that carries out its command
// requests one after the other. A no-wait request (without event
// notification) is answered pending at once and ends on the worker, which
// publishes its status last and signals its event if it has one; a waited
// request ends before Run returns. Abort takes back a request that has not
// started and waits for the end of one in flight, since an SG_IO cannot
// be cancelled.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "SgDrive.h"
#include "twlwin/aspi.h"

namespace twl::aspi {

class SgAdapter {
 public:
  // Null, with the reason in `error`, when the node does not open or does
  // not answer INQUIRY.
  static std::unique_ptr<SgAdapter> Open(const std::string& node, const SgSystemCalls& calls, std::string& error);
  SgAdapter(const SgAdapter&) = delete;
  SgAdapter& operator=(const SgAdapter&) = delete;
  // Requests still queued end aborted; one in flight is waited for.
  ~SgAdapter();

  // The peripheral device type the drive reported.
  BYTE DeviceType() const { return m_DeviceType; }
  // The drive's node takes fewer bytes a command than the engine's
  // ordinary requests move: its adapter asks for small transfers.
  bool TakesSmallTransfersOnly() const;
  const std::string& Node() const { return m_Drive.GetNode(); }
  // The request's status: pending for a no-wait request, else its end.
  BYTE Run(AspiCommandRequest& request);
  void Abort(AspiCommandRequest* request);

 private:
  SgAdapter(const std::string& node, const SgSystemCalls& calls) : m_Drive(node, calls) {}
  void Work();
  // Sends the request to the drive and fills its sense; answers the status
  // it ends with.
  BYTE Carry(AspiCommandRequest& request);
  // Publishes the end (under the lock): the status last, then the event
  // of a request whose sender did not wait for it.
  void Publish(AspiCommandRequest& request, BYTE status);

  SgDrive m_Drive;  // used by the worker only, once it runs
  BYTE m_DeviceType = 0;
  std::mutex m_Lock;
  std::condition_variable m_Changed;
  std::deque<AspiCommandRequest*> m_Queue;
  AspiCommandRequest* m_InFlight = nullptr;
  AspiCommandRequest* m_AbortedInFlight = nullptr;
  bool m_Stopping = false;
  std::thread m_Worker;
};

}  // namespace twl::aspi
