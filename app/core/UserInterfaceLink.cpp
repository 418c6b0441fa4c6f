#include "app/core/UserInterfaceLink.h"

namespace {

CUserInterfaceLink* theUserInterfaceLink = nullptr;

}  // namespace

void SetUserInterfaceLink(CUserInterfaceLink* link) { theUserInterfaceLink = link; }
CUserInterfaceLink* GetUserInterfaceLink() { return theUserInterfaceLink; }
