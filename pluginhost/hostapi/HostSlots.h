// The functions behind the host API table's slots, by the slot names that
// plug-ins know. The table and the tests call them directly; each keeps
// every failure inside the thread error state and never throws.
#pragma once

#include <cstdarg>

#include "pluginhost/abi/PlugInAbi.h"

namespace hostapi {

// Frame: version and thread errors.
DWORD HOST_GetPlayerVersion();
// The error belongs to the calling thread: read it on the thread that met the failure, and before
// another slot call can replace it.
void HOST_SetError(DWORD type, DWORD code, const char* text);
void HOST_SetErrorText(const char* text);
// A code has meaning only together with its source. DirectDraw and DirectSound codes are HRESULTs
// while WinMM numbers its results from small integers, so the same number can stand for different
// errors.
void HOST_SetDirectDrawError(DWORD code);
void HOST_SetDirectSoundError(DWORD code);
void HOST_SetStreamError(DWORD code);
void HOST_SetWinMMError(DWORD code);
void HOST_SetMCIError(DWORD code);
void HOST_SetMiscError(DWORD code);
void HOST_ExtendErrorText(const char* prefix, const char* suffix);
// Saving, restoring and freeing are three calls. HOST_RestoreError takes the record as const and
// does not end it, so a saved record still has to go to HOST_FreeError after it was restored.
HostSavedError* HOST_SaveError();
void HOST_RestoreError(const HostSavedError* saved);
void HOST_FreeError(HostSavedError* saved);
DWORD HOST_GetErrorType();
DWORD HOST_GetErrorCode();
const char* HOST_GetErrorText();
DWORD HOST_GetDirectDrawErrorCode();
DWORD HOST_GetDirectSoundErrorCode();
DWORD HOST_GetStreamErrorCode();
DWORD HOST_GetWinMMErrorCode();
DWORD HOST_GetMCIErrorCode();
DWORD HOST_GetMiscErrorCode();
char* HOST_GetDirectDrawErrorText(DWORD code);
char* HOST_GetDirectSoundErrorText(DWORD code);
char* HOST_GetStreamErrorText(DWORD code);
char* HOST_GetWinMMErrorText(DWORD code);
char* HOST_GetMCIErrorText(DWORD code);
char* HOST_GetMiscErrorText(DWORD code);

// Log and message box.
void HOST_LogWrite(const char* text, DWORD category);
// Takes a pointer because va_list is an array type on some compilers. The slot formats from a
// va_copy, so the caller's list stays where it was and the caller still has to end it. A null
// format or list is an invalid parameter; without a log front nothing is written.
void HOST_LogWriteParams(const char* format, va_list* arguments, DWORD category);
// Hands the text and the category straight to the thread error log, without the null check that
// HOST_LogWrite makes.
void HOST_LogError(const char* leadingText, DWORD category);
// A null text is shown as an empty one; a null caption is passed on as it is. A thrown error
// answers 0, which is not the number of any message box button.
int HOST_MessageBox(HWND owner, const char* text, const char* caption, UINT style);
// This and the next two read the local clock and write one entry in the information category,
// which is why they take no category.
void HOST_LogWriteTime();
void HOST_LogWriteDate();
void HOST_LogWriteDateAndTime();

// Heap and strings.
void* HOST_Alloc(DWORD size);
// Takes blocks of HOST_Alloc and HOST_AllocString; null does nothing. The block goes to the host's
// own C runtime, so memory from a plug-in's malloc or new must not be passed here.
void HOST_Free(void* block);
// Null comes back in two cases: a null text, which also sets HOST_MISC_INVALID_PARAM, and a failed
// allocation, which sets no error. After the second the thread error may still be an older one.
char* HOST_AllocString(const char* text);

// Display: primary blits, the display lock, the primary surface.
HRESULT HOST_PrimaryBlit(IDirectDrawSurface2* destination, int32_t x, int32_t y, IDirectDrawSurface2* source,
                         RECT* sourceRect, DWORD flags, DDBLTFX* effects);
// The same arguments as HOST_PrimaryBlit without the flags and effects.
HRESULT HOST_PrimaryBlitRect(IDirectDrawSurface2* destination, int32_t x, int32_t y, IDirectDrawSurface2* source,
                             RECT* sourceRect);
// Draws to a GDI device context instead of a surface, so the operation is a raster operation code
// such as SRCCOPY and not a set of blit flags.
HRESULT HOST_PrimaryBlitDC(HDC dc, int32_t x, int32_t y, IDirectDrawSurface2* source, RECT* sourceRect, DWORD rop);
// Pair this with HOST_UnlockDirectDraw. The unlock takes no argument, so nothing in the call tells
// which lock it ends, and the caller has to keep the two balanced on every path, failures
// included.
IDirectDraw2* HOST_LockDirectDraw();
void HOST_UnlockDirectDraw();
// The surface comes through the pointer and the BOOL tells whether there is one.
// HOST_ReleasePrimarySurface is not given the surface, so release once for a successful get and
// not after a failed one.
BOOL HOST_GetPrimarySurface(IDirectDrawSurface2** surface);
void HOST_ReleasePrimarySurface();
void HOST_GetPrimarySurfaceDesc(DDSURFACEDESC* description);
BOOL HOST_IsDisplayAvailable();
void HOST_RequestRestoreSurfaces();
void HOST_LockDisplay();
void HOST_UnlockDisplay();

// The display's pixel values and palette.
DWORD HOST_GetColorKey();
DWORD HOST_GetBlackPixel();
DWORD HOST_ColorToPixel(DWORD color, BOOL map);
DWORD HOST_MapPaletteIndex(DWORD index);
BOOL HOST_GetPaletteEntries(DWORD* destination, int32_t first, int32_t count, int32_t* copied);
BOOL HOST_GetColorConversionTable(BYTE* destination);

// The skin's colours and writers.
DWORD HOST_GetSkinColorEntry(int32_t index);
DWORD HOST_GetSkinColor(int32_t index);
// The two forms ending in Of name the skin in their first argument; the two above leave the choice
// of skin to the host.
DWORD HOST_GetSkinColorEntryOf(DWORD skin, int32_t index);
DWORD HOST_GetSkinColorOf(DWORD skin, int32_t index);
BOOL HOST_GetWriter(DWORD index, HOST_WRITER* writer);
BOOL HOST_GetWriterOf(DWORD skin, DWORD index, HOST_WRITER* writer);
void HOST_ReleaseWriter(HOST_WRITER writer);
// The arguments named unused keep their places here and further down, because plug-ins are built
// against these argument lists and pass a value for each place.
void HOST_ReleaseWriterOf(uintptr_t unused1, uintptr_t unused2);
int32_t HOST_WriterGetTextWidth(HOST_WRITER writer, const char* text);
int32_t HOST_WriterGetCharWidth(HOST_WRITER writer, int32_t character);
int32_t HOST_WriterGetHeight(HOST_WRITER writer);
BOOL HOST_WriterDrawText(HOST_WRITER writer, IDirectDrawSurface2* surface, int32_t x, int32_t y, const char* text);

// Regions, icons, pixel blocks and pictures.
BOOL HOST_CreateRegionFromMask(const BYTE* mask, int32_t width, int32_t height, HRGN* region);
// The icon slots answer an index into the host's image list. A null icon, a missing icon manager
// and a thrown error all answer 0, which is the default icon: the caller can draw the result
// without a check, but cannot tell a failure from it.
int32_t HOST_AddIcon(HICON icon);
// A null path answers 0 before the icon manager is asked, and sets no error.
int32_t HOST_AddIconFromFile(const char* path, int32_t number);
// Turns an index of the system image list into one of the host's list; the two are not
// interchangeable. A negative index, such as the -1 of a failed lookup, answers 0.
int32_t HOST_GetSystemIconIndex(int32_t systemIndex);
// Both sides bring their own format and pitch. A pitch is the distance between rows and not the
// width times the pixel size: a 24-bit DIB row of 5 pixels holds 15 bytes of pixels but is 16
// bytes long.
BOOL HOST_CopyBitmapData(const DDPIXELFORMAT* destinationFormat, void* destination, int32_t destinationPitch,
                         const DDPIXELFORMAT* sourceFormat, const void* source, int32_t sourcePitch, int32_t width,
                         int32_t height, const DWORD* palette);
BOOL HOST_LoadBitmap(const char* url, DDPIXELFORMAT* format, void** bits, int32_t* pitch, int32_t* width,
                     int32_t* height);
// Format, pitch and size are inputs here and `bits` is the caller's buffer, where HOST_LoadBitmap
// hands all of them out. The buffer must have room for `height` rows of `pitch` bytes.
BOOL HOST_LoadBitmapData(const char* url, const DDPIXELFORMAT* format, void* bits, int32_t pitch, int32_t width,
                         int32_t height);

// The program's font, windows, folders and name.
HFONT HOST_GetControlFont(DWORD index);
HWND HOST_GetWindowHandle(DWORD which);
const char* HOST_GetFolder(DWORD which);
char* HOST_GetPlayerName();
// A slot is a plain C function, so the trailing handle is how the host learns which plug-in calls.
// Plug-ins pass their own.
BOOL HOST_RegisterProxyType(HOST_PROXYTYPELIST list, const char* protocol, const char* typeName, int32_t defaultPort,
                            PLUGIN_HANDLE caller);
BOOL HOST_GetProxy(const char* protocol, HostProxyInfo* info, PLUGIN_HANDLE caller);
// Releases what HOST_GetProxy put into the structure. Call it after a query that succeeded, so
// that the members have been filled.
void HOST_FreeProxyInfo(HostProxyInfo* info);
DWORD HOST_GetConnectionTimeout(PLUGIN_HANDLE caller);

// Plug-ins' own registry keys.
BOOL HOST_GetPluginDataKey(HKEY* root, char** path, PLUGIN_HANDLE caller);
// `access` is a registry access mask such as KEY_READ. The HKEY handed out is a system handle and
// stays open until it is closed with RegCloseKey.
BOOL HOST_OpenPluginDataKey(REGSAM access, HKEY* key, PLUGIN_HANDLE caller);
BOOL HOST_CreatePluginDataKey(REGSAM access, HKEY* key, PLUGIN_HANDLE caller);

// Plug-ins' aux windows.
BOOL HOST_CreateAuxWindow(HOST_AuxWindowProc procedure, uintptr_t userValue, const char* text, int32_t x, int32_t y,
                          int32_t width, int32_t height, DWORD flags, PLUGIN_HANDLE caller, HOST_AUXWINDOW* window);
HWND HOST_AuxWindowGetHandle(HOST_AUXWINDOW window);
BOOL HOST_AuxWindowShow(HOST_AUXWINDOW window, DWORD flags);
BOOL HOST_AuxWindowHide(HOST_AUXWINDOW window);
// The BOOL tells whether the modal run worked; the number given to HOST_AuxWindowEndModal travels
// separately through `result`. A result of 0 is therefore not a failure.
BOOL HOST_AuxWindowDoModal(HOST_AUXWINDOW window, int32_t* result);
void HOST_AuxWindowEndModal(HOST_AUXWINDOW window, int32_t result);
void HOST_AuxWindowGetFrameMetrics(HOST_AUXWINDOW window, int32_t* metrics);
BOOL HOST_AuxWindowInvalidate(HOST_AUXWINDOW window, const RECT* rect);
BOOL HOST_AuxWindowRedraw(HOST_AUXWINDOW window);
BOOL HOST_AuxWindowSetMinSize(HOST_AUXWINDOW window, int32_t width, int32_t height);
LRESULT HOST_AuxWindowDefProc(HOST_AUXWINDOW window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL HOST_AuxWindowSetControlColor(HOST_AUXWINDOW window, HWND child, int32_t index, DWORD flags);
void HOST_AuxWindowRemoveControlColor(HOST_AUXWINDOW window, HWND child);
void HOST_AuxWindowClearControlColors(HOST_AUXWINDOW window);
void HOST_DestroyAuxWindow(HOST_AUXWINDOW window);

// Triggers with hotkeys and key event listeners of plug-ins.
BOOL HOST_CreateHotkey(int32_t id, const char* subCategory, const char* name, const char* description,
                       HOST_TriggerCallback callback, uintptr_t userValue, DWORD flags, HOST_TRIGGER* trigger,
                       PLUGIN_HANDLE caller);
// The user interface serves this and HOST_SetHotkey with one operation, told apart by its
// asDefault argument. A default is set only where the trigger has no key yet, so it does not
// replace a key that is already there.
BOOL HOST_SetDefaultHotkey(HOST_TRIGGER trigger, int32_t index, DWORD key, DWORD modifiers);
BOOL HOST_SetHotkey(HOST_TRIGGER trigger, int32_t index, DWORD key, DWORD modifiers);
// Read `key` and `modifiers` only after success: where no user interface is installed, the call is
// refused and neither is written.
BOOL HOST_GetHotkey(HOST_TRIGGER trigger, int32_t index, DWORD* key, DWORD* modifiers);
BOOL HOST_EnableTrigger(HOST_TRIGGER trigger, BOOL on);
// Ends the trigger together with its stored keys. HOST_ReleaseTrigger gives up only the plug-in's
// hold and leaves the keys, so that is the one to use when the keys should still be there next
// time.
BOOL HOST_DeleteTrigger(HOST_TRIGGER trigger);
BOOL HOST_ReleaseTrigger(HOST_TRIGGER trigger);
BOOL HOST_AddKeyEventListener(HOST_KeyEventCallback callback, uintptr_t userValue, HOST_KEYLISTENER* listener,
                              PLUGIN_HANDLE caller);
BOOL HOST_RemoveKeyEventListener(HOST_KEYLISTENER listener);

// Commands posted to the user interface, the viewer's display mode and
// the caller's activity over the full-screen window.
BOOL HOST_PostCommand(DWORD command, DWORD parameter, PLUGIN_HANDLE poster);
BOOL HOST_ViewerSetDisplayMode(int32_t mode, PLUGIN_HANDLE caller);
void HOST_FullScreenActivityOn(DWORD value, PLUGIN_HANDLE caller);
// The four message arguments are those of a window procedure, so a plug-in can pass on what its
// own procedure received.
void HOST_FullScreenForwardInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, PLUGIN_HANDLE caller);
void HOST_FullScreenActivityOff(PLUGIN_HANDLE caller);

// The processor.
BOOL HOST_GetCPUInfo(HostCPUInfo* info);

// Viewer window.
BOOL HOST_ViewerCreate(int32_t contentHeight, DWORD flags, DWORD* requestId, PLUGIN_HANDLE caller);
// The viewer slots work on the window system installed with SetHostViewer. While there is none
// they fail, with the reason in the calling thread's error state.
BOOL HOST_ViewerResize(int32_t contentHeight, DWORD* requestId, PLUGIN_HANDLE caller);
BOOL HOST_ViewerClose(PLUGIN_HANDLE caller);
int32_t HOST_ViewerGetHeight(BOOL content);
BOOL HOST_ViewerBeginDraw(void** target, PLUGIN_HANDLE caller);
// The target is not handed back, only the drawn rectangle and the caller. Begin and end therefore
// pair up by plug-in: call this once after a HOST_ViewerBeginDraw that succeeded, and leave the
// target alone afterwards.
void HOST_ViewerEndDraw(const RECT* drawn, PLUGIN_HANDLE caller);
BOOL HOST_ViewerGetWindowHandle(uintptr_t argument, PLUGIN_HANDLE caller);
void HOST_ViewerReleaseWindowHandle(PLUGIN_HANDLE caller);
BOOL HOST_ViewerPaintBackground(void* target, int32_t x, int32_t y, const RECT* rect);
BOOL HOST_ViewerEnterFullScreen(int32_t width, int32_t height, int32_t bitsPerPixel, DWORD flags, DWORD* requestId,
                                PLUGIN_HANDLE caller);
BOOL HOST_ViewerLeaveFullScreen(DWORD* requestId, PLUGIN_HANDLE caller, BOOL deferred);
BOOL HOST_GetFullScreenWindowHandle(HWND* window, PLUGIN_HANDLE caller);
BOOL HOST_ViewerResetMode(PLUGIN_HANDLE caller);
// The 4 in the brackets is not enforced, since an array parameter is a plain pointer in C++. The
// caller has to bring room for four integers.
void HOST_ViewerGetBarMargins(int32_t margins[4]);
BOOL HOST_ViewerCreateRegion(HRGN* region, int32_t windowHeight);
// The caller chooses the height and learns the width, without which the rows of the mask cannot be
// told apart.
BOOL HOST_ViewerGetMask(BYTE** mask, int32_t windowHeight, int32_t* width);
// `data` is an integer as wide as a pointer, so it can carry an address that a DWORD would cut off
// in a 64-bit program.
BOOL HOST_ViewerPostProviderEvent(DWORD event, uintptr_t data, DWORD value, PLUGIN_HANDLE provider);
void HOST_ViewerRequestDone(BOOL success, void* request, PLUGIN_HANDLE provider);
void HOST_ViewerForwardMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uintptr_t unused,
                               PLUGIN_HANDLE provider);
