#include "app/program/EntryPoints.h"

#include "app/snapshot/Snapshots.h"
#include "pluginhost/hostapi/HostDataSystem.h"
#include "pluginhost/hostapi/HostViewer.h"

void InstallEntryPoints(const ProgramParts& parts) {
  SetHostDataSystem(parts.data);
  SetHostViewer(parts.controlWindows);
  SetSnapshotUserInterface(parts.userInterface);
}
