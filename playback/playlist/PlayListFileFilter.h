// CPlayListFileFilter: the built-in file filter "PlayList File Filter",
// which offers one description, "PlayList Files (*.p4u, *.pp4u, *.vp4u,
// *.m3u, *.pls, *.wpl)", and accepts the names with those extensions
// (compared without case). The file filter system makes it its first
// filter.
//
// Threading: the user-interface thread, as the file filter system.
#pragma once

#include "foundation/runtime/Str.h"
#include "pluginhost/filters/FileFilter.h"
#include "pluginhost/objects/BuiltInObject.h"

class CPlayListFileFilter : public TBuiltInObject<CFileFilter> {
  TWL_DECLARE_CLASS(CPlayListFileFilter)
 public:
  CPlayListFileFilter();

  bool EnumFilterDescs(CFileFilterDescEnum& collector) override;
  bool FilterFiles(int32_t descriptionCount, const FILEFILTER_DESCRIPTION* values, int32_t nameCount,
                   const char* const* names, DWORD* results) override;
  void BeginSkinChange() override {}
  void EndSkinChange() override {}
  bool RestoreSurfaces() override { return true; }
};