int32_t HOST_ViewerGetPlayerMode();
int32_t HOST_ViewerGetVisualizerMode();
BOOL HOST_GetFullScreenMode(HostFullScreenMode* mode, PLUGIN_HANDLE caller);
void HOST_GetViewerHookPoint(POINT* point, double* displacement);
int32_t HOST_GetViewerDefaultWidth();

// File system and streams.
BOOL HOST_GetFileSystemInfo(const char* url, DWORD flags, HostFileSystemAnswer* answer, PLUGIN_HANDLE caller);
BOOL HOST_OpenStream(const char* url, DWORD flags, DWORD forbiddenEmulators, PLUGIN_HANDLE owner, HOST_STREAM* stream);
BOOL HOST_StreamSetProperty(HOST_STREAM stream, DWORD index, uintptr_t value);
BOOL HOST_StreamGetPath(HOST_STREAM stream, char** url);
BOOL HOST_StreamGetFlags(HOST_STREAM stream, DWORD* flags);
// The BOOL tells success and `count` how many bytes arrived. Go by `count`, not by `size`, for how
// much of the buffer is filled.
BOOL HOST_StreamRead(HOST_STREAM stream, void* buffer, DWORD size, DWORD* count);
BOOL HOST_StreamReadSome(HOST_STREAM stream, void* buffer, DWORD size, DWORD* count);
BOOL HOST_StreamSkip(HOST_STREAM stream, DWORD count, DWORD* skipped);
BOOL HOST_StreamSkipSome(HOST_STREAM stream, DWORD count, DWORD* skipped);
// The offset comes in two halves of 32 bits. An offset of 5368709120 bytes (5 GB) is 0x140000000,
// so the low half is 0x40000000 and the high half 1.
BOOL HOST_StreamSeek(HOST_STREAM stream, DWORD offsetLow, DWORD offsetHigh, DWORD origin, DWORD* position,
                     HANDLE abortEvent);
