// CUserInterface: the one object that brings up and takes down what the
// user sees. Made over the program's subsystems, it builds one part for
// each of its concerns and hands each main window it makes the parts and
// subsystems that window uses (MainWindowParts): the display and
// its surfaces (CUserInterfaceDisplay, also the message window), the
// current skin and its changes (CSkinLoader), key bindings, triggers and
// key events (CKeyBindings), help and web pages (CHelpPages), the update
// check (CUpdateNotifier), the aux windows with their modal stack
// (CModalWindows), the main windows (CMainWindowSet) and the player
// system's notices to them (CPlayerNotices); what the display layer's
// windows and the viewer window system ask of it are parts too
// (CUserInterfaceWindowHost, CUserInterfaceViewerHost). What the rest of
// the program asks of the user interface stays its own operations, most
// of them handed on to a part. Itself it keeps the whole start and
// shut-down, the user-interface options with the main window mode,
// tooltips, the commands of the message window and the accelerators.
//
// Threading: the user-interface thread. The display part's fields are read
// and changed under the display lock. AreSurfacesLost may be asked from any
// thread.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/core/MessageLoop.h"
#include "app/core/UserInterfaceLink.h"
#include "app/ui/FullScreenJoin.h"
#include "app/ui/GeneralSettings.h"
#include "app/ui/HelpPages.h"
#include "app/ui/KeyBindings.h"
#include "app/ui/MainWindowMakers.h"
#include "app/ui/MainWindowRequests.h"
#include "app/ui/MainWindowSet.h"
#include "app/ui/ModalWindows.h"
#include "app/ui/PlayerNotices.h"
#include "app/ui/SkinLoader.h"
#include "app/ui/UpdateNotifier.h"
#include "app/ui/UserInterfaceDisplay.h"
#include "app/ui/UserInterfaceSystems.h"
#include "app/ui/UserInterfaceWindowHost.h"
#include "app/ui/ViewerHost.h"
#include "display/skincontrols/SkinControlStyle.h"
#include "display/skincontrols/SkinText.h"
#include "display/state/DisplaySurfaces.h"
#include "foundation/runtime/Str.h"
#include "foundation/runtime/TypedObject.h"

class CAuxWindow;
class CColorTable;
class CSkin;
class CWindow;

