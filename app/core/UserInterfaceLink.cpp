/*
 * Holds one process-wide pointer to the user interface object, null until one is set.
 */
#include "app/core/UserInterfaceLink.h"

namespace {

CUserInterfaceLink* installedLink = nullptr;

}  // namespace

void SetUserInterfaceLink(CUserInterfaceLink* link) { installedLink = link; }
CUserInterfaceLink* GetUserInterfaceLink() { return installedLink; }
