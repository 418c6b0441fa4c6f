/*
 * Decides part by part whether offered type information replaces what a record holds.
 * UpdateFileInfo finds or makes the record and hands it to UpdateRecordInfo, which clamps,
 * compares and stores. Both take the database's re-entrant lock, so the nested call is fine, and
 * listeners are told while it is held.
 */
#include "pluginhost/fileinfo/FileInfoDataBase.h"

#include <algorithm>
#include <new>

#include "foundation/errors/ThreadErrorState.h"

TWL_IMPLEMENT_CREATABLE_CLASS(CFileInfoDataBase, CFileObjectInfoDataBase)

namespace {

// Clamped before the cast, which would turn 256 into 0 and -1 into 255.
BYTE ClampPriority(int priority) { return static_cast<BYTE>(std::clamp(priority, 0, 255)); }

// An equal priority wins, so the later of two equals stays: 5 replaces 5, 4 does not, and 0 does
// not even replace 0.
bool Applies(BYTE offered, BYTE stored) { return offered != 0 && offered >= stored; }

}  // namespace

FileObjectInfoRecord* CFileInfoDataBase::CreateInfo(std::string_view key) {
  // RecordRoom also notes the place that Get then enters in its table; a record allocated
  // elsewhere would have none.
  void* room = RecordRoom(sizeof(FileInfoRecord), alignof(FileInfoRecord));
  return room ? new (room) FileInfoRecord(key) : nullptr;
}

bool CFileInfoDataBase::UpdateFileInfo(const char* url, const char* typeText, int textPriority, int typeIcon,
                                       int iconPriority, int thirdValue, int thirdPriority) {
  if (!url) {
    SetThreadError(THREAD_ERROR_MISC, MISC_ERROR_INVALID_PARAM, GetMiscErrorText(MISC_ERROR_INVALID_PARAM));
    return false;
  }
  CriticalSectionLock lock(GetLock());
  UpdateRecordInfo(*Get(url), typeText, textPriority, typeIcon, iconPriority, thirdValue, thirdPriority);
  return true;
}

void CFileInfoDataBase::UpdateRecordInfo(FileInfoRecord& record, const char* typeText, int textPriority,
                                         int typeIcon, int iconPriority, int thirdValue, int thirdPriority) {
  const BYTE textLevel = ClampPriority(textPriority);
  const BYTE iconLevel = ClampPriority(iconPriority);
  const BYTE thirdLevel = ClampPriority(thirdPriority);
  typeIcon = std::max(typeIcon, 0);

  CriticalSectionLock lock(GetLock());
  const bool text = Applies(textLevel, record.typeTextPriority);
  const bool icon = Applies(iconLevel, record.typeIconPriority);
  const bool third = Applies(thirdLevel, record.thirdValuePriority);
  if (text && icon && third) {
    // Only for three applying parts: SetTypeInfo overwrites every part and clears those of
    // priority 0.
    record.SetTypeInfo(typeText, textLevel, typeIcon, iconLevel, thirdValue, thirdLevel);
    return;
  }
  if (text) {
    // The priority rises even when the text is equal: "MP3" at 3 offered again at 7 tells nobody,
    // but a later offer at 5 is refused.
    record.typeTextPriority = textLevel;
    if (SetFileObjectString(record.typeText, typeText))
      NotifyFileObjectListeners(&record, FILEOBJECT_CHANGED_TYPETEXT);
  }
  if (icon) {
    record.typeIconPriority = iconLevel;
    if (record.typeIcon != typeIcon) {
      record.typeIcon = typeIcon;
      NotifyFileObjectListeners(&record, FILEOBJECT_CHANGED_TYPEICON);
    }
  }
  if (third) {
    record.thirdValuePriority = thirdLevel;
    if (record.thirdValue != thirdValue) {
      record.thirdValue = thirdValue;
      NotifyFileObjectListeners(&record, FILEOBJECT_CHANGED_THIRDVALUE);
    }
  }
}
