/*
 * Shows a text in a control, either still and centred or page by page with a wipe between pages.
 * LayOut decides which from the text width and computes the current and next page; Step moves the
 * wipe on by one cell and turns the page when it is complete. Render draws a page into its
 * off-screen picture when that picture is marked as outdated, and Wipe assembles both pictures and
 * the gap bar on the target. Draw paints the whole control, while DrawStep paints the difference
 * between the previous and present wipe position, so it belongs after each Step.
 */
#include "display/controls/DDSurfaceText.h"

#include <algorithm>
#include <utility>

#include "display/controls/ControlSurfaces.h"
#include "display/controls/DDControlServices.h"

CDDSurfaceText::~CDDSurfaceText() {
  // The qualified call states what a destructor would run anyway: this class's Destroy.
  // ReleasePictures nulls what it releases, so running it again below does no harm.
  if (IsCreated()) CDDSurfaceText::Destroy();
  ReleasePictures();
}

int CDDSurfaceText::Create(int id, DDControlCallback callback, void* owner, const RECT& rect, HOST_WRITER font,
                           IDirectDrawSurface2* background, DWORD gapColor, int gapWidth, int cellWidth, int blankCells,
                           const char* text) {
  // Comes first because Reset lays out the pages from the text, font and rectangle that the base
  // part keeps.
  if (!CDDTextLine::Create(id, callback, owner, rect, font, text)) return 0;
  m_Background = background;
  m_GapColor = gapColor;
  m_GapWidth = std::max(0, gapWidth);
  // A cell of no width would make every page endless.
  m_CellWidth = std::max(1, cellWidth);
  m_BlankCells = std::max(0, blankCells);
  Reset();
  return 1;
}

void CDDSurfaceText::Destroy() {
  ReleasePictures();
  m_Background = nullptr;
  m_Paged = false;
  m_Current = m_Next = TextPage{};
  m_Position = 0;
  // -1 means that no earlier wipe position is on the target, so the next DrawStep paints
  // everything.
  m_PreviousPosition = -1;
  CDDTextLine::Destroy();
}

void CDDSurfaceText::ReleasePictures() {
  for (IDirectDrawSurface2*& picture : m_Pictures) {
    if (picture) picture->Release();
    picture = nullptr;
  }
}

// The two callbacks refer to the text instead of owning a copy, so the result is built for each
// use and must not be kept across a text change.
PageMetrics CDDSurfaceText::Metrics() const {
  PageMetrics metrics;
  const std::string& text = GetText();
  metrics.length = static_cast<int>(text.size());
  metrics.blankCells = m_BlankCells;
  metrics.cellWidth = m_CellWidth;
  metrics.width = GetWidth();
  HOST_WRITER font = GetFont();
  metrics.charWidth = [&text, font](int position) {
    // Without the cast, a character such as 0xE9 would be passed as -23 instead of 233 where char
    // is signed.
    return ddcontrols::CharWidth(font, static_cast<unsigned char>(text[static_cast<size_t>(position)]));
  };
  metrics.isBlank = [&text](int position) {
    // Positions outside the text answer false here, whereas charWidth expects a valid position.
    if (position < 0 || position >= static_cast<int>(text.size())) return false;
    const char c = text[static_cast<size_t>(position)];
    return c == ' ' || c == '\t';
  };
  return metrics;
}

void CDDSurfaceText::LayOut() {
  const PageMetrics metrics = Metrics();
  // A text exactly as wide as the control still fits and is not paged.
  m_Paged = ddcontrols::TextWidth(GetFont(), GetText().c_str()) > GetWidth();
  if (m_Paged) {
    // Starts from the page start already stored, so a new layout stays at the same place in the
    // text. Reset sets that start to 0 beforehand.
    m_Current = LayOutPage(metrics, m_Current.start);
    m_Next = LayOutPage(metrics, m_Current.nextStart);
    // The new next page may have fewer cells than the old one: position 9 becomes 6 when the total
    // is now 6.
    m_Position = std::clamp(m_Position, 0, m_Next.Total());
  } else {
    m_Current = m_Next = TextPage{};
    m_Position = 0;
  }
  m_PreviousPosition = -1;
}

