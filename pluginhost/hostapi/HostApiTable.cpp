// The host API table: one constant table, filled slot by slot at compile
// time. The placeholder that fails with an invalid parameter stays for a
// service taken out again; the tests check that no slot holds it.
#include <cstring>

#include "foundation/errors/ThreadErrorState.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostApiTesting.h"
#include "pluginhost/hostapi/HostSlots.h"

namespace hostapi {

// Records the misc error on the calling thread and answers zero, which a plug-in reads as FALSE, a
// null pointer or a zero count, depending on what the slot returns. Its address is also the mark
// that IsHostApiPlaceholder looks for.
uintptr_t HOST_Unavailable() {
  HOST_SetMiscError(HOST_MISC_INVALID_PARAM);
  return 0;
}

}  // namespace hostapi

namespace {

using namespace hostapi;

// Assigns each function to the member of the same name. The position a plug-in sees comes from the
// declaration of HostApiTable, not from the order of these lines, so moving a line changes nothing
// while moving a member in the struct breaks the plug-ins built against it. An assignment compiles
// only if the function's signature fits the member's type, which catches a slot whose definition
// has drifted from the interface.
constexpr HostApiTable BuildTable() {
  // The braces null every member first. A slot that is declared but not assigned below therefore
  // stays null, and IsHostApiPlaceholder does not report it, since it looks for the placeholder's
  // address only.
  HostApiTable t{};

  t.HOST_GetPlayerVersion = &HOST_GetPlayerVersion;
  // The setters overwrite the calling thread's record. HOST_SetError takes type, code and text as
  // given; the setters named after an error source fix the type themselves, so the plug-in passes
  // just the code.
  t.HOST_SetError = &HOST_SetError;
  t.HOST_SetErrorText = &HOST_SetErrorText;
  t.HOST_SetDirectDrawError = &HOST_SetDirectDrawError;
  t.HOST_SetDirectSoundError = &HOST_SetDirectSoundError;
  t.HOST_SetStreamError = &HOST_SetStreamError;
  t.HOST_SetWinMMError = &HOST_SetWinMMError;
  t.HOST_SetMCIError = &HOST_SetMCIError;
  t.HOST_SetMiscError = &HOST_SetMiscError;
  t.HOST_ExtendErrorText = &HOST_ExtendErrorText;
  // Save, restore and free belong together: a plug-in saves the error, makes calls that may
  // overwrite it, restores it and frees the copy. Restoring does not free.
  t.HOST_SaveError = &HOST_SaveError;
  t.HOST_RestoreError = &HOST_RestoreError;
  t.HOST_FreeError = &HOST_FreeError;
  t.HOST_GetErrorType = &HOST_GetErrorType;
  t.HOST_GetErrorCode = &HOST_GetErrorCode;
  t.HOST_GetErrorText = &HOST_GetErrorText;
  t.HOST_GetDirectDrawErrorCode = &HOST_GetDirectDrawErrorCode;
  t.HOST_GetDirectSoundErrorCode = &HOST_GetDirectSoundErrorCode;
  t.HOST_GetStreamErrorCode = &HOST_GetStreamErrorCode;
  t.HOST_GetWinMMErrorCode = &HOST_GetWinMMErrorCode;
  t.HOST_GetMCIErrorCode = &HOST_GetMCIErrorCode;
  t.HOST_GetMiscErrorCode = &HOST_GetMiscErrorCode;
  // These look up a text for the code passed in, whatever the thread's record holds. The answer is
  // a host heap copy that the plug-in gives back through HOST_Free.
  t.HOST_GetDirectDrawErrorText = &HOST_GetDirectDrawErrorText;
  t.HOST_GetDirectSoundErrorText = &HOST_GetDirectSoundErrorText;
  t.HOST_GetStreamErrorText = &HOST_GetStreamErrorText;
  t.HOST_GetWinMMErrorText = &HOST_GetWinMMErrorText;
  t.HOST_GetMCIErrorText = &HOST_GetMCIErrorText;
  t.HOST_GetMiscErrorText = &HOST_GetMiscErrorText;
  t.HOST_LogWrite = &HOST_LogWrite;
  t.HOST_LogWriteParams = &HOST_LogWriteParams;
  t.HOST_LogError = &HOST_LogError;
  t.HOST_MessageBox = &HOST_MessageBox;
  t.HOST_Alloc = &HOST_Alloc;
  t.HOST_Free = &HOST_Free;
  // The blits answer an HRESULT, not a BOOL: DDERR_INVALIDPARAMS for a null argument, before the
  // display lock is taken, and E_FAIL while no blitter can copy. A caller must test with FAILED,
  // because both failures are nonzero and would pass for TRUE.
  t.HOST_PrimaryBlit = &HOST_PrimaryBlit;
  t.HOST_PrimaryBlitRect = &HOST_PrimaryBlitRect;
  t.HOST_PrimaryBlitDC = &HOST_PrimaryBlitDC;
  t.HOST_GetSkinColorEntry = &HOST_GetSkinColorEntry;
  t.HOST_GetSkinColor = &HOST_GetSkinColor;
  t.HOST_GetColorKey = &HOST_GetColorKey;
  t.HOST_GetBlackPixel = &HOST_GetBlackPixel;
  t.HOST_ColorToPixel = &HOST_ColorToPixel;
  t.HOST_MapPaletteIndex = &HOST_MapPaletteIndex;
  // The lock is entered even when the answer is null, so each call needs its
  // HOST_UnlockDirectDraw, whatever came back.
  t.HOST_LockDirectDraw = &HOST_LockDirectDraw;
  t.HOST_UnlockDirectDraw = &HOST_UnlockDirectDraw;
  // Here the lock stays held only when the answer is TRUE. From depth 0, a success leaves depth 1
  // until HOST_ReleasePrimarySurface brings it back to 0; a failure has already left the lock, and
  // a release after it would take away a level the caller holds for another reason.
  t.HOST_GetPrimarySurface = &HOST_GetPrimarySurface;
  t.HOST_ReleasePrimarySurface = &HOST_ReleasePrimarySurface;
  t.HOST_GetPrimarySurfaceDesc = &HOST_GetPrimarySurfaceDesc;
  t.HOST_IsDisplayAvailable = &HOST_IsDisplayAvailable;
  t.HOST_RequestRestoreSurfaces = &HOST_RequestRestoreSurfaces;
  // This pair works on the same lock and the same depth count as HOST_LockDirectDraw and
  // HOST_UnlockDirectDraw, but hands out no object. Calls of both pairs may nest as long as
  // entries and exits balance.
  t.HOST_LockDisplay = &HOST_LockDisplay;
  t.HOST_UnlockDisplay = &HOST_UnlockDisplay;
  t.HOST_GetWriter = &HOST_GetWriter;
  t.HOST_ReleaseWriter = &HOST_ReleaseWriter;
  t.HOST_WriterGetTextWidth = &HOST_WriterGetTextWidth;
  t.HOST_WriterGetCharWidth = &HOST_WriterGetCharWidth;
  t.HOST_WriterGetHeight = &HOST_WriterGetHeight;
  t.HOST_WriterDrawText = &HOST_WriterDrawText;
  t.HOST_GetControlFont = &HOST_GetControlFont;
  t.HOST_GetWindowHandle = &HOST_GetWindowHandle;
  t.HOST_GetFolder = &HOST_GetFolder;
  t.HOST_AllocString = &HOST_AllocString;
  t.HOST_CreateRegionFromMask = &HOST_CreateRegionFromMask;
  t.HOST_AddIcon = &HOST_AddIcon;
  t.HOST_AddIconFromFile = &HOST_AddIconFromFile;
  t.HOST_GetSystemIconIndex = &HOST_GetSystemIconIndex;
  t.HOST_PauseVisualization = &HOST_PauseVisualization;
  t.HOST_ResumeVisualization = &HOST_ResumeVisualization;
  t.HOST_StopVisualization = &HOST_StopVisualization;
  t.HOST_PlayerFeedSamples = &HOST_PlayerFeedSamples;
  t.HOST_PlayerWillPlay = &HOST_PlayerWillPlay;
  t.HOST_PlayerFinished = &HOST_PlayerFinished;
  t.HOST_PlayerSetPosition = &HOST_PlayerSetPosition;
  t.HOST_PlayerSetDuration = &HOST_PlayerSetDuration;
  t.HOST_GetVolume = &HOST_GetVolume;
  t.HOST_GetPlayerThreadPriority = &HOST_GetPlayerThreadPriority;
  t.HOST_PlayerSetSampleFeed = &HOST_PlayerSetSampleFeed;
  t.HOST_GetSoundSettings = &HOST_GetSoundSettings;
  t.HOST_CreateSpectrumAnalyzer = &HOST_CreateSpectrumAnalyzer;
  t.HOST_DestroySpectrumAnalyzer = &HOST_DestroySpectrumAnalyzer;
  t.HOST_SpectrumGetFrame = &HOST_SpectrumGetFrame;
  t.HOST_SpectrumReleaseFrame = &HOST_SpectrumReleaseFrame;
  t.HOST_SpectrumIsDue = &HOST_SpectrumIsDue;
  t.HOST_SpectrumWaitForUpdate = &HOST_SpectrumWaitForUpdate;
  t.HOST_SpectrumPause = &HOST_SpectrumPause;
  t.HOST_SpectrumResume = &HOST_SpectrumResume;
  t.HOST_SpectrumReset = &HOST_SpectrumReset;
  t.HOST_SpectrumFeed = &HOST_SpectrumFeed;
  t.HOST_GetCurrentEntry = &HOST_GetCurrentEntry;
  t.HOST_FreeEntryInfo = &HOST_FreeEntryInfo;
  t.HOST_AddFileExtension = &HOST_AddFileExtension;
  // Priorities are capped at 255, so 300 and 0xFFFFFFFF both arrive as 255, and a negative type
  // icon becomes 0. The third value is passed on unchanged.
  t.HOST_SetFileInfo = &HOST_SetFileInfo;
  // Each of the context slots looks its handle up among the contexts now handed out and pins the
  // context while it works. A handle that is not found fails with an invalid parameter.
  t.HOST_EnumAddFile = &HOST_EnumAddFile;
  t.HOST_EnumAddFolder = &HOST_EnumAddFolder;
  t.HOST_EnumAddControlItem = &HOST_EnumAddControlItem;
  t.HOST_EnumReportError = &HOST_EnumReportError;
  t.HOST_EnumSetDone = &HOST_EnumSetDone;
  t.HOST_EnumCheckState = &HOST_EnumCheckState;
  // FALSE has two meanings for the two getters. At the end of the batch the mask is 0 and the
  // thread error is cleared; on a failure an error is on record. A reading loop should ask
  // HOST_GetErrorType after the first FALSE.
  t.HOST_FileEnumGetFile = &HOST_FileEnumGetFile;
  t.HOST_FileEnumSelect = &HOST_FileEnumSelect;
  t.HOST_FileEnumGetFolder = &HOST_FileEnumGetFolder;
  t.HOST_FolderEnumSelect = &HOST_FolderEnumSelect;
  t.HOST_FileEnumRelease = &HOST_FileEnumRelease;
  // Both free slots run the same code and go by the mask to decide which texts to free. The
  // plug-in must therefore leave the mask as the getter returned it: a cleared bit leaks its text,
  // and an added bit frees a pointer the host did not set.
  t.HOST_FreeFileInfo = &HOST_FreeFileInfo;
  t.HOST_FreeFolderInfo = &HOST_FreeFolderInfo;
  t.HOST_AddMenuItem = &HOST_AddMenuItem;
  t.HOST_MatchWildcard = &HOST_MatchWildcard;
  // The refresh slots only post the request, so TRUE does not mean that the listing has changed
  // already. They refuse a null caller or url.
  t.HOST_RefreshFolder = &HOST_RefreshFolder;
  t.HOST_RefreshFileObject = &HOST_RefreshFileObject;
  t.HOST_RefreshFileObjectEx = &HOST_RefreshFileObjectEx;
  t.HOST_AddFileFilterPattern = &HOST_AddFileFilterPattern;
  t.HOST_ViewerCreate = &HOST_ViewerCreate;
  t.HOST_ViewerResize = &HOST_ViewerResize;
  t.HOST_ViewerClose = &HOST_ViewerClose;
  t.HOST_ViewerGetHeight = &HOST_ViewerGetHeight;
  t.HOST_ViewerBeginDraw = &HOST_ViewerBeginDraw;
  t.HOST_ViewerEndDraw = &HOST_ViewerEndDraw;
  t.HOST_ViewerGetWindowHandle = &HOST_ViewerGetWindowHandle;
  t.HOST_ViewerReleaseWindowHandle = &HOST_ViewerReleaseWindowHandle;
  t.HOST_ViewerPaintBackground = &HOST_ViewerPaintBackground;
  t.HOST_ViewerGetPlayerMode = &HOST_ViewerGetPlayerMode;
  t.HOST_ViewerGetVisualizerMode = &HOST_ViewerGetVisualizerMode;
  t.HOST_ViewerEnterFullScreen = &HOST_ViewerEnterFullScreen;
  t.HOST_ViewerLeaveFullScreen = &HOST_ViewerLeaveFullScreen;
  t.HOST_GetFullScreenWindowHandle = &HOST_GetFullScreenWindowHandle;
  t.HOST_ViewerResetMode = &HOST_ViewerResetMode;
  t.HOST_GetFullScreenMode = &HOST_GetFullScreenMode;
  t.HOST_GetViewerHookPoint = &HOST_GetViewerHookPoint;
  t.HOST_GetViewerDefaultWidth = &HOST_GetViewerDefaultWidth;
  t.HOST_ViewerGetBarMargins = &HOST_ViewerGetBarMargins;
  t.HOST_ViewerCreateRegion = &HOST_ViewerCreateRegion;
  t.HOST_ViewerGetMask = &HOST_ViewerGetMask;
  t.HOST_ViewerPostProviderEvent = &HOST_ViewerPostProviderEvent;
  t.HOST_ViewerRequestDone = &HOST_ViewerRequestDone;
  t.HOST_ViewerForwardMessage = &HOST_ViewerForwardMessage;
  t.HOST_GetFileSystemInfo = &HOST_GetFileSystemInfo;
  t.HOST_OpenStream = &HOST_OpenStream;
  t.HOST_StreamSetProperty = &HOST_StreamSetProperty;
  t.HOST_StreamGetPath = &HOST_StreamGetPath;
  t.HOST_StreamGetFlags = &HOST_StreamGetFlags;
  t.HOST_StreamRead = &HOST_StreamRead;
  t.HOST_StreamReadSome = &HOST_StreamReadSome;
  t.HOST_StreamSkip = &HOST_StreamSkip;
  t.HOST_StreamSkipSome = &HOST_StreamSkipSome;
  t.HOST_StreamSeek = &HOST_StreamSeek;
  t.HOST_StreamCanSeek = &HOST_StreamCanSeek;
  t.HOST_StreamGetPosition = &HOST_StreamGetPosition;
  t.HOST_StreamGetLength = &HOST_StreamGetLength;
  t.HOST_StreamGetTransferRate = &HOST_StreamGetTransferRate;
  t.HOST_StreamGetContentType = &HOST_StreamGetContentType;
  t.HOST_StreamIsEOF = &HOST_StreamIsEOF;
  t.HOST_StreamCheckError = &HOST_StreamCheckError;
  t.HOST_StreamClose = &HOST_StreamClose;
  t.HOST_StreamRelease = &HOST_StreamRelease;
  // The one member without the HOST_ prefix; a search by prefix misses it.
  t.GetExclusiveFileAccess = &GetExclusiveFileAccess;
  // The instant creator writes the caller's handle last, so on FALSE that variable is untouched.
  // The thread creator writes it before its worker starts and sets it back to null if the start
  // fails.
  t.HOST_CreateInstantFileCreator = &HOST_CreateInstantFileCreator;
  t.HOST_CreateThreadFileCreator = &HOST_CreateThreadFileCreator;
  t.HOST_FileCreatorGetFileName = &HOST_FileCreatorGetFileName;
  t.HOST_FileCreatorRelease = &HOST_FileCreatorRelease;
  t.HOST_SetPrimarySoundFormat = &HOST_SetPrimarySoundFormat;
  t.HOST_VolumeToAttenuation = &HOST_VolumeToAttenuation;
  t.HOST_GetMixerVolumeControl = &HOST_GetMixerVolumeControl;
  t.HOST_ReleaseMixerVolumeControl = &HOST_ReleaseMixerVolumeControl;
  t.HOST_MixerSetVolume = &HOST_MixerSetVolume;
  t.HOST_MixerGetVolume = &HOST_MixerGetVolume;
  t.HOST_MixerRestoreVolume = &HOST_MixerRestoreVolume;
  // Sound buffers read the volume table that InitHostApi fills, so InitHostApi must run before a
  // plug-in can reach these slots.
  t.HOST_CreateSoundBuffer = &HOST_CreateSoundBuffer;
  t.HOST_DestroySoundBuffer = &HOST_DestroySoundBuffer;
  t.HOST_SoundBufferReset = &HOST_SoundBufferReset;
  t.HOST_SoundBufferGetFreeSpace = &HOST_SoundBufferGetFreeSpace;
  t.HOST_SoundBufferGetLatency = &HOST_SoundBufferGetLatency;
  t.HOST_SoundBufferGetQueued = &HOST_SoundBufferGetQueued;
  t.HOST_SoundBufferGetTotalWritten = &HOST_SoundBufferGetTotalWritten;
  t.HOST_SoundBufferWait = &HOST_SoundBufferWait;
  t.HOST_SoundBufferWrite = &HOST_SoundBufferWrite;
  t.HOST_SoundBufferWriteSilence = &HOST_SoundBufferWriteSilence;
  t.HOST_SoundBufferGetPlayTime = &HOST_SoundBufferGetPlayTime;
  t.HOST_SoundBufferLock = &HOST_SoundBufferLock;
  t.HOST_SoundBufferUnlock = &HOST_SoundBufferUnlock;
  t.HOST_SoundBufferCommit = &HOST_SoundBufferCommit;
  t.HOST_SoundBufferGetWriteOffset = &HOST_SoundBufferGetWriteOffset;
  t.HOST_SoundBufferGetCommittedOffset = &HOST_SoundBufferGetCommittedOffset;
  t.HOST_SoundBufferPlay = &HOST_SoundBufferPlay;
  t.HOST_SoundBufferStop = &HOST_SoundBufferStop;
  t.HOST_SoundBufferGetPosition = &HOST_SoundBufferGetPosition;
  t.HOST_SoundBufferGetPlayPosition = &HOST_SoundBufferGetPlayPosition;
  t.HOST_SoundBufferSetPosition = &HOST_SoundBufferSetPosition;
  t.HOST_SoundBufferSetVolume = &HOST_SoundBufferSetVolume;
  t.HOST_SoundBufferGetVolume = &HOST_SoundBufferGetVolume;
  t.HOST_SoundBufferSetPan = &HOST_SoundBufferSetPan;
  t.HOST_SoundBufferGetPan = &HOST_SoundBufferGetPan;
  t.HOST_CopyBitmapData = &HOST_CopyBitmapData;
  t.HOST_LoadBitmap = &HOST_LoadBitmap;
  t.HOST_LoadBitmapData = &HOST_LoadBitmapData;
  // The members from here on include later relatives of families assigned further up, such as the
  // spectrum, skin colour and writer slots. Look for a family in both places before changing it.
  t.HOST_SpectrumGetNextUpdateTime = &HOST_SpectrumGetNextUpdateTime;
  t.HOST_SpectrumIsDueEx = &HOST_SpectrumIsDueEx;
  t.HOST_SpectrumWaitForUpdateEx = &HOST_SpectrumWaitForUpdateEx;
  t.HOST_GetSkinColorEntryOf = &HOST_GetSkinColorEntryOf;
  t.HOST_GetSkinColorOf = &HOST_GetSkinColorOf;
  t.HOST_GetWriterOf = &HOST_GetWriterOf;
  t.HOST_LogWriteTime = &HOST_LogWriteTime;
  t.HOST_LogWriteDate = &HOST_LogWriteDate;
  t.HOST_LogWriteDateAndTime = &HOST_LogWriteDateAndTime;
  t.HOST_GetPaletteEntries = &HOST_GetPaletteEntries;
  t.HOST_GetColorConversionTable = &HOST_GetColorConversionTable;
  t.HOST_ReleaseWriterOf = &HOST_ReleaseWriterOf;
  t.HOST_GetPlayerName = &HOST_GetPlayerName;
  t.HOST_RegisterProxyType = &HOST_RegisterProxyType;
  t.HOST_GetProxy = &HOST_GetProxy;
  t.HOST_FreeProxyInfo = &HOST_FreeProxyInfo;
  t.HOST_GetConnectionTimeout = &HOST_GetConnectionTimeout;
  t.HOST_GetPluginDataKey = &HOST_GetPluginDataKey;
  t.HOST_OpenPluginDataKey = &HOST_OpenPluginDataKey;
  t.HOST_CreatePluginDataKey = &HOST_CreatePluginDataKey;
  t.HOST_CreateAuxWindow = &HOST_CreateAuxWindow;
  t.HOST_AuxWindowGetHandle = &HOST_AuxWindowGetHandle;
  t.HOST_AuxWindowShow = &HOST_AuxWindowShow;
  t.HOST_AuxWindowHide = &HOST_AuxWindowHide;
  t.HOST_AuxWindowDoModal = &HOST_AuxWindowDoModal;
  t.HOST_AuxWindowEndModal = &HOST_AuxWindowEndModal;
  t.HOST_AuxWindowGetFrameMetrics = &HOST_AuxWindowGetFrameMetrics;
  t.HOST_AuxWindowInvalidate = &HOST_AuxWindowInvalidate;
  t.HOST_AuxWindowRedraw = &HOST_AuxWindowRedraw;
  t.HOST_AuxWindowSetMinSize = &HOST_AuxWindowSetMinSize;
  t.HOST_AuxWindowDefProc = &HOST_AuxWindowDefProc;
  t.HOST_AuxWindowSetControlColor = &HOST_AuxWindowSetControlColor;
  t.HOST_AuxWindowRemoveControlColor = &HOST_AuxWindowRemoveControlColor;
  t.HOST_AuxWindowClearControlColors = &HOST_AuxWindowClearControlColors;
  t.HOST_DestroyAuxWindow = &HOST_DestroyAuxWindow;
  t.HOST_CreateHotkey = &HOST_CreateHotkey;
  t.HOST_SetDefaultHotkey = &HOST_SetDefaultHotkey;
  t.HOST_SetHotkey = &HOST_SetHotkey;
  t.HOST_GetHotkey = &HOST_GetHotkey;
  t.HOST_EnableTrigger = &HOST_EnableTrigger;
  t.HOST_DeleteTrigger = &HOST_DeleteTrigger;
  t.HOST_ReleaseTrigger = &HOST_ReleaseTrigger;
  t.HOST_PostCommand = &HOST_PostCommand;
  t.HOST_AddKeyEventListener = &HOST_AddKeyEventListener;
  t.HOST_RemoveKeyEventListener = &HOST_RemoveKeyEventListener;
  // Only modes 0 and 1 are accepted, and TRUE means that the change was posted, not that it has
  // happened. The three activity slots below return nothing and ignore a call with a null caller.
  t.HOST_ViewerSetDisplayMode = &HOST_ViewerSetDisplayMode;
  t.HOST_FullScreenActivityOn = &HOST_FullScreenActivityOn;
  t.HOST_FullScreenForwardInput = &HOST_FullScreenForwardInput;
  t.HOST_FullScreenActivityOff = &HOST_FullScreenActivityOff;
  t.HOST_GetCPUInfo = &HOST_GetCPUInfo;
  return t;
}

// constinit makes the build fail if BuildTable stops being a constant expression. The table is
// thus complete before any constructor of a global object runs, and no thread can see it half
// filled.
constinit const HostApiTable kHostApiTable = BuildTable();

}  // namespace

