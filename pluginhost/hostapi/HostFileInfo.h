// The file records behind the host table's file information slot
// (HOST_SetFileInfo) where no environment of the program's takes the
// findings: the slot is a C function a plug-in's identifier calls with no
// object of ours in hand, so the program installs its file records here
// (see app/program/EntryPoints.h); a test or a tool installs its own.
// Without any the findings are dropped.
//
// Threading: installed and removed while no plug-in is loaded; read from
// any thread a plug-in calls on.
#pragma once

class CFileInfoDataBase;

// Not owned; null removes it. Answers the one installed before.
CFileInfoDataBase* SetHostFileInfoDataBase(CFileInfoDataBase* files);
// The installed records; null when there are none.
CFileInfoDataBase* FindHostFileInfoDataBase();
