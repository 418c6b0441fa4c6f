// The program's subsystems by name, for the headers that hold only
// references to them and need not see their classes.
#pragma once

class CApplicationWindows;
class CControlWindowSystem;
class CDataSystem;
class CFileFilterSystem;
class CFileIdentifierSystem;
class CFileObjectEnumerationSystem;
class CFileSystem;
class CHostEnvironment;
class CPlayerSystem;
class CPlayListFolderContentEnumerationSystem;
class CPlugInRegistry;
class CSystem;
class CVisualizerSystem;