// Each call gives the same address, valid until the program ends, so the pointer may be kept and
// needs no release.
const HostApiTable* GetHostApiTable() { return &kHostApiTable; }

// Treats the table as a row of pointer-sized entries, which holds only while HostApiTable consists
// of nothing but function pointers. A slot number past the end answers false, as a filled slot
// does.
bool IsHostApiPlaceholder(size_t slot) {
  if (slot >= HOST_API_SLOT_COUNT) return false;
  HOST_ReservedSlot entry;
  // Slot 3 starts at byte 12 with 4-byte pointers and at byte 24 with 8-byte ones. The bytes are
  // copied because the member's real function type differs from HOST_ReservedSlot, and reading it
  // through a cast pointer would be undefined behaviour.
  std::memcpy(&entry, reinterpret_cast<const char*>(&kHostApiTable) + slot * sizeof(void*), sizeof entry);
  return entry == &HOST_Unavailable;
}

// Collects the slot numbers in ascending order, counted from 0. An empty list means that no slot
// holds the placeholder; it does not show that every slot was assigned.
std::vector<size_t> GetHostApiPlaceholderSlots() {
  std::vector<size_t> slots;
  for (size_t slot = 0; slot < HOST_API_SLOT_COUNT; ++slot) {
    if (IsHostApiPlaceholder(slot)) slots.push_back(slot);
  }
  return slots;
}
