#include "app/program/EntryPoints.h"

#include "app/program/Program.h"
#include "app/snapshot/Snapshots.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/hostapi/HostDataSystem.h"
#include "pluginhost/hostapi/HostEnumeration.h"
#include "pluginhost/hostapi/HostFileInfo.h"
#include "pluginhost/hostapi/HostViewer.h"

void InstallEntryPoints(CProgram& program) {
  SetHostDataSystem(&program.Data());
  SetHostFileInfoDataBase(&program.Infos().files);
  SetHostViewer(&program.ControlWindows());
  SetHostEnumeration(&program.Enumeration());
  SetSnapshotUserInterface(&program.UserInterface());
}

void RemoveEntryPoints() {
  SetHostDataSystem(nullptr);
  SetHostFileInfoDataBase(nullptr);
  SetHostViewer(nullptr);
  SetHostEnumeration(nullptr);
  SetSnapshotUserInterface(nullptr);
}
