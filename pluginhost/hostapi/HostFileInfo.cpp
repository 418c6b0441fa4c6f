/*
 * Holds one process-wide pointer to the file records, which a slot can look up from another thread
 * without a lock.
 */
#include "pluginhost/hostapi/HostFileInfo.h"

#include <atomic>

namespace {

std::atomic<CFileInfoDataBase*> theFileInfoDataBase{nullptr};

}  // namespace

CFileInfoDataBase* SetHostFileInfoDataBase(CFileInfoDataBase* files) {
  return theFileInfoDataBase.exchange(files, std::memory_order_acq_rel);
}

CFileInfoDataBase* FindHostFileInfoDataBase() { return theFileInfoDataBase.load(std::memory_order_acquire); }
