// The program's two information databases: one record per file URL and
// one per folder URL, shared by the playlist, the file identification and
// the file browser for the whole run. The program object owns the pair and
// hands it to whoever reads or makes records; a tool or test that needs
// records owns a pair of its own.
//
// Threading: as CFileObjectInfoDataBase (each has its own lock).
#pragma once

#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"

struct InfoDataBases {
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
};
