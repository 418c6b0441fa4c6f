/*
 * Turns a page's place in the options window into a new page object, handing it just the
 * subsystems that page works on. The caller owns the result and still has to bind it with Create.
 */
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
std::unique_ptr<COptionsPage> MakeOptionsPage(int index, const OptionsPageSystems& systems) {
  // The case numbers are tied to other code: UpdateViewerPage looks for the viewer page at place
  // 5, and the introduction's texts name the page buttons by the same numbers.
  switch (index) {
    case 0: return std::make_unique<CGeneralOptionsPage>(&systems.system, &systems.players);
    case 1: return std::make_unique<CSoundOptionsPage>(&systems.players);
    case 2: return std::make_unique<CNetworkOptionsPage>(&systems.data);
    case 3: return std::make_unique<CPlayerOptionsPage>(&systems.players);
    case 4: return std::make_unique<CVisualizerOptionsPage>(&systems.visualizers);
    case 5: return std::make_unique<CControlWindowOptionsPage>(&systems.controlWindows);
    case 6: return std::make_unique<CStreamProviderOptionsPage>(&systems.data);
    case 7: return std::make_unique<CFileIdentifierOptionsPage>(&systems.identifiers);
    case 8: return std::make_unique<CFileFilterOptionsPage>(&systems.filters);
    case 9: return std::make_unique<CFileObjectEnumeratorProviderOptionsPage>(&systems.enumeration);
    // CreatePages uses the result without a test, so an index in its step table needs a case here.
    default: return nullptr;
  }
}
