// The host context's entries a slot cannot serve without: each answers the
// installed object, or null with the calling thread's error saying which
// is missing, so that the plug-in learns why its call failed.
#pragma once

class CControlWindowSystem;
class CDataSystem;
class CFileObjectEnumerationSystem;

namespace hostapi {

CDataSystem* RequireDataSystem();
CControlWindowSystem* RequireViewer();
CFileObjectEnumerationSystem* RequireEnumeration();

}  // namespace hostapi