class CUserInterface : public CTypedObject,
                       public CUserInterfaceLink,
                       public CMainWindowRequests,
                       public CGeneralSettings,
                       public CMessageLoopHooks,
                       public CUserInterfaceDisplay::Listener {
  TWL_DECLARE_CLASS(CUserInterface)
 public:
  static constexpr DWORD kBackBufferCaps = DDSCAPS_OFFSCREENPLAIN;
  // Posted to the message window by whoever finds a surface lost.
  static constexpr UINT kRestoreSurfacesMessage = 1274;
  static constexpr int kMainWindowCount = CMainWindowSet::kWindowCount;
  static constexpr int kFileBrowserWindowIndex = CMainWindowSet::kFileBrowserWindowIndex;

  // Over the program's subsystems, which outlive it; its windows are owned
  // by `systems.windowOwner`'s window and made by `systems.windows`.
  explicit CUserInterface(const UserInterfaceSystems& systems);
  CUserInterface(const CUserInterface&) = delete;
  CUserInterface& operator=(const CUserInterface&) = delete;
  ~CUserInterface() override;

  // Its parts, for whoever holds the whole user interface (the program
  // object, a driver, a test, a benchmark) and hands one of them on or
  // drives it by hand; the objects it makes are handed the parts they use
  // where they are made.
  CUserInterfaceDisplay& Display() { return m_DisplayPart; }
  CSkinLoader& Skins() { return m_SkinLoader; }
  CKeyBindings& KeyBindings() { return m_KeyBindings; }
  CMainWindowSet& MainWindows() { return m_MainWindowSet; }
  CModalWindows& ModalWindows() { return m_ModalWindows; }

  // DirectDraw through the program's loader, at the normal cooperative
  // level. Throws the error (a CDirectDrawError for a failing call) after
  // logging it; the display state is installed as the current one.
  void InitDirectDraw() { m_DisplayPart.InitDirectDraw(); }
  void ExitDirectDraw() noexcept { m_DisplayPart.ExitDirectDraw(); }

  // Reads the display mode. When it changed: keeps it, logs it, decides
  // whether it is supported (and logs why not), and hands the new pixel
  // format to the primary blitter. Throws a CDirectDrawError when the mode
  // cannot be read.
  void InitDisplayModeData() { m_DisplayPart.InitDisplayModeData(); }
  // Reads the display mode into `mode`; true when it differs from the
  // kept one. Throws like InitDisplayModeData.
  bool HasDisplayModeChanged(DDSURFACEDESC* mode) { return m_DisplayPart.HasDisplayModeChanged(mode); }
  // 8-bit displays: the palette from the colours of a skin (see
  // CDisplayState::BuildPalette), realised as after a palette change, which
  // also makes the primary blitter's translation table. Throws the GDI
  // error.
  void BuildPalette(const CColorTable& colors) { m_DisplayPart.BuildPalette(colors); }

  bool CreatePrimarySurface() { return m_DisplayPart.CreatePrimarySurface(); }
  void DestroyPrimarySurface() noexcept { m_DisplayPart.DestroyPrimarySurface(); }
  void DestroyBackBuffer() noexcept { m_DisplayPart.DestroyBackBuffer(); }

  // The display's surfaces (CDisplaySurfaces, which the display part is).
  IDirectDrawSurface2* GetBackBuffer() { return m_DisplayPart.GetBackBuffer(); }
  bool AreSurfacesLost() { return m_DisplayPart.AreSurfacesLost(); }
  bool RestoreSurfaces() { return m_DisplayPart.RestoreSurfaces(); }

  HWND GetMessageWindowHandle() const override { return m_DisplayPart.GetMessageWindowHandle(); }
  // The main window mode: 0 normal, 1 small, 2 mini.
  int GetMode() const override { return m_Mode; }

  // What the display layer's windows of this user interface ask of it.
  CWindowHost& WindowHost() { return m_WindowHost; }
  // What its window makers are handed, for whoever makes one of its
  // windows as they do.
  const MainWindowParts& WindowParts() const { return m_WindowParts; }
  // A skin background colour's brush (see CModalWindows).
  HBRUSH GetBrush(int index) { return m_ModalWindows.GetBrush(index); }
  bool EndModal(CAuxWindow* window) { return m_ModalWindows.EndModal(window); }

  // The whole start and shut-down. Init throws a CError on a fatal failure
  // after Exit undid what was done. PrepareExit runs before the systems
  // free the information records: every main window lets go of the
  // records it listens to, so that nothing is left attached to them when
  // they are freed and Exit's window destruction finds nothing to detach.
  void Init();
  void PrepareExit() { m_MainWindowSet.PrepareExit(); }
  void Exit() noexcept;
  // The main windows in their index order, each with the main owner
  // window as owner (see windows/MainWindowMakers.cpp); DestroyWindows goes from
  // the last to the first, then closes every aux window still open.
  void CreateWindows();
  void DestroyWindows() noexcept;

  // Which must be 0; anything else sets the thread error and answers none.
  HFONT GetControlFont(int which);
  HCURSOR GetCursor() const { return m_Cursor; }

  // The skin: "<default>" for the built-in one, else the full path of a
  // compiled skin file or of a skin folder (ending in a separator).
  static constexpr const char* kDefaultSkinName = "<default>";
  const CStr& GetSkinName() const { return m_SkinLoader.GetSkinName(); }
  // Stores the name, relative when it lies in the Skins folder (LoadOptions
  // reads it back).
  void SaveSkinOption() { m_SkinLoader.SaveSkinOption(); }
  // Builds the drawable skin from the current skin name; an unreadable
  // skin falls back to the built-in one, which is saved as the choice.
  // False when the skin's surfaces could not be made; throws when even the
  // built-in skin cannot be read.
  bool InitSkin() { return m_SkinLoader.InitSkin(); }
  void ExitSkin() noexcept { m_SkinLoader.ExitSkin(); }
  void LoadSkin(CSkin& skin, const CStr& name) { m_SkinLoader.LoadSkin(skin, name); }
  void LoadDefaultSkin(CSkin& skin) { m_SkinLoader.LoadDefaultSkin(skin); }
  // CUserInterfaceLink. ChangeSkin ends the program when no skin at all
  // can be built.
  void ChangeSkin(const char* name) override { m_SkinLoader.ChangeSkin(name); }
  bool IsMinimized() override { return m_Minimized; }
  bool IsMinimizedToTray() const { return m_Minimized && m_MinimizedToTray; }
  void MinimizeAll(bool toTray) override;
  void RestoreAll() override;
  void OnOwnerActivate(bool active) override;
  // The main window moved (or its skin or kind changed): the viewer
  // window follows its hook.
  void UpdateViewerHook() override;
  // What the viewer window system asks of this user interface; the
  // program installs it before the viewer loads its settings.
  CUserInterfaceViewerHost& GetViewerHost() { return m_ViewerHost; }
  // The full-screen window's manager, linked to this user interface; the
  // system's start hands it to the viewer window system and its exit takes
  // it back.
  CFullScreenManager& GetFullScreenManager() { return m_FullScreen; }
  // The main window was activated or deactivated: the viewer's provider
  // refreshes its window.
  void OnMainWindowActivate(bool active) override;
  void OnDisplayChange() override;
  void OnPaletteChanged(HWND window) override;
  void RealizePalette();

  // Text and controls drawn with the skin's fonts and colours. Without a
  // built skin the style is zeroed and the answer false; the font figures
  // are then 1.
  bool GetSkinControlStyle(SkinControlStyle* style) { return m_SkinText.GetSkinControlStyle(style); }
  bool MeasureTextExtent(const SkinControlStyle& style, int count, const char* const* texts, int* width, int* height,
                         int extraWidth, int extraHeight) {
    return m_SkinText.MeasureTextExtent(style, count, texts, width, height, extraWidth, extraHeight);
  }
  int GetFontHeight(int font) { return m_SkinText.GetFontHeight(font); }
  int GetTextWidth(int font, const char* text) { return m_SkinText.GetTextWidth(font, text); }

  bool ShowWindowByIndex(int index, bool bringToTop) { return m_MainWindowSet.ShowWindowByIndex(index, bringToTop); }
  // After the file filters of new plug-ins came up: the file browser
  // offers their descriptions too.
  void RefreshFileBrowserFilters() { m_MainWindowSet.RefreshFileBrowserFilters(); }

  // Full-screen modes: {0, 0, 0} first, then the display's modes of at
  // least 640 x 400 x 8, by width, height and falling depth.
  void InitFullscreenModes() { m_DisplayPart.InitFullscreenModes(); }
  void ClearFullscreenModes() noexcept { m_DisplayPart.ClearFullscreenModes(); }
  int FindFullscreenMode(INT width, INT height, INT bitsPerPixel) const {
    return m_DisplayPart.FindFullscreenMode(width, height, bitsPerPixel);
  }
  void SetFullscreenMode(int index) { m_DisplayPart.SetFullscreenMode(index); }

  // --- The user-interface options, kept in the settings key ---
  // Read once before the start, the skin option with them; each setter
  // applies its option at once and writes it back. Registry failures are logged and never shown.
  void LoadOptions();
  void SaveModeOptions();
  void SaveWindowDocking();
  void SaveWindowAnimation();
  void SaveUpdateNotification();
  void SaveTooltipsEnabled();
  void SaveOnTopOptions();
  void SaveUserInformed();
  void SetMode(int mode) override;
  void ToggleSmallMode() override;
  void ToggleMiniMode() override;
  // Mode -1: the current mode.
  bool IsOnTop(int mode) const override;
  void ToggleOnTop(int mode) override;
  void SetWindowDocking(bool on) override;
  void SetWindowAnimation(bool on, bool save) override;
  void SetUpdateNotification(bool on) override;
  // Switches the tooltips of every main window.
  void SetTooltipsEnabled(bool on) override;
  bool AreTooltipsEnabled() const override { return m_TooltipsEnabled; }
  // Window animation needs colour-keyed blits in hardware: without them it
  // is off for this run (the stored choice stays). Once DirectDraw is up.
  void DecideWindowAnimation(bool hardwareColorKey) override;
  // The first start's question whether to look for updates.
  void AskUpdateCheck();
  // The update check: started once per start (1344) when the option is on,
  // its result arrives as 1345; a dialog that cannot be shown now waits
  // for the main window's 1359. Stopped first at the end.
  static constexpr UINT kUpdateCheckDoneMessage = 1345;
  static constexpr UINT kRetryUpdateDialogMessage = 1359;
  void StopUpdateCheck() { m_UpdateNotifier.StopUpdateCheck(); }
  bool CanShowUpdateDialog() { return m_UpdateNotifier.CanShowUpdateDialog(); }
  // After the start: the notice that animation was switched off (once),
  // then the main window's introduction question and the update check are
  // posted to run from the message loop.
  void ShowStartupNotices();
  int GetPrevMode() const { return m_PrevMode; }
  bool IsWindowDockingOn() const override { return m_WindowDocking; }
  bool IsWindowAnimationOn() const override { return m_WindowAnimation; }
  bool IsAnimationOffForHardware() const override { return m_AnimationOffForHardware; }
  bool IsUserInformedAboutAnimation() const { return m_UserInformedAboutAnimation; }
  bool IsUpdateNotificationOn() const override { return m_UpdateNotification; }

  // --- Commands of the message window, accelerators and help ---
  // Messages the message window takes from other threads and objects.
  static constexpr UINT kRestoreAllMessage = 1230;
  static constexpr UINT kMainWindowIntroMessage = 1349;
  static constexpr UINT kInitUpdateCheckMessage = 1344;
  static constexpr WORD kFirstAcceleratorCommand = 4096;
  static constexpr int kAcceleratorCount = 9;
  static constexpr int kWebPageCount = 10;

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Only accelerator commands (code 1) run; anything else is ignored.
  void OnCommand(UINT id, UINT code);
  void ExecuteAccelerator(int index);
  // Init's last step, once the windows are up; Exit destroys it first. A
  // failing table is logged and the program runs without accelerators.
  void CreateAcceleratorTable();
  void DestroyAcceleratorTable() noexcept;
  HACCEL GetAcceleratorTable() const { return m_Accelerators; }
  // The message loop's hook: true when the message was an accelerator,
  // whose command went to the message window whatever had the focus.
  bool TranslateAccelerator(MSG* message) override;
  // The message loop's other hook, for WM_ACTIVATEAPP alone: the viewer
  // leaves full screen when the program loses activation.
  void OnActivateApp(const MSG& message) override;
  // Tab and Shift+Tab between the tab stops of an aux window.
  void MoveFocus(bool forward);
  // F1: asks which help a main window wants, else opens the help.
  void ShowContextHelp() { m_HelpPages.ShowContextHelp(); }

  // --- Triggers, key bindings and key events ---
  // Posted to the message window: the current visualizer or player
  // changed (their partitioned triggers follow), and a plug-in's key press
  // (wParam: key | flags << 24; lParam: the posting plug-in object).
  static constexpr UINT kVisualizerTriggersMessage = 1324;
  static constexpr UINT kPlayerTriggersMessage = 1325;
  static constexpr UINT kPostedKeyEventMessage = 1354;
  static constexpr DWORD kKeyBindingsValueSize = 2000;
  static constexpr const char* kKeyBindingsFileName = "Keys.ini";

  // The built-in triggers with their default keys, replaced by the user's
  // from Keys.ini in the program folder (in `programFolder`, which ends in
  // a separator); the full-screen ones start disabled. ReleaseKeyBindings
  // removes every trigger and closes the file.
  void LoadKeyBindings();
  void LoadKeyBindings(const char* programFolder) { m_KeyBindings.LoadKeyBindings(programFolder); }
  void ReleaseKeyBindings() noexcept { m_KeyBindings.ReleaseKeyBindings(); }
  // The full-screen triggers act only while full screen is shown.
  void EnableFullscreenTriggers(bool on) { m_KeyBindings.EnableFullscreenTriggers(on); }
  // True while the viewer's full-screen manager is neither full screen nor
  // leaving it: tooltips, the menu key and the update dialog wait for it.
  bool IsFullScreenInactive() override;
  // A plug-in window over the full-screen window hands it its input.
  bool IsFullScreenActivityOn() override;
  // A key message (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP: the
  // key and its lParam) as a key event to every listener, with the Ctrl,
  // Alt and Shift state the message came with.
  void OnKey(UINT key, LPARAM keyMessageData) { m_KeyBindings.OnKey(key, keyMessageData); }
  void DispatchKeyEvent(DWORD key, DWORD flags) { m_KeyBindings.DispatchKeyEvent(key, flags); }
  // The listener that runs the triggers (start), and the removal of every
  // listener (shut-down).
  void InitKeyEvents() { m_KeyBindings.InitKeyEvents(); }
  void ExitKeyEvents() noexcept { m_KeyBindings.ExitKeyEvents(); }

 private:
  void Join();
  static void OnMessage(void* self, UINT message, WPARAM wParam, LPARAM lParam);

  // The parts are handed one another as they are declared: a part made
  // before another is handed a reference it uses only once all are made.
  const UserInterfaceSystems m_Systems;
  CUserInterfaceDisplay m_DisplayPart{*this, &CUserInterface::OnMessage, this, m_MainWindowSet, m_SkinLoader, m_Systems};
  CSkinText m_SkinText{m_DisplayPart.GetDDSkin()};
  int m_Mode = 0;
  CMainWindowSet m_MainWindowSet;
  CHelpPages m_HelpPages{m_MainWindowSet, m_WindowHost, m_Systems};
  HCURSOR m_Cursor = nullptr;
  CSkinLoader m_SkinLoader{m_DisplayPart, m_MainWindowSet, m_ModalWindows, *this, m_Systems};
  bool m_Minimized = false;
  bool m_MinimizedToTray = false;
  int m_PrevMode = 0;
  bool m_WindowDocking = false;
  bool m_WindowAnimation = true;
  bool m_AnimationOffForHardware = false;
  bool m_UserInformedAboutAnimation = false;
  bool m_UpdateNotification = true;
  CUpdateNotifier m_UpdateNotifier{*this, *this, m_MainWindowSet, m_ModalWindows, m_WindowHost, m_Systems};
  bool m_TooltipsEnabled = true;
  bool m_MainWindowOnTop = false;
  bool m_MiniMainWindowOnTop = true;
  HACCEL m_Accelerators = nullptr;
  CKeyBindings m_KeyBindings{m_Systems.players, m_Systems.controlWindows, m_MainWindowSet};
  CPlayerNotices m_PlayerNotices{m_Systems.players, m_Systems.controlWindows, m_MainWindowSet, m_DisplayPart};
  CUserInterfaceViewerHost m_ViewerHost{m_DisplayPart, m_MainWindowSet, m_WindowHost,
                                        m_KeyBindings, m_HelpPages,   *this};
  CUserInterfaceFullScreenLink m_FullScreenLink{m_Systems.controlWindows, m_WindowHost, m_KeyBindings,
                                                m_MainWindowSet};
  CFullScreenManager m_FullScreen;
  // What the display layer's windows of this user interface ask of it;
  // every window it makes is handed it. Before the aux windows, which end
  // their modal states through it until they are gone.
  CUserInterfaceWindowHost m_WindowHost{m_DisplayPart, m_MainWindowSet, m_ModalWindows, *this, *this, m_Systems};
  // After the other parts, so that the aux windows go before them.
  CModalWindows m_ModalWindows{m_MainWindowSet, m_DisplayPart, m_WindowHost};
  // What its window makers are handed.
  const MainWindowParts m_WindowParts{m_WindowHost, m_MainWindowSet, m_HelpPages,   m_KeyBindings, m_SkinLoader,
                                      *this,        *this,           m_DisplayPart, m_Systems};
};
