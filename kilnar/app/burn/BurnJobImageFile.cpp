// Image-file mode: the session's image is first written into a temporary
// file ("IMG" in the temporary folder), then recorded from it through a
// ring of buffers, the file read while the recorder writes the request
// before, and the session closed. The temporary file is deleted whatever
// the outcome.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kilnar/app/FileNode.h"
#include "kilnar/app/IsoTrack.h"
#include "kilnar/app/RunFolder.h"
#include "kilnar/app/burn/BurnJob.h"
#include "kilnar/app/burn/DiagnosticLog.h"
#include "kilnar/recorder/device/ScsiDevice.h"
#include "kilnar/recorder/files/DiskSpace.h"
#include "kilnar/recorder/files/FileInfo.h"
#include "kilnar/recorder/streams/BlockBufferSet.h"
#include "kilnar/recorder/streams/CwStream.h"
#include "kilnar/recorder/time/SleepSeconds.h"
#include "kilnar/recorder/transport/SmallTransferMode.h"

namespace {

constexpr uint32_t kBlock = 2048;
// Each ring buffer must hold one whole request: 27 blocks of 2048 bytes are 55,296 bytes, which
// fits in 65,535, while 32 blocks would be 65,536 and would not.
constexpr uint16_t kRingBuffers = 30;
constexpr uint32_t kRingBufferSize = 65535;
constexpr uint32_t kRequestBlocks = 27;
constexpr uint32_t kSmallRequestBlocks = 10;
constexpr DWORD kIdlePause = 1;
constexpr DWORD kSettlePause = 500;

// Folders are entered but not counted themselves, so two files beside a folder of three give 5.
// TestOpenFiles walks the tree by the same rule, which lets its running count reach exactly this
// total.
uint32_t CountFiles(const FileNode& folder) {
  uint32_t count = 0;
  for (size_t i = 0; i < folder.GetCount(); ++i) {
    const auto& node = static_cast<const FileNode&>(*folder.GetChild(i));
    count += node.IsFolder() ? CountFiles(node) : 1;
  }
  return count;
}

}  // namespace

// Can be called when no image exists, and repeatedly. The file goes before its folder object is
// released, and the cleared path marks that there is no image any more.
void BurnJob::DeleteImageFile() {
  if (!m_ImagePath.empty()) DeleteFileA(m_ImagePath.c_str());
  m_ImagePath.clear();
  m_ImageFolder.reset();
}

// Returns the temporary folder if it has strictly more than the given bytes free. An empty string
// stands for failure, including a path that does not fit the buffer, for which GetTempPathA
// returns a length no smaller than the buffer.
std::string BurnJob::FindImageDrive(uint64_t bytes) {
  char folder[MAX_PATH] = {};
  const DWORD length = GetTempPathA(sizeof folder, folder);
  if (length == 0 || length >= sizeof folder) return {};
  return GetFreeBytesForPath(folder) > bytes ? std::string(folder) : std::string();
}

bool BurnJob::CreateImageFile() {
  if (!m_Image) {
    SetError(kErrorMissing);
    return false;
  }
  DeleteImageFile();
  // Widened before multiplying, since 2,097,152 blocks of 2048 bytes already make 2^32 and would
  // wrap to 0 in 32 bits.
  const uint64_t bytes = uint64_t{m_Image->CalcImageSize()} * kBlock;
  if (bytes == 0) {
    SetError(kErrorMissing);
    return false;
  }
  const std::string folder = FindImageDrive(bytes);
  if (folder.empty()) {
    SetError(kErrorNoImageDrive);
    return false;
  }
  // In a folder of this run's own: a run killed while it burns leaves the
  // image to the next start to remove.
  m_ImageFolder = std::make_unique<RunFolder>();
  char name[MAX_PATH] = {};
  // With 0 as its number, GetTempFileNameA picks an unused name and creates the empty file at
  // once. The path is therefore stored before BuildImageFile runs, so that DeleteImageFile can
  // find the file even if the build fails.
  if (!m_ImageFolder->Make() || GetTempFileNameA(m_ImageFolder->GetPath().c_str(), "IMG", 0, name) == 0) {
    SetErrorFromSystem();
    if (m_ErrorCode == 0) SetError(kErrorImageFile);
    m_ImageFolder.reset();
    return false;
  }
  m_ImagePath = name;
  return BuildImageFile([](uint32_t) {});
}

// Turns a pending request into kErrorCancelled, and the caller has only to return false. The
// request itself is left set, so later checks see it too.
bool BurnJob::CancelledHere() {
  if (!m_CancelRequested) return false;
  SetError(kErrorCancelled);
  return true;
}

