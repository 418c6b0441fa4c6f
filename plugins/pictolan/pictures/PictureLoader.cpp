#include "plugins/pictolan/pictures/PictureLoader.h"

#include <cstring>

#include "foundation/bitmaps/DIBitmap.h"
#include "foundation/streams/Stream.h"
#include "plugins/pluginsdk/APIStream.h"
#include "plugins/pluginsdk/HostErrors.h"

namespace pictolan {
namespace {

// The type that loaded the picture; null when none did, with `keepReason`
// telling whether the thread error the last type tried left says more
// than "unsupported file format": a refusal for the picture's size (which
// ends the tries), or the last type's reader found its data broken.
const ImageFileType* TryEachType(const ImageFileTypeList& types, CStream& stream, const char* extension,
                                 CDIBitmap& picture, HANDLE stopEvent, const RefusalObserver& onRefused,
                                 bool& keepReason) {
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
    keepReason = type->RefusedWithReason();
    if (type->RefusedForSize()) return nullptr;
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
    bool keepReason = false;
    const ImageFileType* loaded =
        TryEachType(types, stream, extension.c_str(), picture, stopEvent, onRefused, keepReason);
    // A type that merely found the data not its own says nothing of the
    // file; a picture too large, or one the last type knew as its own and
    // found broken (a PNG with a wrong checksum), says why.
    if (!loaded && !keepReason) host.HOST_SetMiscError(HOST_MISC_UNSUPPORTED_FILE_FORMAT);
    return loaded;
  });
}

}  // namespace pictolan