// The pages are laid out for the new text before anyone is told: the owner
// may draw the control at once, and pages of a longer text would reach
// past the end of a shorter one.
void CDDSurfaceText::SetText(const char* text) {
  Text() = text ? text : "";
  LayOut();
  // Must come before Invalidate, as the owner may draw from within the callback and would
  // otherwise get the old pictures.
  MarkBoth();
  Invalidate(nullptr);
}

void CDDSurfaceText::SetFont(HOST_WRITER font) {
  CDDTextLine::SetFont(font);
  // Other character widths can change both the page breaks and whether the text needs pages at
  // all.
  LayOut();
  MarkBoth();
}

void CDDSurfaceText::Reset() {
  m_Current.start = 0;
  m_Position = 0;
  LayOut();
  MarkBoth();
}

[[gnu::hot]] bool CDDSurfaceText::Step() {
  if (!m_Paged) return false;
  m_PreviousPosition = m_Position;
  // The position runs from 0 to the total inclusive. With a total of 5, five steps reveal the page
  // and the sixth turns it.
  if (++m_Position <= m_Next.Total()) return true;
  // The next page is whole: it becomes the current one.
  m_Current.start = m_Next.start;
  m_Position = 0;
  LayOut();
  // The picture of the old next page already shows what is now the current page, so swapping saves
  // a render. The flags travel with their pictures, and just the new next page is marked for
  // drawing.
  std::swap(m_Pictures[kCurrent], m_Pictures[kNext]);
  std::swap(m_Render[kCurrent], m_Render[kNext]);
  m_Render[kNext] = true;
  return true;
}

// Makes the picture on first need and keeps it afterwards. The minimum of 1 avoids asking for a
// surface without area.
int CDDSurfaceText::EnsurePicture(int which) {
  if (m_Pictures[which]) return 1;
  const HRESULT result =
      ddcontrols::CreateControlSurface(static_cast<DWORD>(std::max(1, GetWidth())),
                                       static_cast<DWORD>(std::max(1, GetHeight())), 0, true, &m_Pictures[which]);
  if (FAILED(result)) {
    ddcontrols::SetDirectDrawError(result);
    return 0;
  }
  // A new surface has no defined contents, so it must be rendered before use.
  m_Render[which] = true;
  return 1;
}

// The background under the control, then the page's cells: characters in
// runs as the font draws them, empty cells as the cell width.
int CDDSurfaceText::Render(int which) {
  // Runs before the flag is tested because making a picture sets that flag.
  if (!EnsurePicture(which)) return 0;
  if (!m_Render[which]) return 1;
  IDirectDrawSurface2* picture = m_Pictures[which];
  // Copies the part under the control's own rectangle, so the background must be laid out in the
  // owner's client coordinates.
  if (m_Background && !ddcontrols::CopyRect(picture, 0, 0, m_Background, GetRect())) return 0;
  const int top = (GetHeight() - ddcontrols::FontHeight(GetFont())) / 2;
  const std::string& text = GetText();
  if (!m_Paged) {
    // Centres the text: a width of 200 and a text of 120 give a left of 40.
    const int left = (GetWidth() - ddcontrols::TextWidth(GetFont(), text.c_str())) / 2;
    if (!ddcontrols::DrawText(GetFont(), picture, left, top, text.c_str())) return 0;
  } else {
    const TextPage& page = which == kCurrent ? m_Current : m_Next;
    // substr throws when the start lies past the end, hence the clamp. A count that is too large
    // is simply cut at the end of the text.
    const size_t start = std::min(static_cast<size_t>(std::max(0, page.start)), text.size());
    const std::string run = text.substr(start, static_cast<size_t>(std::max(0, page.count)));
    // Leading empty cells shift the run to the right: 3 cells of 8 pixels start it at 24.
    if (!ddcontrols::DrawText(GetFont(), picture, page.emptyBefore * m_CellWidth, top, run.c_str())) return 0;
  }
  // Cleared only after success, so a failed render is tried again at the next draw.
  m_Render[which] = false;
  return 1;
}

// The columns are in picture coordinates. The target adds the control's corner and the offset: a
// rectangle left of 10, column 30 and x = 0 land at 40. An empty range succeeds without a blit.
int CDDSurfaceText::Blit(IDirectDrawSurface2* surface, int x, int y, IDirectDrawSurface2* picture, const RECT& columns,
                         bool toScreen) {
  if (columns.left >= columns.right) return 1;
  const int left = GetRect().left + columns.left + x;
  const int top = GetRect().top + y;
  if (!toScreen) return ddcontrols::CopyRect(surface, left, top, picture, columns);
  const HRESULT result = ddcontrols::PrimaryBlit(surface, left, top, picture, columns, DDBLT_WAIT, nullptr);
  if (FAILED(result)) {
    ddcontrols::SetDirectDrawError(result);
    return 0;
  }
  return 1;
}

