#include "app/program/EntryPoints.h"

#include "app/program/Program.h"
#include "app/snapshot/Snapshots.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/hostapi/HostContext.h"

void InstallEntryPoints(CProgram& program) {
  CHostContext& host = HostContext();
  host.SetDataSystem(&program.Data());
  host.SetFileInfoDataBase(&program.Infos().files);
  host.SetViewer(&program.ControlWindows());
  host.SetEnumeration(&program.Enumeration());
  SetSnapshotUserInterface(&program.UserInterface());
}

void RemoveEntryPoints() {
  CHostContext& host = HostContext();
  host.SetDataSystem(nullptr);
  host.SetFileInfoDataBase(nullptr);
  host.SetViewer(nullptr);
  host.SetEnumeration(nullptr);
  SetSnapshotUserInterface(nullptr);
}
