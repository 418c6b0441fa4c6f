// ViewpaneMain: the plug-in's main object. It declares the versions and
// makes the plug-in's one object, the viewer-window provider.
#pragma once

#include "plugins/pluginsdk/OstrellMain.h"

namespace viewpane {

class ViewpaneMain : public pluginsdk::OstrellMain {
 public:
  ViewpaneMain();

  bool CreateObjects() override;
};

}  // namespace viewpane