// Takes the offset and origin in the form HOST_StreamSeek does, so a caller can ask first with the
// same values. Whether the seek would wait is a separate answer from the BOOL.
BOOL HOST_StreamCanSeek(HOST_STREAM stream, DWORD offsetLow, DWORD offsetHigh, DWORD origin, BOOL* wouldWait);
BOOL HOST_StreamGetPosition(HOST_STREAM stream, DWORD* position);
BOOL HOST_StreamGetLength(HOST_STREAM stream, BOOL immediate, DWORD* length, uintptr_t unused);
BOOL HOST_StreamGetTransferRate(HOST_STREAM stream, DWORD* bytesPerSecond);
BOOL HOST_StreamGetContentType(HOST_STREAM stream, DWORD* result, char** type);
BOOL HOST_StreamIsEOF(HOST_STREAM stream, BOOL* atEnd);
BOOL HOST_StreamCheckError(HOST_STREAM stream);
BOOL HOST_StreamClose(HOST_STREAM stream);
// Closing and releasing are two calls: HOST_StreamClose reports whether it worked, this one
// reports nothing. Release last, as the handle must not be used after it.
void HOST_StreamRelease(HOST_STREAM stream);
BOOL GetExclusiveFileAccess(const char* url, PLUGIN_HANDLE player);

