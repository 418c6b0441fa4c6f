/*
 * Fills the list with the visualizer system's visualizers and makes the selected one current. A
 * row's number is the visualizer's index, which links FillModuleList to ActivateSelected.
 */
#include "windows/options/VisualizerOptionsPage.h"

#include "display/controls/DDTextControls.h"
#include "foundation/errors/LocalText.h"
#include "playback/visualizer/Visualizer.h"
#include "playback/visualizer/VisualizerSystem.h"

TWL_IMPLEMENT_CLASS(CVisualizerOptionsPage, CCurrentObjectOptionsPage)

CVisualizerOptionsPage::CVisualizerOptionsPage(CVisualizerSystem* visualizers) : m_Visualizers(visualizers) {
  SetName(LocalText("CVisualizerOptionsPage.Caption", "Visualizer"));
  SetObjectType(LocalText("CVisualizerOptionsPage.ObjectType", "visualizer"));
  SetIconResource(kIconResource);
  SetCurrentLabelText(LocalText("CVisualizerOptionsPage.CurrentVisualizerLabel", "Current visualizer:") + " ");
}

void CVisualizerOptionsPage::FillModuleList() {
  if (!m_Visualizers) return;
  const INT count = m_Visualizers->GetVisualizerCount();
  // Each call goes through all visualizers from 0 and sets every row by its index.
  for (INT index = 0; index < count; ++index) SetObjectItem(m_Visualizers->GetVisualizer(index), index);
}

void CVisualizerOptionsPage::UpdateCurrentObject() {
  CDDLabel* label = GetCurrentNameLabel();
  if (!label) return;
  CVisualizer* current = m_Visualizers ? m_Visualizers->GetCurrentVisualizer() : nullptr;
  // No system, no current visualizer and a null name all leave the label empty.
  label->SetText(current && current->GetName() ? current->GetName() : "");
}

void CVisualizerOptionsPage::ActivateSelected() {
  const int row = GetSelectedIndex();
  if (row < 0 || !m_Visualizers) return;
  // The row is passed on as the index, so the list must keep the system's order.
  m_Visualizers->SetCurrentVisualizer(row, true);
  UpdateCurrentObject();
  // The label is redrawn after its text has changed.
  if (CDDLabel* label = GetCurrentNameLabel()) label->Invalidate(nullptr);
}
