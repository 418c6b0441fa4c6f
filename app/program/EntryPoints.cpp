/*
 * Enters four of the program object's subsystems in the host context, each under its own type, and
 * hands its main windows to the snapshot code; removal undoes both.
 */
#include "app/program/EntryPoints.h"

#include "app/program/Program.h"
#include "app/snapshot/Snapshots.h"
#include "pluginhost/fileinfo/InfoDataBases.h"
#include "pluginhost/hostapi/HostContext.h"

void InstallEntryPoints(CProgram& program) {
  CHostContext& host = HostContext();
  host.Install<CDataSystem>(program.Data());
  host.Install<CFileInfoDataBase>(program.Infos().files);
  host.Install<CControlWindowSystem>(program.ControlWindows());
  host.Install<CFileObjectEnumerationSystem>(program.Enumeration());
  SetSnapshotMainWindows(&program.UserInterface().MainWindows());
}

// Needs the subsystems still alive, since each entry is removed by naming the object installed.
// With the null pointer, later snapshots describe no main window.
void RemoveEntryPoints(CProgram& program) {
  CHostContext& host = HostContext();
  host.Remove<CDataSystem>(program.Data());
  host.Remove<CFileInfoDataBase>(program.Infos().files);
  host.Remove<CControlWindowSystem>(program.ControlWindows());
  host.Remove<CFileObjectEnumerationSystem>(program.Enumeration());
  SetSnapshotMainWindows(nullptr);
}