// Disk file creators.
BOOL HOST_CreateInstantFileCreator(char** fileName, const char* url, const char* prefix, const char* suffix,
                                   HANDLE abortEvent, uintptr_t unused, DWORD flags, PLUGIN_HANDLE caller,
                                   HOST_FILECREATOR* creator);
// The instant creator hands out the file name directly; this one takes a callback instead, and the
// name is asked with HOST_FileCreatorGetFileName. Whatever `userValue` points to has to live as
// long as the callback can still come.
BOOL HOST_CreateThreadFileCreator(const char* url, const char* prefix, const char* suffix,
                                  HOST_FileCreatorCallback callback, uintptr_t userValue, DWORD flags,
                                  PLUGIN_HANDLE caller, HOST_FILECREATOR* creator);
BOOL HOST_FileCreatorGetFileName(HOST_FILECREATOR creator, char** fileName);
void HOST_FileCreatorRelease(HOST_FILECREATOR creator);

// Player reports and questions about playback.
void HOST_PauseVisualization(PLUGIN_HANDLE player);
void HOST_ResumeVisualization(PLUGIN_HANDLE player);
void HOST_StopVisualization(PLUGIN_HANDLE player);
// The length is in bytes, not samples. With 44100 Hz, 16 bits and 2 channels one frame is 4 bytes,
// so 17640 bytes are 4410 frames, or 100 ms of sound.
void HOST_PlayerFeedSamples(const void* samples, DWORD bytes, DWORD playTime, DWORD frequency, DWORD bitsPerSample,
                            DWORD channels, PLUGIN_HANDLE player);