// Opens each file once before the long image write, so an unreadable source ends the job early.
// The count is passed by reference through the recursion, which makes progress run over the whole
// tree: file 3 of 7 reports 42.
bool BurnJob::TestOpenFiles(const FileNode& folder, uint32_t& counted) {
  for (size_t i = 0; i < folder.GetCount(); ++i) {
    if (CancelledHere()) return false;
    const auto& node = static_cast<const FileNode&>(*folder.GetChild(i));
    if (node.IsFolder()) {
      if (!TestOpenFiles(node, counted)) return false;
      continue;
    }
    ++counted;
    if (m_FileCount != 0) ReportProgress(static_cast<int>(std::min<uint64_t>(100, uint64_t{counted} * 100 / m_FileCount)));
    if (!node.CanOpen()) {
      SetUnreadableSource(node.GetSourcePath(), GetLastError());
      return false;
    }
  }
  return true;
}

bool BurnJob::BuildImageFile(const CwProgressStream::ProgressCallback& progress) {
  if (!m_Image || m_ImagePath.empty() || !m_Recorder) {
    SetError(kErrorMissing);
    return false;
  }
  if (!WaitUntilReady(6, 10000, true)) return false;
  // Block numbers inside an ISO 9660 image are absolute on the disc, so the image is built for the
  // address where the session will start. A negative value is the failure sign and must be caught
  // before the cast to unsigned.
  const int32_t start = m_Recorder->FirstWriteAdress(0, 1, 0, 0);
  if (start < 0) {
    SetErrorFromDevice();
    return false;
  }
  const FileNode* root = m_Image->GetRoot();
  if (!root) {
    SetError(kErrorMissing);
    return false;
  }
  if (CancelledHere()) return false;
  SetPhase(kPhaseTestOpening);
  SetStatus("Test-opening files.");
  m_FileCount = CountFiles(*root);
  if (CancelledHere()) return false;
  const uint64_t bytes = uint64_t{m_Image->CalcImageSize()} * kBlock;
  // Space the image file already occupies counts as available, because this build writes to that
  // same file.
  if (GetFreeBytesForPath(m_ImagePath.c_str()) + GetFileSize64Of(m_ImagePath.c_str()) < bytes) {
    SetError(kErrorNoImageDrive);
    return false;
  }
  if (CancelledHere()) return false;
  uint32_t counted = 0;
  if (!TestOpenFiles(*root, counted)) return false;
  ReportProgress(100);
  if (CancelledHere()) return false;
  SetPhase(kPhaseImageFile);
  SetStatus("Creating an image file with your data (this image will then be recorded to CD).");
  if (const auto failure = m_Image->CreateImageFile(m_ImagePath.c_str(), static_cast<uint32_t>(start), progress)) {
    // A pending cancel takes precedence over the returned text, so that stopping the job is not
    // reported as a file error.
    if (m_CancelRequested) SetError(kErrorCancelled);
    else SetError(kErrorImageFile, "The temporary image file could not be written: " + *failure);
    return false;
  }
  ReportProgress(100);
  return true;
}

bool BurnJob::WriteImageFile(ScsiDevice* recorder, const std::string& imagePath, uint16_t track) {
  if (!recorder || imagePath.empty() || track == 0) {
    SetError(kErrorMissing);
    return false;
  }
  if (!WaitUntilReady(6, 10000, true)) {
    if (m_ErrorCode != kErrorCancelled) WriteDiagnosticLog("Recorder nicht bereit");
    return false;
  }
  BlockBufferSet ring(kRingBuffers, kRingBufferSize);
  CwStream file;
  if (!ring.IsValid() || !file.Open(imagePath.c_str(), true)) {
    SetErrorFromSystem();
    if (m_ErrorCode == 0) SetError(kErrorMissing);
    return false;
  }
  // A file recorded on its own has no image behind it: its size counts.
  const uint32_t blocks = m_Image ? m_Image->CalcImageSize() : file.GetSize() / kBlock;
  if (!CheckRoomAndConfigure(*recorder, blocks)) return false;
  const int32_t start = recorder->FirstWriteAdress(0, 1, 0, 0);
  if (start < 0) {
    SetErrorFromSense(*recorder);
    WriteDiagnosticLog("Startadresse < 0");
    return false;
  }
  auto address = static_cast<uint32_t>(start);
  const uint32_t perRequest = GetSmallTransferMode() ? kSmallRequestBlocks : kRequestBlocks;
  // Last point at which a real write can still be cancelled. After WriteTrack only a simulation
  // heeds the request.
  if (CancelledHere()) return false;
  if (recorder->WriteTrack(0, 1, track, 0, 1, blocks, address, 0) != 0) {
    SetErrorFromSense(*recorder);
    WriteDiagnosticLog("Write Track schlägt fehl %d  %d  %d", track, blocks, start);
    return false;
  }
  if (m_Simulation && CancelledHere()) return false;
  SetPhase(kPhaseWritingTrack);
  const bool written = StreamImageFile(*recorder, file, ring, blocks, perRequest, address);
  if (!written) {
    // The flush result is ignored here so that the error set by StreamImageFile stays the one
    // reported.
    recorder->FlushCache(1, 1, track, address, 0, 1);
    return false;
  }
  if (recorder->FlushCache(1, 1, track, address, 0, 1) != 0) {
    SetErrorFromSense(*recorder);
    WriteDiagnosticLog("Flush-Cache: Scsi-Fehler");
    return false;
  }
  return true;
}

