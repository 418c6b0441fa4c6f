#include "app/program/EntryPoints.h"

#include "pluginhost/hostapi/HostDataSystem.h"

void InstallEntryPoints(const ProgramParts& parts) { SetHostDataSystem(parts.data); }
