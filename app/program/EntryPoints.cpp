#include "app/program/EntryPoints.h"

#include "app/snapshot/Snapshots.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/hostapi/HostDataSystem.h"
#include "pluginhost/hostapi/HostEnumeration.h"
#include "pluginhost/hostapi/HostFileInfo.h"
#include "pluginhost/hostapi/HostViewer.h"

void InstallEntryPoints(const ProgramParts& parts) {
  SetHostDataSystem(parts.data);
  SetHostFileInfoDataBase(parts.infos ? &parts.infos->files : nullptr);
  SetHostViewer(parts.controlWindows);
  SetHostEnumeration(parts.enumeration);
  SetSnapshotUserInterface(parts.userInterface);
}