void HOST_PlayerWillPlay(PLUGIN_HANDLE player);
void HOST_PlayerFinished(DWORD result, PLUGIN_HANDLE player);
void HOST_PlayerSetPosition(DWORD milliseconds, PLUGIN_HANDLE player);
void HOST_PlayerSetDuration(DWORD milliseconds, PLUGIN_HANDLE player);
DWORD HOST_GetVolume();
DWORD HOST_GetPlayerThreadPriority();
void HOST_PlayerSetSampleFeed(BOOL feedsItself, DWORD flags, PLUGIN_HANDLE player);
BOOL HOST_GetSoundSettings(HostSoundSettings* settings, PLUGIN_HANDLE caller);
BOOL HOST_GetCurrentEntry(HostEntryInfo* info);
// Releases what HOST_GetCurrentEntry put into the structure.
void HOST_FreeEntryInfo(HostEntryInfo* info);
BOOL HOST_AddFileExtension(HOST_FILEEXTENSIONLIST list, const char* extension, const char* description,
                           DWORD fileType, PLUGIN_HANDLE caller);

// File identification and filters.
BOOL HOST_SetFileInfo(const char* path, const char* typeText, DWORD typePriority, int32_t typeIcon,
                      DWORD iconPriority, int32_t thirdValue, DWORD thirdPriority, PLUGIN_HANDLE caller);
