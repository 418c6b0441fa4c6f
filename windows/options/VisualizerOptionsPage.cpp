#include "windows/options/VisualizerOptionsPage.h"

#include "display/controls/DDTextControls.h"
#include "foundation/errors/LocalText.h"
#include "playback/visualizer/Visualizer.h"
#include "playback/visualizer/VisualizerSystem.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CVisualizerOptionsPage, CCurrentObjectOptionsPage)

CVisualizerOptionsPage::CVisualizerOptionsPage() {
  SetName(LocalText("CVisualizerOptionsPage.Caption", "Visualizer"));
  SetObjectType(LocalText("CVisualizerOptionsPage.ObjectType", "visualizer"));
  SetIconResource(kIconResource);
  SetCurrentLabelText(LocalText("CVisualizerOptionsPage.CurrentVisualizerLabel", "Current visualizer:") + " ");
}

void CVisualizerOptionsPage::FillModuleList() {
  CVisualizerSystem& visualizers = GetVisualizerSystem();
  const INT count = visualizers.GetVisualizerCount();
  for (INT index = 0; index < count; ++index) SetObjectItem(visualizers.GetVisualizer(index), index);
}

void CVisualizerOptionsPage::UpdateCurrentObject() {
  CDDLabel* label = GetCurrentNameLabel();
  if (!label) return;
  CVisualizer* current = GetVisualizerSystem().GetCurrentVisualizer();
  label->SetText(current && current->GetName() ? current->GetName() : "");
}

void CVisualizerOptionsPage::ActivateSelected() {
  const int row = GetSelectedIndex();
  if (row < 0) return;
  GetVisualizerSystem().SetCurrentVisualizer(row, true);
  UpdateCurrentObject();
  if (CDDLabel* label = GetCurrentNameLabel()) label->Invalidate(nullptr);
}
