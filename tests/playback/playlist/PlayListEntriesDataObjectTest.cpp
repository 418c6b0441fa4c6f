// The dragged entries' data object: the block as a receiver reads it, the
// tokens that stand for entries, the format and medium checks of its
// getters, its format enumerator, and the registered format ids.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "playback/playlist/PlayList.h"
#include "playback/playlist/PlayListEntriesDataObject.h"
#include "playback/playlist/PlayListEntryTokens.h"
#include "playback/playlist/PlayListFileEntry.h"
#include "playback/playlist/PlayListFolderEntry.h"
#include "pluginhost/fileinfo/FileInfoDataBase.h"
#include "pluginhost/fileinfo/FolderInfoDataBase.h"

namespace {

// Reads four bytes as a little-endian DWORD, so 2C 00 00 00 gives 44. Only the top byte is cast
// first: the lower ones fit an int after their shift, while 0x80 or more shifted by 24 would run
// into the sign bit. There is no range check, so at + 3 must lie inside the block.
DWORD DwordAt(const std::vector<BYTE>& block, size_t at) {
  return block[at] | block[at + 1] << 8 | block[at + 2] << 16 | static_cast<DWORD>(block[at + 3]) << 24;
}

// No target device and lindex -1, which stands for the whole content; the rows below vary only the
// remaining three fields.
FORMATETC Format(CLIPFORMAT format, DWORD aspect, DWORD tymed) { return {format, nullptr, aspect, -1, tymed}; }

TEST(PlayListEntriesDataObject, OneFileIsFortyEightBytesAndItsTokenNamesTheLiveEntry) {
  // Declared before the list, so that the databases are destroyed after the list and its entries.
  CFileInfoDataBase files;
  CFolderInfoDataBase folders;
  CPlayList list;
  auto* file = new CPlayListFileEntry(files.Get("file://D:/a.mp3"), 80);
  list.Insert(file, -1);
  list.Insert(new CPlayListFolderEntry(folders.Get("file:///m")), -1);
  const CPlayListEntry* entries[] = {file};
  auto* object = new CPlayListEntriesDataObject(7, entries, 1);
  const std::vector<BYTE>& block = object->GetBlock();
  // Three header DWORDs (12), the record size (4) and a record of 32: kind, token and URL length
  // at 4 bytes apiece, 16 for the URL with its terminating zero, 4 for the volume. The first DWORD
  // does not count itself, hence 44.
  ASSERT_EQ(block.size(), 48u);
  EXPECT_EQ(DwordAt(block, 0), 44u);
  EXPECT_EQ(DwordAt(block, 4), 7u) << "source";
  EXPECT_EQ(DwordAt(block, 8), 1u) << "count";
  EXPECT_EQ(DwordAt(block, 12), 32u) << "record size";
  EXPECT_EQ(DwordAt(block, 16), 0u) << "a file";
  EXPECT_EQ(DwordAt(block, 24), 16u) << "URL length";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[28]), 16), std::string("file://D:/a.mp3\0", 16));
  EXPECT_EQ(DwordAt(block, 44), 80u) << "volume";

  // Copied out of the block, because the token is still resolved after the entry is gone and the
  // block itself ends with the object.
  const DWORD token = DwordAt(block, 20);
  EXPECT_EQ(ResolvePlayListEntryToken(token, list), file);
  EXPECT_EQ(ResolvePlayListEntryToken(token + 1000, list), nullptr) << "no such token";
  CPlayList other;
  EXPECT_EQ(ResolvePlayListEntryToken(token, other), nullptr) << "not in this playlist";
  // Deletes the file entry, so `file` dangles from here on, and the folder moves up to index 0.
  list.Remove(0, true);
  EXPECT_EQ(ResolvePlayListEntryToken(token, list), nullptr) << "deleted during the drag";
  // The creator holds the only reference; `block` must not be read after this.
  EXPECT_EQ(object->Release(), 0u);

  const CPlayListEntry* folder[] = {list.GetEntry(0)};
  auto* folderObject = new CPlayListEntriesDataObject(0xFFFFFFFF, folder, 1);
  EXPECT_EQ(folderObject->GetBlock().size(), 12u + 4 + 12 + 10) << "a folder has no volume";
  EXPECT_EQ(DwordAt(folderObject->GetBlock(), 16), 1u);
  folderObject->Release();
}

