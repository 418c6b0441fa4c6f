// The control bar's window calls to the provider, each with a record that
// the provider hands back when the operation is done.
#include "pluginhost/viewer/ControlWindowController.h"

#include <algorithm>

#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/viewer/ControlWindowProvider.h"
#include "pluginhost/viewer/ViewerRequests.h"

CControlWindowController::~CControlWindowController() { FreeRecords(); }

bool CControlWindowController::CallWithRecord(bool create, INT windowHeight, DWORD flags,
                                              ViewerWindowRecord* window) {
  if (!m_Provider) return false;
  auto* record = new ViewerBarRecord;
  record->windowHeight = windowHeight;
  record->window = window;
  {
    CriticalSectionLock lock(m_WindowLock);
    m_Records.push_back(record);
  }
  const bool accepted = create ? m_Provider->CreateWindow(windowHeight, flags, record)
                               : m_Provider->ResizeWindow(windowHeight, record);
  if (accepted) return true;
  // A refusal that completed anyway has already taken the record.
  CriticalSectionLock lock(m_WindowLock);
  if (std::erase(m_Records, record) > 0) delete record;
  return false;
}

bool CControlWindowController::CreateWindow(INT windowHeight, DWORD flags, ViewerWindowRecord* window) {
  return CallWithRecord(true, windowHeight, flags, window);
}

bool CControlWindowController::ResizeWindow(INT windowHeight, ViewerWindowRecord* window) {
  return CallWithRecord(false, windowHeight, 0, window);
}

bool CControlWindowController::CloseWindow() { return m_Provider ? m_Provider->CloseWindow() : true; }

bool CControlWindowController::OnRequestDone(bool /*success*/, void* record, ViewerWindowRecord** window) {
  *window = nullptr;
  ViewerBarRecord* bar = nullptr;
  {
    CriticalSectionLock lock(m_WindowLock);
    auto at = std::find(m_Records.begin(), m_Records.end(), static_cast<ViewerBarRecord*>(record));
    if (at == m_Records.end()) return false;
    bar = *at;
    m_Records.erase(at);
  }
  const bool forSystem = bar->kind == 0 && bar->window;
  *window = bar->window;
  delete bar;
  return forSystem;
}

bool CControlWindowController::BeginDraw(void** target) {
  if (!m_Provider || !m_Provider->BeginDraw(target)) return false;
  m_Target = *target;
  return true;
}

void CControlWindowController::EndDraw(const RECT* area) {
  m_Target = nullptr;
  if (m_Provider) m_Provider->EndDraw(area);
}

void CControlWindowController::FreeRecords() {
  std::vector<ViewerBarRecord*> records;
  {
    CriticalSectionLock lock(m_WindowLock);
    records.swap(m_Records);
  }
  for (ViewerBarRecord* record : records) delete record;
}
