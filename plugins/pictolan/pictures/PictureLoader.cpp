#include "plugins/pictolan/pictures/PictureLoader.h"

#include <cstring>

#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/streams/Stream.h"
#include "plugins/pluginsdk/APIStream.h"
#include "plugins/pluginsdk/HostErrors.h"

namespace pictolan {
namespace {

// The type that loaded the picture; null when none did, with `sizeRefused`
// telling whether a type refused it for its size (which ends the tries).
const ImageFileType* TryEachType(const ImageFileTypeList& types, CStream& stream, const char* extension,
                                 CDIBitmap& picture, HANDLE stopEvent, const RefusalObserver& onRefused,
                                 bool& sizeRefused) {
  for (const auto& type : types) {
    stream.Seek(0, kSeekFromStart, stopEvent);
    if (IsKindOf<CAPIStream>(&stream)) static_cast<CAPIStream&>(stream).ResetTransferCount();
    picture.Free();
    if (type->Load(stream, extension, picture)) {
      if (picture.GetWidth() != 0 && picture.GetHeight() != 0) return type.get();
      // A type that ends without pixels read nothing: the viewer's layout
      // would divide by the width.
      picture.Free();
      type->RefuseEmptyPicture();
    }
    if (onRefused) onRefused(*type);
    sizeRefused = type->RefusedForSize();
    if (sizeRefused) return nullptr;
  }
  return nullptr;
}

}  // namespace

CStr PictureExtension(const char* path) {
  const char* dot = path ? std::strrchr(path, '.') : nullptr;
  return dot ? CStr(dot) : CStr();
}

const ImageFileType* LoadPictureWithTypes(const ImageFileTypeList& types, CStream& stream, const char* path,
                                          CDIBitmap& picture, HANDLE stopEvent, const HostApiTable& host,
                                          const RefusalObserver& onRefused) {
  return pluginsdk::CatchingErrors<const ImageFileType*>(&host, nullptr, [&]() -> const ImageFileType* {
    const CStr extension = PictureExtension(path);
    bool sizeRefused = false;
    const ImageFileType* loaded =
        TryEachType(types, stream, extension.c_str(), picture, stopEvent, onRefused, sizeRefused);
    // The last type's reason would only say why that type refused; a
    // picture too large says so.
    if (!loaded && !sizeRefused) host.HOST_SetMiscError(HOST_MISC_UNSUPPORTED_FILE_FORMAT);
    return loaded;
  });
}

}  // namespace pictolan
