// CPlainWindowHost: the window host of windows made without a user
// interface (a tool's, a test's): an empty skin of its own, a list of aux
// windows of its own, and the plain answers of CWindowHost for the rest.
// It outlives the windows it is handed to.
//
// Threading: the user-interface thread.
#pragma once

#include "display/auxwindow/AuxWindowManager.h"
#include "display/skinrender/DDSkin.h"
#include "display/window/WindowHost.h"

class CPlainWindowHost : public CWindowHost {
 public:
  CPlainWindowHost() = default;
  CPlainWindowHost(const CPlainWindowHost&) = delete;
  CPlainWindowHost& operator=(const CPlainWindowHost&) = delete;
  virtual ~CPlainWindowHost() = default;

  CDDSkin& GetDDSkin() override { return m_Skin; }
  CAuxWindowManager& GetAuxWindowManager() override { return m_Windows; }

 private:
  CDDSkin m_Skin;
  // After the skin, so that the windows it still lists go before it.
  CAuxWindowManager m_Windows{*this};
};