BOOL HOST_AddFileFilterPattern(HOST_FILEFILTERLIST list, const char* text, FILEFILTER_DESCRIPTION description,
                               PLUGIN_HANDLE caller);

// File-object enumeration.
BOOL HOST_EnumAddFile(HOST_ENUMCONTEXT context, const char* url, const char* displayText, int32_t iconIndex,
                      DWORD flags);
// Both icon indices count in the host's image list. An index from the shell has to go through
// HOST_GetSystemIconIndex first, or the entry shows some other icon.
BOOL HOST_EnumAddFolder(HOST_ENUMCONTEXT context, const char* url, const char* displayText, int32_t iconIndex,
                        int32_t openIconIndex, DWORD flags);
BOOL HOST_EnumAddControlItem(HOST_ENUMCONTEXT context, PLUGIN_ITEMDATA item, const char* text, int32_t imageIndex,
                             DWORD flags);
BOOL HOST_EnumReportError(HOST_ENUMCONTEXT context, DWORD flag);
BOOL HOST_EnumSetDone(HOST_ENUMCONTEXT context);
BOOL HOST_EnumCheckState(HOST_ENUMCONTEXT context);
BOOL HOST_FileEnumGetFile(HOST_FILEENUM results, HostFileObjectInfo* info);
BOOL HOST_FileEnumSelect(HOST_FILEENUM results, DWORD kind);
BOOL HOST_FileEnumGetFolder(HOST_FILEENUM results, HostFileObjectInfo* info);
BOOL HOST_FolderEnumSelect(HOST_FILEENUM results, DWORD kind);
BOOL HOST_FileEnumRelease(HOST_FILEENUM results);
void HOST_FreeFileInfo(HostFileObjectInfo* info);
void HOST_FreeFolderInfo(HostFileObjectInfo* info);
BOOL HOST_AddMenuItem(HOST_FILEOBJECTMENU menu, const MENUITEMINFOA* item, PLUGIN_ITEMDATA data, const void* table);
// The text comes first and the pattern second. Both have the same type, so the compiler does not
// notice when they are swapped.
BOOL HOST_MatchWildcard(const char* text, const char* pattern, BOOL caseSensitive);
BOOL HOST_RefreshFolder(const char* url, PLUGIN_HANDLE caller);
BOOL HOST_RefreshFileObject(const char* url, const char* displayText, int32_t iconIndex, PLUGIN_HANDLE caller);
BOOL HOST_RefreshFileObjectEx(const char* url, const char* displayText, int32_t iconIndex, int32_t openIconIndex,
                              PLUGIN_HANDLE caller);