TEST(PlayListEntriesDataObject, GettersCheckFormatAspectAndMedium) {
  CFileInfoDataBase files;
  // This URL also takes 16 bytes with its terminating zero, so the block is again 48 bytes long,
  // the size used for the media below.
  CPlayListFileEntry file(files.Get("file:///a/x.mp3"), 100);
  const CPlayListEntry* entries[] = {&file};
  auto* object = new CPlayListEntriesDataObject(1, entries, 1);
  const CLIPFORMAT ours = CPlayListEntriesDataObject::GetClipboardFormat();
  // The three getters differ in strictness. Format 0 passes the query but yields no data, and a
  // tymed with several bits satisfies QueryGetData and GetData as long as global memory is among
  // them, while GetDataHere wants exactly TYMED_HGLOBAL.
  const struct {
    const char* behaviour;
    FORMATETC format;
    HRESULT query, get, here;
  } rows[] = {
      {"ours in global memory", Format(ours, DVASPECT_CONTENT, TYMED_HGLOBAL), S_OK, S_OK, S_OK},
      {"any format", Format(0, DVASPECT_CONTENT, TYMED_HGLOBAL), S_OK, DV_E_FORMATETC, DV_E_FORMATETC},
      {"another format", Format(static_cast<CLIPFORMAT>(ours + 1), DVASPECT_CONTENT, TYMED_HGLOBAL), DV_E_FORMATETC,
       DV_E_FORMATETC, DV_E_FORMATETC},
      {"another aspect", Format(ours, 2, TYMED_HGLOBAL), DV_E_DVASPECT, DV_E_DVASPECT, DV_E_DVASPECT},
      {"a file only", Format(ours, DVASPECT_CONTENT, TYMED_FILE), DV_E_TYMED, DV_E_TYMED, DV_E_TYMED},
      {"global memory or a file", Format(ours, DVASPECT_CONTENT, TYMED_HGLOBAL | TYMED_FILE), S_OK, S_OK, DV_E_TYMED},
  };
  for (const auto& row : rows) {
    // Works on a copy, because a successful GetData narrows format.tymed to the medium it
    // delivered.
    FORMATETC format = row.format;
    EXPECT_EQ(object->QueryGetData(&format), row.query) << row.behaviour;
    STGMEDIUM medium{};
    EXPECT_EQ(object->GetData(&format, &medium), row.get) << row.behaviour;
    if (row.get == S_OK) {
      EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
      EXPECT_EQ(format.tymed, TYMED_HGLOBAL);
      EXPECT_EQ(GlobalSize(medium.hGlobal), 48u) << row.behaviour;
      EXPECT_EQ(std::memcmp(GlobalLock(medium.hGlobal), object->GetBlock().data(), 48), 0);
      GlobalUnlock(medium.hGlobal);
      // The medium belongs to the caller, which has to free it.
      GlobalFree(medium.hGlobal);
    }
    // Restores the narrowed tymed. Otherwise the last row would reach GetDataHere with
    // TYMED_HGLOBAL alone and no longer test the combined value.
    format = row.format;
    // GetDataHere fills memory the caller supplies; 48 bytes is an exact fit.
    STGMEDIUM here{TYMED_HGLOBAL, {GlobalAlloc(GMEM_MOVEABLE, 48)}, nullptr};
    EXPECT_EQ(object->GetDataHere(&format, &here), row.here) << row.behaviour;
    GlobalFree(here.hGlobal);
  }
  FORMATETC format = Format(ours, DVASPECT_CONTENT, TYMED_HGLOBAL);
  STGMEDIUM small{TYMED_HGLOBAL, {GlobalAlloc(GMEM_MOVEABLE, 47)}, nullptr};
  EXPECT_EQ(object->GetDataHere(&format, &small), STG_E_MEDIUMFULL) << "one byte short";
  GlobalFree(small.hGlobal);
  EXPECT_EQ(object->QueryGetData(nullptr), E_INVALIDARG);
  EXPECT_EQ(object->GetData(&format, nullptr), E_INVALIDARG);
  EXPECT_EQ(object->SetData(&format, nullptr, FALSE), E_NOTIMPL);
  EXPECT_EQ(object->DAdvise(&format, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
  FORMATETC canonical{};
  EXPECT_EQ(object->GetCanonicalFormatEtc(&format, &canonical), DATA_S_SAMEFORMATETC);
  EXPECT_EQ(canonical.cfFormat, ours);

  IEnumFORMATETC* formats = nullptr;
  EXPECT_EQ(object->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
  ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  FORMATETC got{};
  ULONG fetched = 0;
  EXPECT_EQ(formats->Next(1, &got, &fetched), S_OK);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(got.cfFormat, ours);
  EXPECT_EQ(got.lindex, -1);
  EXPECT_EQ(got.tymed, TYMED_HGLOBAL);
  EXPECT_EQ(formats->Next(1, &got, &fetched), S_FALSE);
  EXPECT_EQ(formats->Reset(), S_OK);
  // The list holds one format. A skip beyond it fails without moving the position, which is why
  // the Skip(1) that follows still succeeds.
  EXPECT_EQ(formats->Skip(2), S_FALSE);
  EXPECT_EQ(formats->Skip(1), S_OK);
  // The position is now 1, and 1 + 0xFFFFFFFF wraps to 0 in 32 bits, so a bounds check on the
  // plain sum would let this through.
  EXPECT_EQ(formats->Skip(0xFFFFFFFF), S_FALSE);
  IEnumFORMATETC* copy = nullptr;
  ASSERT_EQ(formats->Clone(&copy), S_OK);
  // The source stands at its end when it is cloned. A null fetched count is accepted when one
  // element is asked for.
  EXPECT_EQ(copy->Next(1, &got, nullptr), S_OK) << "a clone starts at the beginning";
  copy->Release();
  formats->Release();

  void* same = nullptr;
  EXPECT_EQ(object->QueryInterface(IID_IDataObject, &same), S_OK);
  EXPECT_EQ(same, static_cast<IDataObject*>(object));
  EXPECT_EQ(object->QueryInterface(IID_IEnumFORMATETC, &same), E_NOINTERFACE);
  // Gives back the reference QueryInterface added; the next call drops the creator's own and ends
  // the object.
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(object->Release(), 0u);
}

TEST(ClipboardFormats, OneIdPerNameWithoutCase) {
  // Names are compared without case, so both spellings must give one id. Registered ids start at
  // 0xC000, which keeps 0 free to report failure, as for the empty and the null name.
  const UINT first = RegisterClipboardFormatA("Velbrook Tunewell PlayList entries");
  EXPECT_GE(first, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatA("velbrook tunewell playlist ENTRIES"), first);
  const UINT other = RegisterClipboardFormatA("Another format");
  EXPECT_NE(other, first);
  EXPECT_GE(other, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
  EXPECT_EQ(RegisterClipboardFormatA(nullptr), 0u);
}

}  // namespace