int CDDSurfaceText::Fill(IDirectDrawSurface2* surface, int x, int y, const RECT& area, bool toScreen) {
  // Direct screen drawing needs the host's palette mapping for the fill colour; a tile takes the
  // stored value unchanged.
  const DWORD color = toScreen ? ddcontrols::MapPaletteIndex(m_GapColor) : m_GapColor;
  const RECT moved{area.left + GetRect().left, area.top + GetRect().top, area.right + GetRect().left,
                   area.bottom + GetRect().top};
  return FillControlRect(surface, x, y, moved, color);
}

// The next page's columns before the bar from `fromColumn` on, the bar,
// and the current page's columns after it.
int CDDSurfaceText::Wipe(IDirectDrawSurface2* surface, int x, int y, bool toScreen, int fromColumn, bool whole) {
  const PageMetrics metrics = Metrics();
  const int width = GetWidth();
  const int height = GetHeight();
  // With a width of 200, an edge of 80 and a gap of 10, the next page fills columns 0 to 79, the
  // bar 80 to 89 and the current page 90 to 199. Near the right end the clamps shrink the bar and
  // leave the last range empty.
  const int edge = std::min(width, PageCellsWidth(metrics, m_Next, m_Position));
  if (!Blit(surface, x, y, m_Pictures[kNext], RECT{std::max(0, fromColumn), 0, edge, height}, toScreen)) return 0;
  const int barEnd = std::min(width, edge + m_GapWidth);
  if (!Fill(surface, x, y, RECT{edge, 0, barEnd, height}, toScreen)) return 0;
  if (!whole) return 1;
  return Blit(surface, x, y, m_Pictures[kCurrent], RECT{barEnd, 0, width, height}, toScreen);
}

// The clip is not used: the control is drawn whole.
int CDDSurfaceText::Draw(IDirectDrawSurface2* surface, int x, int y, const RECT*) {
  if (!IsVisible() || GetWidth() <= 0 || GetHeight() <= 0) return 1;
  if (!Render(kNext)) return 0;
  // A still text uses the next page's picture alone, so the current one need not exist.
  if (!m_Paged) return Blit(surface, x, y, m_Pictures[kNext], RECT{0, 0, GetWidth(), GetHeight()}, false);
  if (!Render(kCurrent)) return 0;
  return Wipe(surface, x, y, false, 0, true);
}

int CDDSurfaceText::DrawStep(IDirectDrawSurface2* surface, int x, int y, bool toScreen) {
  if (!IsVisible() || !m_Paged || GetWidth() <= 0 || GetHeight() <= 0) return 1;
  // Each LayOut leaves -1 here, so a new text, a new font or a page turn repaints the full width.
  if (m_PreviousPosition == -1) {
    if (!Render(kNext) || !Render(kCurrent)) return 0;
    return Wipe(surface, x, y, toScreen, 0, true);
  }
  if (!Render(kNext)) return 0;
  // Starting at the old edge also covers the old bar. Moving from 72 to 80 with a gap of 10
  // repaints columns 72 to 89, and the old bar ended at 81.
  const int from = std::min(GetWidth(), PageCellsWidth(Metrics(), m_Next, m_PreviousPosition));
  // Only the newly shown columns and the bar: the rest is on the target.
  return Wipe(surface, x, y, toScreen, from, false);
}

int CDDSurfaceText::RestoreSurfaces() {
  for (int which = 0; which < 2; ++which) {
    IDirectDrawSurface2*& picture = m_Pictures[which];
    if (!picture) continue;
    // Restore brings back the surface memory but not its contents, so the page has to be rendered
    // again.
    m_Render[which] = true;
    if (SUCCEEDED(picture->Restore())) continue;
    picture->Release();
    picture = nullptr;
    // An unpaged text does not draw from this picture; EnsurePicture makes it again when paging
    // needs it.
    if (which == kCurrent && !m_Paged) continue;
    if (!EnsurePicture(which)) return 0;
  }
  return 1;
}
