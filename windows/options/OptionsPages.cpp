#include "windows/options/OptionsPages.h"

#include "windows/options/ControlWindowOptionsPage.h"
#include "windows/options/GeneralOptionsPage.h"
#include "windows/options/NetworkOptionsPage.h"
#include "windows/options/ObjectListPages.h"
#include "windows/options/PlayerOptionsPage.h"
#include "windows/options/SoundOptionsPage.h"
#include "windows/options/StreamProviderOptionsPage.h"
#include "windows/options/VisualizerOptionsPage.h"

// The ten pages, by their place in the window.
std::unique_ptr<COptionsPage> MakeOptionsPage(int index, const ProgramParts& parts) {
  switch (index) {
    case 0: return std::make_unique<CGeneralOptionsPage>(parts.system, parts.players);
    case 1: return std::make_unique<CSoundOptionsPage>(parts.players);
    case 2: return std::make_unique<CNetworkOptionsPage>(parts.data);
    case 3: return std::make_unique<CPlayerOptionsPage>(parts.players);
    case 4: return std::make_unique<CVisualizerOptionsPage>(parts.visualizers);
    case 5: return std::make_unique<CControlWindowOptionsPage>(parts.controlWindows);
    case 6: return std::make_unique<CStreamProviderOptionsPage>(parts.data);
    case 7: return std::make_unique<CFileIdentifierOptionsPage>(parts.identifiers);
    case 8: return std::make_unique<CFileFilterOptionsPage>(parts.filters);
    case 9: return std::make_unique<CFileObjectEnumeratorProviderOptionsPage>(parts.enumeration);
    default: return nullptr;
  }
}