// Each pass reads at most one request into the ring, polls the recorder, and sends the next
// request if the last one is done. Reading and writing cut the blocks alike, so one ring buffer is
// one request: 60 blocks at 27 go as 27, 27 and 6. The address is advanced for the caller, which
// needs it for the flush.
bool BurnJob::StreamImageFile(ScsiDevice& recorder, CwStream& file, BlockBufferSet& ring, uint32_t blocks,
                              uint32_t perRequest, uint32_t& address) {
  uint32_t read = 0, written = 0;
  bool outstanding = false;
  while (written < blocks) {
    // On a real write a cancel waits for the session to be closed.
    if (m_Simulation && CancelledHere()) return false;
    bool moved = false;
    if (!ring.IsFull() && read < blocks) {
      const uint32_t count = std::min(perRequest, blocks - read);
      uint8_t* buffer = ring.GetWriteBlock();
      if (!buffer || !file.Read(buffer, count * kBlock) || !ring.CommitWrite(count * kBlock)) {
        SetErrorFromSystem();
        if (m_ErrorCode == 0) SetError(kErrorImageFile);
        WriteDiagnosticLog("read error");
        return false;
      }
      read += count;
      moved = true;
    }
    // -1 is an error, 0 means ready for the next request, and other values mean still busy.
    const int16_t state = recorder.Poll();
    if (state == -1) {
      SetErrorFromSense(recorder);
      WriteDiagnosticLog("ProcessStatus: Fehler");
      return false;
    }
    // The ring buffer is released only once its request has finished, and at most one request is
    // outstanding at a time.
    if (outstanding && state == 0) {
      ring.CommitRead();
      outstanding = false;
      moved = true;
    }
    if (ring.IsEmpty() || state != 0 || outstanding) {
      // Sleeps only when this pass neither read nor completed anything; otherwise the loop goes
      // round at once to keep the ring filled.
      if (!moved) WaitMilliseconds(kIdlePause);
      continue;
    }
    uint32_t length = 0;
    const uint8_t* buffer = ring.GetReadBlock(length);
    if (!buffer) {
      SetErrorFromSystem();
      if (m_ErrorCode == 0) SetError(kErrorMissing);
      WriteDiagnosticLog("Dos Error: Fehler durch NULL-Pointer");
      return false;
    }
    const uint32_t count = std::min(perRequest, blocks - written);
    std::memcpy(recorder.GetTransferBuffer(), buffer, count * kBlock);
    // The recorder works on the request while the ring is refilled.
    recorder.SetNoWait();
    if (recorder.Write_1(address, static_cast<uint16_t>(count), false, kBlock) != 0) {
      SetErrorFromSense(recorder);
      WriteDiagnosticLog("write error: addr %d toWrite %d", static_cast<int>(address), static_cast<int>(count));
      return false;
    }
    outstanding = true;
    // Counts blocks handed over, not blocks finished, so the loop ends with the last request still
    // running.
    written += count;
    address += count;
    ReportProgress(static_cast<int>(uint64_t{written} * 100 / blocks));
  }
  // Waits out that last request, whose failure would otherwise go unnoticed before the cache is
  // flushed.
  WaitMilliseconds(kSettlePause);
  for (int16_t state = recorder.Poll(); state != 0; state = recorder.Poll()) {
    if (state == -1) {
      SetErrorFromSense(recorder);
      WriteDiagnosticLog("ProcessStatus: Fehler");
      return false;
    }
    WaitMilliseconds(kIdlePause);
  }
  return true;
}

// Runs build, write and close in that order, each only if the one before succeeded. The image file
// is not deleted here: m_ImagePath stays set on success and failure alike, for DeleteImageFile to
// use.
bool BurnJob::RecordThroughImageFile() {
  if (!CreateImageFile()) return false;
  if (CancelledHere()) return false;
  if (m_ImagePath.empty()) {
    SetError(kErrorMissing);
    return false;
  }
  SetStatus("Recording CD in Track At Once mode...");
  if (!WriteImageFile(m_Recorder, m_ImagePath, 1)) return false;
  // A cancelled simulation stops here, whereas a real write goes on to CloseSession even with a
  // cancel pending.
  if (m_Simulation && CancelledHere()) return false;
  SetPhase(kPhaseClosing);
  SetStatus("Closing current session...\nThis can take a few minutes - please be patient!");
  return CloseSession();
}