// Spectrum analysers.
BOOL HOST_CreateSpectrumAnalyzer(int32_t bits, DWORD sampleRate, DWORD type, DWORD updatesPerSecond, DWORD flags,
                                 HOST_SPECTRUMANALYZER* analyzer);
void HOST_DestroySpectrumAnalyzer(HOST_SPECTRUMANALYZER analyzer);
HostSpectrumFrame* HOST_SpectrumGetFrame(HOST_SPECTRUMANALYZER analyzer);
// Give the frame back to the analyser it came from, and do not read it afterwards.
void HOST_SpectrumReleaseFrame(HOST_SPECTRUMANALYZER analyzer, HostSpectrumFrame* frame);
BOOL HOST_SpectrumIsDue(HOST_SPECTRUMANALYZER analyzer);
void HOST_SpectrumWaitForUpdate(HOST_SPECTRUMANALYZER analyzer);
void HOST_SpectrumPause(HOST_SPECTRUMANALYZER analyzer);
void HOST_SpectrumResume(HOST_SPECTRUMANALYZER analyzer);
void HOST_SpectrumReset(HOST_SPECTRUMANALYZER analyzer);
// Takes the sample description of HOST_PlayerFeedSamples, but for one analyser instead of a
// player.
void HOST_SpectrumFeed(HOST_SPECTRUMANALYZER analyzer, const void* samples, DWORD bytes, DWORD playTime,
                       DWORD frequency, DWORD bitsPerSample, DWORD channels);
DWORD HOST_SpectrumGetNextUpdateTime(HOST_SPECTRUMANALYZER analyzer);
// The offset is signed, so it can shift the question in either direction.
BOOL HOST_SpectrumIsDueEx(HOST_SPECTRUMANALYZER analyzer, int32_t offset);
void HOST_SpectrumWaitForUpdateEx(HOST_SPECTRUMANALYZER analyzer, int32_t offset);

// Mixer volume controls.
BOOL HOST_GetMixerVolumeControl(DWORD componentType, PLUGIN_HANDLE player, HOST_MIXERCONTROL* control);
LONG HOST_ReleaseMixerVolumeControl(HOST_MIXERCONTROL control);
BOOL HOST_MixerSetVolume(HOST_MIXERCONTROL control, int32_t level);
BOOL HOST_MixerGetVolume(HOST_MIXERCONTROL control, int32_t* level);
BOOL HOST_MixerRestoreVolume(HOST_MIXERCONTROL control);

// Sound.
BOOL HOST_SetPrimarySoundFormat(IDirectSound* directSound, DWORD frequency, DWORD bitsPerSample, DWORD channels);
// DirectSound expresses volume as attenuation in hundredths of a decibel, from 0 for full volume
// down to -10000 for silence. Half the amplitude is about -602, so a linear volume cannot be
// passed to it unchanged.
LONG HOST_VolumeToAttenuation(LONG volume);
BOOL HOST_CreateSoundBuffer(DWORD bytes, DWORD frequency, DWORD bitsPerSample, DWORD channels, DWORD flags,
                            PLUGIN_HANDLE player, HOST_SOUNDBUFFER* buffer);
