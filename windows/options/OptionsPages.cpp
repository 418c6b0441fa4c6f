#include "windows/options/OptionsPages.h"

#include "foundation/errors/LocalText.h"
#include "windows/options/GeneralOptionsPage.h"
#include "windows/options/ObjectListPages.h"
#include "windows/options/StreamProviderOptionsPage.h"

// The sound, network, player, visualizer and viewer pages hold their
// places with their names until their own pages exist.
std::unique_ptr<COptionsPage> MakeOptionsPage(int index) {
  switch (index) {
    case 0: return std::make_unique<CGeneralOptionsPage>();
    case 1: return std::make_unique<CPlainOptionsPage>(LocalText("CSoundOptionsPage.Caption", "Sound"));
    case 2: return std::make_unique<CPlainOptionsPage>(LocalText("CNetworkOptionsPage.Caption", "Network"));
    case 3: return std::make_unique<CPlainOptionsPage>(LocalText("CPlayerOptionsPage.Caption", "Player"));
    case 4: return std::make_unique<CPlainOptionsPage>(LocalText("CVisualizerOptionsPage.Caption", "Visualizer"));
    case 5: return std::make_unique<CPlainOptionsPage>(LocalText("Options.Viewer.PageLabel", "Viewer"));
    case 6: return std::make_unique<CStreamProviderOptionsPage>();
    case 7: return std::make_unique<CFileIdentifierOptionsPage>();
    case 8: return std::make_unique<CFileFilterOptionsPage>();
    case 9: return std::make_unique<CFileObjectEnumeratorProviderOptionsPage>();
    default: return nullptr;
  }
}
