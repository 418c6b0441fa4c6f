/*
 * Runs the server properties window from creation to the owner's callback. Create makes the host
 * window, then the edit fields, then the drawn controls, an order the later steps depend on.
 * Window messages pass through WindowProc to OnMessage, which paints the control list and feeds it
 * input; the controls answer through OnControlNotification. A click on "OK" or "Cancel" posts a
 * close request, and only its arrival calls the owner, who can then read the entries with
 * GetValues. BuildControls can run again on an open window, replacing the drawn controls and
 * keeping the fields.
 */
#include "plugins/netvarra/module/FTPServerDialog.h"

#include <algorithm>
#include <vector>

#include "display/controls/DDButtons.h"
#include "display/controls/DDTextControls.h"
#include "plugins/netvarra/browse/FTPServerDialogLayout.h"
#include "plugins/netvarra/module/Module.h"

namespace {

constexpr DWORD kFieldStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr int kFieldColorIndex = 1;
// "OK" and "Cancel" close the dialog from a posted message, never from
// inside the control list's own input handling, which the close empties.
constexpr UINT kCloseRequest = WM_APP + 85;

// Runs parallel to kFieldIds, m_Fields, the texts in CreateFields and the layout's labels and
// edits. A field added or moved in one must be changed in all of them.
constexpr std::array<const char*, 5> kLabelTexts = {"Name", "Host", "User name", "Password", "Alias"};
constexpr std::array<int, 5> kFieldIds = {CFTPServerDialog::kNameId, CFTPServerDialog::kHostId,
                                          CFTPServerDialog::kUserId, CFTPServerDialog::kPasswordId,
                                          CFTPServerDialog::kAliasId};
constexpr const char* kAnonymousText = "Anonymous Login";

// Mouse coordinates are signed 16-bit values, negative left of or above the window: a low word of
// 65531 must be read as -5.
int LowSigned(LPARAM value) { return static_cast<short>(LOWORD(value)); }
int HighSigned(LPARAM value) { return static_cast<short>(HIWORD(value)); }

// The writers the dialog measures with, given back when it is built.
class DialogFonts {
 public:
  DialogFonts() {
    const HostApiTable& host = *pluginsdk::GetMainHost();
    if (!host.HOST_GetWriter(0, &label)) label = nullptr;
    // True only if all four button writers were obtained. One missing writer turns the buttons
    // off, but those obtained are still released by the destructor.
    buttons = true;
    for (DWORD i = 0; i < 4; ++i)
      if (!host.HOST_GetWriter(2 + i, &button[i])) {
        button[i] = nullptr;
        buttons = false;
      }
  }
  ~DialogFonts() {
    const HostApiTable& host = *pluginsdk::GetMainHost();
    if (label) host.HOST_ReleaseWriter(label);
    for (HOST_WRITER font : button)
      if (font) host.HOST_ReleaseWriter(font);
  }
  // A copy would release the same writers a second time.
  DialogFonts(const DialogFonts&) = delete;
  DialogFonts& operator=(const DialogFonts&) = delete;

  HOST_WRITER label = nullptr;
  HOST_WRITER button[4] = {};
  bool buttons = false;
};

// Takes the widest result over every font and text, so that a control sized by it has room for its
// text in whichever of the fonts is used.
int GreatestWidth(const HOST_WRITER* fonts, int count, std::initializer_list<const char*> texts) {
  int widest = 0;
  for (int i = 0; i < count; ++i)
    for (const char* text : texts)
      widest = std::max(widest, pluginsdk::GetMainHost()->HOST_WriterGetTextWidth(fonts[i], text));
  return widest;
}

}  // namespace

