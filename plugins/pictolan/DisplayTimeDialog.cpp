/*
 * Builds and runs a modal dialog that asks for a display time in seconds, with drawn labels and
 * buttons around a real edit control. Create makes the window and the edit, hooks the edit's
 * procedure and lays everything out; SetDisplayTime, CenterOnOwner and RunModal need the windows
 * it made. Input comes by two paths, window messages through OnMessage to the control list and the
 * edit's Enter or Escape through EditProc, and both lead to Validate or Cancel. Cancel leaves
 * m_DisplayTime as SetDisplayTime set it, while Validate replaces it with what was typed.
 */
#include "plugins/pictolan/DisplayTimeDialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "plugins/pictolan/DisplayTimeText.h"

namespace pictolan {
namespace {

constexpr const char* kTitle = "Pictolan Add-On Configuration";
constexpr const char* kDescription =
    "This configuration dialog allows you to specify the time that each image will be shown. After that time has "
    "elapsed the player will go on to the next file in the playlist.\n\nIf you enter a time of 0 seconds the image "
    "will be displayed until you either stop playback or manually switch to a different file in the playlist.";
constexpr const char* kPrompt = "Display time (in seconds):";
constexpr const char* kOkCaption = "OK";
constexpr const char* kCancelCaption = "Cancel";
constexpr const char* kInvalidText = "Please enter a number greater than or equal 0.";
constexpr const char* kInvalidCaption = "Invalid display time.";
constexpr const char* kShortText =
    "You have entered a relatively short display time. Because the viewer window will only be shown for a "
    "relatively short time you may find it difficult to click on \"Change Display Time\" button in the viewer.\n\n"
    "Note, however, that you can also change the display time in the Options Window (right click in the Main "
    "Window, select \"Change options\" from the menu, click on the \"Player\" button on the left, choose \"Pictolan "
    "Add-On\" from the list and click on \"Configure\").\n\nDo you really want to use the display time you just "
    "entered?";
constexpr const char* kShortCaption = "Very short display time.";
constexpr UINT kInvalidBoxStyle = 0x30;  // OK, exclamation
constexpr UINT kShortBoxStyle = 0x44;    // Yes and No, information
constexpr int kAnswerNo = 7;
constexpr DWORD kEditStyle = 0x50010080;  // child, visible, tab stop, auto horizontal scroll
constexpr int kFallbackEditHeight = 20;
constexpr int kLineSpacing = 5;
constexpr int kMinimumContentWidth = 400;
// Writers 2 to 5 are the buttons' fonts; Layout passes them as one array to each button.
constexpr int kFirstButtonFont = 2;
constexpr int kButtonFontCount = 4;
constexpr UINT kDrawTilesMessage = 0x7E8;
constexpr UINT kHitTestMessage = 0x7E9;
constexpr int kEndedOk = 1;
// RunModal takes any result but 0 as OK, so this value must stay 0.
constexpr int kEndedCancel = 0;

// The edit's own procedure while the dialog's subclass stands; one dialog
// is open at a time.
WNDPROC g_PreviousEditProc = nullptr;

// Doubles the buffer until the text surely fits. GetWindowTextA cuts a long text silently, so a
// length of size minus 1 may be a cut one: 255 characters in the buffer of 256 lead to a second
// read with 512.
std::string ReadWindowText(HWND window) {
  std::vector<char> buffer(256);
  for (;;) {
    const int copied = GetWindowTextA(window, buffer.data(), static_cast<int>(buffer.size()));
    if (copied < static_cast<int>(buffer.size()) - 1) return std::string(buffer.data(), std::max(0, copied));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

DisplayTimeDialog::DisplayTimeDialog(const HostApiTable& host, PLUGIN_HANDLE caller, HINSTANCE module)
    : m_Host(host), m_Caller(caller), m_Module(module) {}

// Destroy clears the handles, so after an explicit call there is no window left to destroy twice.
DisplayTimeDialog::~DisplayTimeDialog() { Destroy(); }

bool DisplayTimeDialog::Create() {
  if (!m_Host.HOST_CreateAuxWindow(&WindowProc, reinterpret_cast<uintptr_t>(this), kTitle, 0, 0, 200, 200, 0,
                                   m_Caller, &m_AuxWindow))
    return false;
  m_Window = m_Host.HOST_AuxWindowGetHandle(m_AuxWindow);
  m_Edit = CreateWindowExA(0, "EDIT", "", kEditStyle, 0, 0, 10, 10, m_Window,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)), m_Module, nullptr);
  if (!m_Edit) {
    // The teardown comes before the error text, so that nothing it calls can replace that text.
    Destroy();
    m_Host.HOST_SetErrorText("Error creating edit control.");
    return false;
  }
  // The value returned is the edit's former procedure, which EditProc hands its messages to and
  // Destroy puts back.
  g_PreviousEditProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(m_Edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
  m_Host.HOST_AuxWindowSetControlColor(m_AuxWindow, m_Edit, 1, 0);
  // The font is set before Layout, because MeasureEditHeight asks the edit for it and the row is
  // sized by the result.
  SendMessageA(m_Edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_Host.HOST_GetControlFont(0)), 0);
  Layout();
  // Must follow Layout, which makes the buttons' focus windows.
  SetTabOrder();
  return true;
}

// Undoes Create from whatever stage it reached. The controls go first, while the aux window still
// stands, and the edit gets its former procedure back before it is destroyed, so that its last
// messages bypass EditProc.
void DisplayTimeDialog::Destroy() {
  m_Controls.DestroyAll(false);
  if (m_AuxWindow) {
    if (m_Edit) {
      if (g_PreviousEditProc)
        SetWindowLongPtrA(m_Edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_PreviousEditProc));
      DestroyWindow(m_Edit);
    }
    m_Host.HOST_DestroyAuxWindow(m_AuxWindow);
  }
  g_PreviousEditProc = nullptr;
  m_Edit = nullptr;
  m_AuxWindow = nullptr;
  m_Window = nullptr;
}

// Gives the height of one text line in the edit's font, or 20 pixels when there is no device
// context or the measuring fails.
int DisplayTimeDialog::MeasureEditHeight() {
  HDC dc = GetDC(m_Edit);
  if (!dc) return kFallbackEditHeight;
  // The edit's own font, so that the row fits what it shows.
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(m_Edit, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  char printable[95] = {};
  // Fills in the 94 characters from '!' (33) to '~' (126); the 95th byte stays zero.
  for (int i = 0; i < 94; ++i) printable[i] = static_cast<char>('!' + i);
  SIZE extent{};
  const BOOL measured = GetTextExtentPoint32A(dc, printable, 94, &extent);
  // The context gets its former font back before it is released, since the edit's font must not
  // stay selected in it.
  if (previous) SelectObject(dc, previous);
  ReleaseDC(m_Edit, dc);
  return measured ? extent.cy : kFallbackEditHeight;
}

// Stacks the description, the row of prompt and edit, and the buttons inside the frame's margins,
// 10 pixels apart. All sizes are worked out first, since the window's height depends on them. A
// font the host does not give costs the controls that need it, not the dialog.
void DisplayTimeDialog::Layout() {
  int32_t margins[4] = {};  // left, top, right, bottom
  m_Host.HOST_AuxWindowGetFrameMetrics(m_AuxWindow, margins);
  const DWORD light = m_Host.HOST_GetSkinColor(3);
  const DWORD shadow = m_Host.HOST_GetSkinColor(4);
  const DWORD focus = m_Host.HOST_GetSkinColor(1);
  const int left = margins[0];
  const int top = margins[1];

  HOST_WRITER textFont = nullptr;
  const bool hasTextFont = m_Host.HOST_GetWriter(0, &textFont) != FALSE;
  int promptWidth = 0;
  int promptHeight = 0;
  if (hasTextFont) {
    promptWidth = m_Host.HOST_WriterGetTextWidth(textFont, kPrompt);
    promptHeight = m_Host.HOST_WriterGetHeight(textFont);
  }

  HOST_WRITER buttonFonts[kButtonFontCount] = {};
  int givenFonts = 0;
  int fontHeight = 1;
  int captionWidth = 1;
  // Stops at the first font missing, so givenFonts is the number of writers held. Height and width
  // take the largest value over the fonts and both captions, which gives OK and Cancel the same
  // size.
  for (; givenFonts < kButtonFontCount; ++givenFonts) {
    HOST_WRITER font = nullptr;
    if (!m_Host.HOST_GetWriter(kFirstButtonFont + givenFonts, &font)) break;
    buttonFonts[givenFonts] = font;
    fontHeight = std::max(fontHeight, static_cast<int>(m_Host.HOST_WriterGetHeight(font)));
    for (const char* caption : {kOkCaption, kCancelCaption})
      captionWidth = std::max(captionWidth, static_cast<int>(m_Host.HOST_WriterGetTextWidth(font, caption)));
  }
  const int buttonHeight = fontHeight + 8;
  const int buttonWidth = captionWidth + 10;

  const int editHeight = MeasureEditHeight() + 2;
  const int rowHeight = std::max(promptHeight, editHeight);
  // Room for both buttons with 5 pixels between them, but at least 400.
  const int width = std::max(kMinimumContentWidth, 2 * buttonWidth + 5);
  const int editWidth = width - promptWidth - 10;
  const int descriptionHeight = hasTextFont ? CalcWrappedTextHeight(textFont, kDescription, width, kLineSpacing) : 0;
  // The 20 is the 10 above the prompt row and the 10 below it: a description of 90, a row of 22
  // and buttons of 24 make 156.
  const int height = descriptionHeight + rowHeight + buttonHeight + 20;
  // Only the size is set here; the position is left to CenterOnOwner.
  SetWindowPos(m_Window, nullptr, 0, 0, margins[0] + margins[2] + width, margins[1] + margins[3] + height,
               SWP_NOMOVE | SWP_NOZORDER);

  const int descriptionBottom = top + descriptionHeight;
  if (hasTextFont) {
    if (m_Description.Create(kDescriptionId, &OnControlNotify, this,
                             RECT{left, top, left + width, descriptionBottom}, textFont, kDescription)) {
      m_Description.SetLineSpacing(kLineSpacing);
      m_Controls.Add(&m_Description);
    }
    // Centres the prompt in its row: a height of 14 in a row of 22 starts 4 pixels down. The edit
    // is centred the same way below.
    const int promptTop = descriptionBottom + 10 + ((rowHeight - promptHeight) >> 1);
    if (m_Prompt.Create(kPromptId, &OnControlNotify, this,
                        RECT{left, promptTop, left + promptWidth, promptTop + promptHeight}, textFont, kPrompt))
      m_Controls.Add(&m_Prompt);
  }

  // Create takes the whole array, so the buttons are made only when all four fonts were given.
  if (givenFonts == kButtonFontCount) {
    // Half of the spare width widens the two buttons and the rest is split into three gaps. With a
    // width of 400 and buttons of 60, spare is 275, widen 68 and gap 46: OK runs from 46 to 174
    // and Cancel from 225 to 353, counted from the left margin.
    const int spare = width - 2 * buttonWidth - 5;
    const int widen = spare / 4;
    const int gap = (spare - 2 * widen) / 3;
    const int bottom = top + height;
    const int buttonTop = bottom - buttonHeight;
    const int okLeft = left + gap;
    const int cancelLeft = okLeft + buttonWidth + widen + gap + 5;
    struct Placed {
      CDDPushButton& button;
      int id;
      int left;
      const char* caption;
    };
    for (const Placed& placed : {Placed{m_Ok, kOkId, okLeft, kOkCaption}, Placed{m_Cancel, kCancelId, cancelLeft, kCancelCaption}}) {
      const RECT rect{placed.left, buttonTop, placed.left + buttonWidth + widen, bottom};
      // A button that cannot be made is kept out of the list, and the other is still tried.
      if (!placed.button.Create(placed.id, &OnControlNotify, this, rect, placed.caption, buttonFonts, light, shadow,
                                focus))
        continue;
      placed.button.CreateFocusWindow(m_Window, 1);
      m_Controls.Add(&placed.button);
    }
  }

  MoveWindow(m_Edit, left + promptWidth + 10, descriptionBottom + 10 + ((rowHeight - editHeight) >> 1), editWidth,
             editHeight, TRUE);

  // Released only after the Create calls that use them; givenFonts keeps the loop to writers that
  // were really obtained.
  for (int i = 0; i < givenFonts; ++i) m_Host.HOST_ReleaseWriter(buttonFonts[i]);
  if (hasTextFont) m_Host.HOST_ReleaseWriter(textFont);
}

void DisplayTimeDialog::SetTabOrder() {
  // Each goes to the bottom in turn, so Tab walks edit, OK, Cancel.
  for (HWND window : {m_Edit, m_Ok.GetFocusWindow(), m_Cancel.GetFocusWindow()})
    if (window) SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Needs the edit from Create. The part below a second is kept but not shown: 7500 shows as 7 and
// is still 7500 after Cancel, while OK stores 7000.
void DisplayTimeDialog::SetDisplayTime(DWORD milliseconds) {
  m_DisplayTime = milliseconds;
  char text[16];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(milliseconds / 1000));
  SetWindowTextA(m_Edit, text);
}

void DisplayTimeDialog::CenterOnOwner(HWND owner) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Without an owner the area stays the whole primary screen.
  if (owner) GetWindowRect(owner, &area);
  RECT own{};
  GetWindowRect(m_Window, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  // Half the difference in width goes to the left: an owner from 100 to 900 and a dialog 430 wide
  // give 100 + 185 = 285. A dialog wider than its owner sticks out on both sides.
  const int x = area.left + ((area.right - area.left - width) >> 1);
  const int y = area.top + ((area.bottom - area.top - height) >> 1);
  SetWindowPos(m_Window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

bool DisplayTimeDialog::RunModal(bool& ok) {
  int32_t result = 0;
  // When the host cannot run the dialog, ok keeps the caller's value.
  if (!m_Host.HOST_AuxWindowDoModal(m_AuxWindow, &result)) return false;
  ok = result != 0;
  return true;
}

void DisplayTimeDialog::FocusEdit() {
  SetFocus(m_Edit);
  // Selects the whole text, so that the next key typed replaces it.
  SendMessageA(m_Edit, EM_SETSEL, 0, -1);
}

// Ends the dialog only with a time that parses and, for 1 or 2 seconds, that the user confirms.
// Each refusal returns before m_DisplayTime is touched and leaves the modal run going.
void DisplayTimeDialog::Validate() {
  const std::string text = ReadWindowText(m_Edit);
  const std::optional<DWORD> seconds = ParseDisplaySeconds(text.c_str());
  // The box takes the focus from the edit; the user types again there.
  if (!seconds) {
    m_Host.HOST_MessageBox(m_Window, kInvalidText, kInvalidCaption, kInvalidBoxStyle);
    FocusEdit();
    return;
  }
  if (IsShortDisplayTime(*seconds) &&
      m_Host.HOST_MessageBox(m_Window, kShortText, kShortCaption, kShortBoxStyle) == kAnswerNo) {
    FocusEdit();
    return;
  }
  // Cannot overflow, as the parser accepts at most 4294967 seconds, which make 4294967000
  // milliseconds.
  m_DisplayTime = *seconds * 1000;
  m_Host.HOST_AuxWindowEndModal(m_AuxWindow, kEndedOk);
}

void DisplayTimeDialog::Cancel() { m_Host.HOST_AuxWindowEndModal(m_AuxWindow, kEndedCancel); }

void DisplayTimeDialog::OnEditKey(WPARAM key) {
  if (key == VK_RETURN)
    Validate();
  else if (key == VK_ESCAPE)
    Cancel();
}

bool DisplayTimeDialog::DrawControls(const HostAuxTileRequest& request) {
  const RECT& tile = request.tile;
  // The offset is the position in the back buffer less the tile's corner: with x at 0 and a tile
  // that starts at 100 it is -100.
  return m_Controls.Draw(request.backBuffer, request.x - tile.left, request.y - tile.top, &tile) != 0;
}

// Tells the host whether a point lies on a control. The prompt is passed over, so a point on it
// counts as bare window.
bool DisplayTimeDialog::HitsControl(int x, int y) const {
  for (int i = 0; i < m_Controls.GetCount(); ++i) {
    const CDDControl* control = m_Controls.GetAt(i);
    if (control->GetId() != kPromptId && control->HitTest(x, y)) return true;
  }
  return false;
}

int DisplayTimeDialog::OnControlNotify(int type, CDDControl* control, void* data) {
  // The owner is the dialog that Layout passed to each control's Create.
  auto* dialog = static_cast<DisplayTimeDialog*>(control->GetOwner());
  if (type == DDN_INVALIDATE) {
    dialog->m_Host.HOST_AuxWindowInvalidate(dialog->m_AuxWindow, static_cast<const RECT*>(data));
    // Redraws at once, so that a control's new look does not wait for a later paint.
    dialog->m_Host.HOST_AuxWindowRedraw(dialog->m_AuxWindow);
  } else if (type == DDN_CLICKED) {
    if (control->GetId() == kOkId) dialog->Validate();
    if (control->GetId() == kCancelId) dialog->Cancel();
  }
  return 1;
}

LRESULT DisplayTimeDialog::WindowProc(uintptr_t self, HOST_AUXWINDOW window, UINT message, WPARAM w, LPARAM l) {
  auto* dialog = reinterpret_cast<DisplayTimeDialog*>(self);
  // The host's default handling runs first for every message; OnMessage returns its result unless
  // it has an answer of its own.
  const LRESULT byDefault = dialog->m_Host.HOST_AuxWindowDefProc(window, message, w, l);
  return dialog->OnMessage(message, w, l, byDefault);
}

LRESULT DisplayTimeDialog::OnMessage(UINT message, WPARAM w, LPARAM l, LRESULT byDefault) {
  // The cast keeps the sign, so a drag past the left edge gives -1 for 0xFFFF and not 65535. For
  // messages whose l is no point, x and y go unused.
  const int x = static_cast<int16_t>(LOWORD(l));
  const int y = static_cast<int16_t>(HIWORD(l));
  switch (message) {
    case WM_SHOWWINDOW:
      if (w) FocusEdit();
      break;
    case WM_KEYDOWN: m_Controls.OnKeyDown(static_cast<int>(w), static_cast<int>(l)); break;
    case WM_KEYUP: m_Controls.OnKeyUp(static_cast<int>(w)); break;
    case WM_MOUSEMOVE: m_Controls.OnMouseMove(x, y); break;
    case WM_LBUTTONDOWN: m_Controls.OnMouseDown(0, x, y); break;
    case WM_LBUTTONUP: m_Controls.OnMouseUp(0, x, y); break;
    case WM_RBUTTONDOWN: m_Controls.OnMouseDown(1, x, y); break;
    case WM_RBUTTONUP: m_Controls.OnMouseUp(1, x, y); break;
    case WM_MBUTTONDOWN: m_Controls.OnMouseDown(2, x, y); break;
    case WM_MBUTTONUP: m_Controls.OnMouseUp(2, x, y); break;
    case kDrawTilesMessage:
      return l && DrawControls(*reinterpret_cast<const HostAuxTileRequest*>(l)) ? 1 : 0;
    // Here the point comes as x in w and y in l, not packed into l as with the mouse messages.
    case kHitTestMessage: return HitsControl(static_cast<int>(w), static_cast<int>(l)) ? 1 : 0;
    case kEditKeyMessage: OnEditKey(w); break;
    default: break;
  }
  return byDefault;
}

LRESULT CALLBACK DisplayTimeDialog::EditProc(HWND edit, UINT message, WPARAM w, LPARAM l) {
  // Posted, not sent, so that the edit has finished with the key before Validate opens a message
  // box or the modal run ends.
  if (message == WM_KEYDOWN && (w == VK_RETURN || w == VK_ESCAPE)) PostMessageA(GetParent(edit), kEditKeyMessage, w, 0);
  return g_PreviousEditProc ? CallWindowProcA(g_PreviousEditProc, edit, message, w, l) : 0;
}

}  // namespace pictolan
