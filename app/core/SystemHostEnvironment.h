// What the host API tells plug-ins about the program, answered from the
// system object: its folders as the start found them (however long the
// path), its owner window, its icon list and its file records, and
// otherwise the defaults. The system owns one; its start installs it for
// the host slots and its exit removes it.
#pragma once

#include "pluginhost/hostapi/HostEnvironment.h"

class CSystem;

class CSystemHostEnvironment final : public CHostEnvironment {
 public:
  explicit CSystemHostEnvironment(CSystem& system) : m_System(system) {}
  CSystemHostEnvironment(const CSystemHostEnvironment&) = delete;
  CSystemHostEnvironment& operator=(const CSystemHostEnvironment&) = delete;

  CStr GetProgramFolder() override;
  CStr GetPlugInsFolder() override;
  CStr GetSkinsFolder() override;
  // The window the shared sound device is bound to, among others.
  HWND GetOwnerWindow() override;
  CIconManager* GetIconManager() override;
  void UpdateFileInfo(const char* path, const char* typeText, int textPriority, int typeIcon, int iconPriority,
                      int thirdValue, int thirdPriority) override;

 private:
  CSystem& m_System;
};