std::string ReadFieldText(HWND field) {
  std::vector<char> buffer(256);
  for (;;) {
    const int length = GetWindowTextA(field, buffer.data(), static_cast<int>(buffer.size()));
    if (length < 0) return {};
    // GetWindowTextA cuts long text without saying so, so a result that fills the buffer may be
    // incomplete. With 256 bytes, a length of 254 is accepted, while 255 leads to another try with
    // 512. An empty field gives length 0 and an empty string.
    if (static_cast<size_t>(length) + 1 < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

bool CFTPServerDialog::Create(const CFTPLogin& login, ClosedCallback closed, PLUGIN_HANDLE caller) {
  Destroy();
  const HostApiTable& host = *pluginsdk::GetMainHost();
  if (!host.HOST_CreateAuxWindow(&WindowProc, reinterpret_cast<uintptr_t>(this), "Server properties", 0, 0, 200,
                                 200, 0, caller, &m_Window))
    return m_Window = nullptr, false;
  m_Hwnd = host.HOST_AuxWindowGetHandle(m_Window);
  if (!CreateFields(login)) {
    Destroy();
    host.HOST_SetErrorText("Error creating edit control.");
    return false;
  }
  for (HWND field : m_Fields) host.HOST_AuxWindowSetControlColor(m_Window, field, kFieldColorIndex, 0);
  const HFONT font = host.HOST_GetControlFont(0);
  // The font has to be set before BuildControls, which measures the text height with the font the
  // field reports.
  for (HWND field : m_Fields) SendMessageA(field, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  BuildControls();
  // A login without a user counts as anonymous. This must follow BuildControls, which makes the
  // check box and leaves it unchecked when there was none before.
  if (m_Anonymous) m_Anonymous->SetChecked(login.user.IsEmpty() ? 1 : 0);
  UpdateAnonymousState();
  // Set last: Destroy cleared it, and a close request does nothing while it is null.
  m_Closed = closed;
  m_OpenedLogin = login;
  return true;
}

bool CFTPServerDialog::CreateFields(const CFTPLogin& login) {
  const std::array<const char*, 5> texts = {login.name.c_str(), login.host.c_str(), login.user.c_str(),
                                            login.password.c_str(), login.alias.c_str()};
  for (size_t i = 0; i < m_Fields.size(); ++i) {
    const DWORD style = kFieldIds[i] == kPasswordId ? kFieldStyle | ES_PASSWORD : kFieldStyle;
    // Position and size are placeholders until BuildControls lays the fields out. On a failure the
    // fields already made remain, and Create removes them by destroying their parent window.
    m_Fields[i] = CreateWindowExA(0, "EDIT", texts[i], style, 0, 0, 10, 10, m_Hwnd,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(kFieldIds[i])),
                                  reinterpret_cast<HINSTANCE>(pluginsdk::GetMainModule()), nullptr);
    if (!m_Fields[i]) return false;
  }
  return true;
}

void CFTPServerDialog::Destroy() {
  // The drawn controls go while their window still exists; the edit fields are its children and go
  // with it. Clearing the members makes a second call harmless, which Create and the destructor
  // rely on.
  DestroyControls();
  if (m_Window) pluginsdk::GetMainHost()->HOST_DestroyAuxWindow(m_Window);
  m_Window = nullptr;
  m_Hwnd = nullptr;
  m_Fields = {};
  m_Closed = nullptr;
}

void CFTPServerDialog::DestroyControls() {
  m_Controls.DestroyAll(true);
  // This pointer refers to a control in the list just emptied, so it must not outlive it.
  m_Anonymous = nullptr;
}

// Measures the 94 printable characters from 33 to 126 in the host field's font and returns their
// height, or -1 when there is no field, no device context or no measurement.
int CFTPServerDialog::MeasureFieldTextHeight() const {
  HWND field = Field(kHostId);
  HDC dc = field ? GetDC(field) : nullptr;
  if (!dc) return -1;
  // A fresh device context carries the default font, so the field's own must be selected before
  // measuring and the old one put back before release.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(field, WM_GETFONT, 0, 0)));
  std::string printable;
  for (char c = 33; c <= 126; ++c) printable.push_back(c);
  SIZE size{};
  const bool measured = GetTextExtentPoint32A(dc, printable.c_str(), static_cast<int>(printable.size()), &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(field, dc);
  return measured ? size.cy : -1;
}

void CFTPServerDialog::BuildControls() {
  // Read before DestroyControls, which clears m_Anonymous and would make the answer false.
  const bool wasAnonymous = IsAnonymous();
  const bool hadCheckBox = m_Anonymous != nullptr;
  DestroyControls();
  if (!m_Window) return;
  const HostApiTable& host = *pluginsdk::GetMainHost();
  FTPServerDialogMetrics metrics;
  int32_t frame[4] = {};
  host.HOST_AuxWindowGetFrameMetrics(m_Window, frame);
  metrics.frame = RECT{frame[0], frame[1], frame[2], frame[3]};
  const DWORD light = host.HOST_GetSkinColor(3);
  const DWORD shadow = host.HOST_GetSkinColor(4);
  const DWORD focus = host.HOST_GetSkinColor(1);

  DialogFonts fonts;
  if (fonts.label) {
    // Counts up from zero to the widest label. Without a label writer, the width and height that
    // the metrics start with stay in force.
    metrics.labelWidth = 0;
    for (const char* text : kLabelTexts)
      metrics.labelWidth = std::max(metrics.labelWidth, host.HOST_WriterGetTextWidth(fonts.label, text));
    metrics.labelHeight = host.HOST_WriterGetHeight(fonts.label);
  }
  metrics.buttonFonts = fonts.buttons;
  if (fonts.buttons) {
    for (HOST_WRITER font : fonts.button)
      metrics.buttonFontHeight = std::max(metrics.buttonFontHeight, host.HOST_WriterGetHeight(font));
    metrics.checkTextWidth = GreatestWidth(fonts.button, 4, {kAnonymousText});
    metrics.buttonTextWidth = GreatestWidth(fonts.button, 4, {"OK", "Cancel"});
  }
  metrics.editTextHeight = MeasureFieldTextHeight();
  const FTPServerDialogLayout layout = LayOutFTPServerDialog(metrics);

  // Resizes only; the position, stacking order and activation are left alone, so a rebuild does
  // not move an open dialog.
  SetWindowPos(m_Hwnd, nullptr, 0, 0, layout.width, layout.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (size_t i = 0; i < m_Fields.size(); ++i) {
    const RECT& r = layout.edits[i];
    MoveWindow(m_Fields[i], r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    // The fields are placed even without a label writer; only the labels are left out.
    if (!fonts.label) continue;
    // The list takes over a control that was created successfully; one that failed is deleted
    // here. The check box and the buttons below follow the same rule.
    auto* label = new CDDLabel;
    if (label->Create(kFirstLabelId + static_cast<int>(i), &OnControlNotification, this, layout.labels[i],
                      fonts.label, kLabelTexts[i]))
      m_Controls.Add(label);
    else
      delete label;
  }
  if (layout.hasButtons) {
    auto* check = new CDDCheckBox;
    if (check->Create(kAnonymousId, &OnControlNotification, this, layout.check, kAnonymousText, fonts.button, light,
                      shadow, focus)) {
      // The drawn control is no window of its own, so it needs this one to take the keyboard
      // focus. SetTabOrder and FocusControl look for it.
      check->CreateFocusWindow(m_Hwnd, 1);
      check->SetChecked(hadCheckBox ? wasAnonymous : false);
      m_Controls.Add(check);
      m_Anonymous = check;
    } else {
      delete check;
    }
    const std::array<std::pair<int, const char*>, 2> buttons = {{{kOkId, "OK"}, {kCancelId, "Cancel"}}};
    for (const auto& [id, text] : buttons) {
      auto* button = new CDDPushButton;
      if (button->Create(id, &OnControlNotification, this, id == kOkId ? layout.ok : layout.cancel, text,
                         fonts.button, light, shadow, focus)) {
        button->CreateFocusWindow(m_Hwnd, 1);
        m_Controls.Add(button);
      } else {
        delete button;
      }
    }
  }
  // Comes after the loops, because each build makes new focus windows that have no place in the
  // order yet.
  SetTabOrder();
  UpdateAnonymousState();
}

void CFTPServerDialog::SetTabOrder() {
  for (int id : {kNameId, kHostId, kAnonymousId, kUserId, kPasswordId, kAliasId, kOkId, kCancelId}) {
    HWND window = Field(id);
    if (!window) {
      CDDControl* control = m_Controls.FindById(id);
      window = control ? control->GetFocusWindow() : nullptr;
    }
    // Tab moves through child windows from the top of the stacking order down. Sending each to the
    // bottom in turn leaves them in the order of the list: after name, host and check box, the
    // name is above the host and the host above the check box.
    if (window) SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void CFTPServerDialog::Show() {
  if (!m_Window) return;
  pluginsdk::GetMainHost()->HOST_AuxWindowShow(m_Window, 1);
  FocusControl(kNameId);
}

void CFTPServerDialog::CenterOn(HWND owner) {
  if (!m_Hwnd) return;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner) GetWindowRect(owner, &area);
  RECT own{};
  GetWindowRect(m_Hwnd, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  // Puts the middle of the dialog on the middle of the area: an owner from 100 to 900 and a dialog
  // 200 wide give a left edge of 500 - 100 = 400.
  SetWindowPos(m_Hwnd, nullptr, (area.left + area.right) / 2 - width / 2, (area.top + area.bottom) / 2 - height / 2,
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFTPServerDialog::GetValues(CFTPLogin& values) const {
  values.name = ReadFieldText(Field(kNameId)).c_str();
  values.host = ReadFieldText(Field(kHostId)).c_str();
  // An anonymous login is stored as an empty user and password, which is how Create recognises it
  // when the entry is opened again.
  const bool anonymous = IsAnonymous();
  values.user = anonymous ? "" : ReadFieldText(Field(kUserId)).c_str();
  values.password = anonymous ? "" : ReadFieldText(Field(kPasswordId)).c_str();
  values.alias = ReadFieldText(Field(kAliasId)).c_str();
}

bool CFTPServerDialog::IsAnonymous() const { return m_Anonymous && m_Anonymous->IsChecked(); }

void CFTPServerDialog::FocusControl(int id) {
  HWND window = Field(id);
  if (!window) {
    CDDControl* control = m_Controls.FindById(id);
    window = control ? control->GetFocusWindow() : nullptr;
  }
  if (window) SetFocus(window);
}

void CFTPServerDialog::UpdateAnonymousState() {
  const bool anonymous = IsAnonymous();
  for (int id : {kUserId, kPasswordId}) {
    HWND field = Field(id);
    if (!field) continue;
    // The typed user and password are erased, not hidden: clearing the check box enables the
    // fields again but does not bring the text back.
    if (anonymous) SetWindowTextA(field, "");
    EnableWindow(field, anonymous ? FALSE : TRUE);
  }
}

HWND CFTPServerDialog::Field(int id) const {
  for (size_t i = 0; i < kFieldIds.size(); ++i)
    if (kFieldIds[i] == id) return m_Fields[i];
  // Null tells callers that the id is not an edit field, and they then look among the drawn
  // controls.
  return nullptr;
}

LRESULT CFTPServerDialog::WindowProc(uintptr_t self, HOST_AUXWINDOW window, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
  auto* dialog = reinterpret_cast<CFTPServerDialog*>(self);
  // Messages that arrive before m_Window is filled in, or for a window the dialog no longer holds,
  // get the host's default handling.
  if (!dialog || dialog->m_Window != window)
    return pluginsdk::GetMainHost()->HOST_AuxWindowDefProc(window, message, wParam, lParam);
  return dialog->OnMessage(message, wParam, lParam);
}

LRESULT CFTPServerDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // This message and the next are answered here alone and do not reach the host's default
  // procedure. This one paints the part of the controls that falls in the requested tile.
  if (message == 2024) {
    const auto* request = reinterpret_cast<const HostAuxTileRequest*>(lParam);
    if (!request) return 0;
    // The tile's top left lands at x, y of the back buffer.
    return m_Controls.Draw(request->backBuffer, request->x - request->tile.left, request->y - request->tile.top,
                           &request->tile);
  }
  // Answers 1 when a control that takes input lies at the given point, otherwise 0.
  if (message == 2025) return m_Controls.FindInteractiveAt(static_cast<int>(wParam), static_cast<int>(lParam)) ? 1 : 0;
  // Runs before the switch because the close callback may destroy the dialog, after which m_Window
  // could not be passed on. Its result is the one returned; what the controls do does not change
  // it.
  const LRESULT result = pluginsdk::GetMainHost()->HOST_AuxWindowDefProc(m_Window, message, wParam, lParam);
  switch (message) {
    case WM_KEYDOWN: m_Controls.OnKeyDown(static_cast<int>(wParam), LOWORD(lParam)); break;
    case WM_KEYUP: m_Controls.OnKeyUp(static_cast<int>(wParam)); break;
    case WM_MOUSEMOVE: m_Controls.OnMouseMove(LowSigned(lParam), HighSigned(lParam)); break;
    case WM_LBUTTONDOWN: m_Controls.OnMouseDown(0, LowSigned(lParam), HighSigned(lParam)); break;
    case WM_RBUTTONDOWN: m_Controls.OnMouseDown(1, LowSigned(lParam), HighSigned(lParam)); break;
    case WM_MBUTTONDOWN: m_Controls.OnMouseDown(2, LowSigned(lParam), HighSigned(lParam)); break;
    case WM_LBUTTONUP: m_Controls.OnMouseUp(0, LowSigned(lParam), HighSigned(lParam)); break;
    case WM_RBUTTONUP: m_Controls.OnMouseUp(1, LowSigned(lParam), HighSigned(lParam)); break;
    case WM_MBUTTONUP: m_Controls.OnMouseUp(2, LowSigned(lParam), HighSigned(lParam)); break;
    case kCloseRequest:
      // The owner may destroy the dialog in this call, so nothing after it may touch a member.
      if (m_Closed) m_Closed(wParam != 0);
      break;
    default: break;
  }
  return result;
}

int CFTPServerDialog::OnControlNotification(int type, CDDControl* control, void* data) {
  // The owner is the dialog pointer that BuildControls passed when it created the control.
  // Notifications without a control, an owner or an open window are ignored.
  auto* dialog = control ? static_cast<CFTPServerDialog*>(control->GetOwner()) : nullptr;
  if (!dialog || !dialog->m_Window) return 0;
  const HostApiTable& host = *pluginsdk::GetMainHost();
  if (type == DDN_INVALIDATE) {
    host.HOST_AuxWindowInvalidate(dialog->m_Window, static_cast<const RECT*>(data));
    host.HOST_AuxWindowRedraw(dialog->m_Window);
  } else if (type == DDN_CLICKED) {
    switch (control->GetId()) {
      case kAnonymousId: dialog->UpdateAnonymousState(); break;
      case kOkId:
      // The choice travels in wParam, 1 for "OK" and 0 for "Cancel", and reaches the callback as
      // its bool.
      case kCancelId: PostMessageA(dialog->m_Hwnd, kCloseRequest, control->GetId() == kOkId ? 1 : 0, 0); break;
      default: break;
    }
  }
  return 0;
}