// The host's buffers share one DirectSound object, which is released with the last of them. A
// buffer that is not destroyed keeps that object alive.
void HOST_DestroySoundBuffer(HOST_SOUNDBUFFER buffer);
BOOL HOST_SoundBufferReset(HOST_SOUNDBUFFER buffer, float startMilliseconds);
// This and the next three answer in bytes. With 44100 Hz, 16 bits and 2 channels a second takes
// 176400 bytes, so 35280 bytes are 200 ms.
BOOL HOST_SoundBufferGetFreeSpace(HOST_SOUNDBUFFER buffer, DWORD* bytes);
BOOL HOST_SoundBufferGetLatency(HOST_SOUNDBUFFER buffer, DWORD* bytes);
BOOL HOST_SoundBufferGetQueued(HOST_SOUNDBUFFER buffer, DWORD* bytes);
BOOL HOST_SoundBufferGetTotalWritten(HOST_SOUNDBUFFER buffer, DWORD* bytes);
BOOL HOST_SoundBufferWait(HOST_SOUNDBUFFER buffer, DWORD bytes, HANDLE abortEvent);
BOOL HOST_SoundBufferWrite(HOST_SOUNDBUFFER buffer, const void* samples, DWORD bytes, BOOL commit);
BOOL HOST_SoundBufferWriteSilence(HOST_SOUNDBUFFER buffer, DWORD bytes, BOOL commit);
BOOL HOST_SoundBufferGetPlayTime(HOST_SOUNDBUFFER buffer, DWORD* milliseconds);
// The range comes in two pieces because it can run past the end of a circular buffer. In a buffer
// of 1000 bytes, 300 bytes from offset 900 give a first piece of 100 bytes and a second of 200
// that begins at the buffer's start.
BOOL HOST_SoundBufferLock(HOST_SOUNDBUFFER buffer, DWORD offset, DWORD bytes, void** first, DWORD* firstBytes,
                          void** second, DWORD* secondBytes);
// Takes back both pieces as HOST_SoundBufferLock handed them out, so keep the original pointers
// and do not pass ones that were moved on while writing.
BOOL HOST_SoundBufferUnlock(HOST_SOUNDBUFFER buffer, void* first, DWORD firstBytes, void* second, DWORD secondBytes);
BOOL HOST_SoundBufferCommit(HOST_SOUNDBUFFER buffer, DWORD bytes);
BOOL HOST_SoundBufferGetWriteOffset(HOST_SOUNDBUFFER buffer, DWORD* offset);
BOOL HOST_SoundBufferGetCommittedOffset(HOST_SOUNDBUFFER buffer, DWORD* offset);
BOOL HOST_SoundBufferPlay(HOST_SOUNDBUFFER buffer);
BOOL HOST_SoundBufferStop(HOST_SOUNDBUFFER buffer, BOOL drain, HANDLE abortEvent);
// In DirectSound the write cursor runs ahead of the play cursor, and the bytes between them are
// already committed to playing. New data belongs at or after the write cursor.
BOOL HOST_SoundBufferGetPosition(HOST_SOUNDBUFFER buffer, DWORD* playCursor, DWORD* writeCursor);
BOOL HOST_SoundBufferGetPlayPosition(HOST_SOUNDBUFFER buffer, DWORD* playCursor);
BOOL HOST_SoundBufferSetPosition(HOST_SOUNDBUFFER buffer, DWORD offset);
BOOL HOST_SoundBufferSetVolume(HOST_SOUNDBUFFER buffer, int32_t volume);
BOOL HOST_SoundBufferGetVolume(HOST_SOUNDBUFFER buffer, int32_t* volume);
BOOL HOST_SoundBufferSetPan(HOST_SOUNDBUFFER buffer, int32_t pan);
BOOL HOST_SoundBufferGetPan(HOST_SOUNDBUFFER buffer, int32_t* pan);

// Every slot whose service is not offered yet: fails with
// HOST_MISC_INVALID_PARAM and answers 0.
uintptr_t HOST_Unavailable();

}  // namespace hostapi
