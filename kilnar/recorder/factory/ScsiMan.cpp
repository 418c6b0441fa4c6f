/*
 * Checks that the ASPI layer answers and has a host adapter, keeping the count or an error text,
 * and unloads the layer on destruction.
 */
#include "kilnar/recorder/factory/ScsiMan.h"

#include "kilnar/recorder/transport/AspiLayer.h"
#include "kilnar/recorder/transport/AspiTarget.h"

ScsiMan::~ScsiMan() { UnloadAspiLayer(); }

bool ScsiMan::FindHostAdapters() {
  AspiTarget binding(0, 0, 0);
  if (!binding.GetSupportInfo()) {
    m_ErrorText = GetAspiErrorText();
    return false;
  }
  m_HostAdapterCount = GetAspiHostAdapterCount();
  if (m_HostAdapterCount == 0) {
    m_ErrorText = "No Host Adapter found";
    return false;
  }
  return true;
}
