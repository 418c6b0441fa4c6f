// The "Visualizer" page: the visualizers of the plug-ins, the current one
// above the list, and Activate, which makes the selected visualizer the
// current one and stores it at once (the page has nothing for Apply).
//
// Threading: the user-interface thread.
#pragma once

#include "windows/options/ConfigurableObjectOptionsPage.h"

class CVisualizerSystem;

class CVisualizerOptionsPage : public CCurrentObjectOptionsPage {
  TWL_DECLARE_CLASS(CVisualizerOptionsPage)
 public:
  static constexpr WORD kIconResource = 120;

  // Not owned; null lists no visualizer.
  explicit CVisualizerOptionsPage(CVisualizerSystem* visualizers);
  void FillModuleList() override;
  void UpdateCurrentObject() override;
  void ActivateSelected() override;

 private:
  CVisualizerSystem* m_Visualizers;
};
