// The media file extensions the graph can render, recorded in the registry
// where players look them up (HKEY_LOCAL_MACHINE
// "Software\Microsoft\Multimedia\DirectXMedia\Extensions\.ext", values
// "Extension.MIME" and "MediaType.Description"), as an installation of the
// library would. Only formats whose GStreamer elements are all installed
// are listed; the keys of formats that are not are removed, so a decoder
// taken away disappears from the list.
#pragma once

namespace twl::dshow {

struct MediaLibrary;

// Writes the keys from what the media library's GStreamer has (started),
// and beside them what it found and a stamp of the plug-ins it found it
// among.
void WriteExtensionKeys(const MediaLibrary& library);

// True when the keys stand as the last writing left them and GStreamer's
// plug-ins are as they were then, so writing them again would change
// nothing; known without loading GStreamer.
bool ExtensionKeysCurrent();

}  // namespace twl::dshow
