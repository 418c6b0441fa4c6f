// Netvarra's FTP browsing provider as the host sees it (object kind 5): an
// "FTP" folder on the file browser's desktop, the saved servers inside it
// ("virtual://ftpservers") with an "Add Server" command item, the contents
// of any ftp:// folder, and the saved servers' context menu. Its start and
// stop are the module's counted ones, shared with the stream provider.
#pragma once

#include "pluginhost/abi/PlugInAbi.h"

namespace netvarra {

const FileObjectEnumeratorProviderInterface& GetBrowsingProviderInterface();

}  // namespace netvarra
