// The icon slots: icons, icons of files and system image-list icons become
// indices of the program's icon list, and every failure answers 0.
#include <gtest/gtest.h>

#include "foundation/icons/IconManager.h"
#include "pluginhost/hostapi/HostApi.h"
#include "pluginhost/hostapi/HostContext.h"
#include "pluginhost/hostapi/HostEnvironment.h"
#include "support/SolidIcons.h"
#include "support/TestPaths.h"

namespace {

class IconListEnvironment : public CHostEnvironment {
 public:
  // The list is initialised before the environment is installed, so a slot never finds it unready.
  // The destructor's body removes the environment before the member m_Icons is destroyed.
  IconListEnvironment() {
    m_Icons.Init();
    HostContext().Install<CHostEnvironment>(*this);
  }
  ~IconListEnvironment() override { HostContext().Remove<CHostEnvironment>(*this); }
  CIconManager* GetIconManager() override { return &m_Icons; }
  CIconManager& Icons() { return m_Icons; }

 private:
  CIconManager m_Icons;
};

TEST(IconSlots, IconsBecomeIndicesOfTheProgramsList) {
  const HostApiTable& host = *GetHostApiTable();
  HICON red = twltest::SolidIcon(RGB(255, 0, 0));
  HICON blue = twltest::SolidIcon(RGB(0, 0, 255));
  // Here 0 means failure, while the same answer below is the index of the first icon. Only blue
  // getting 1 shows that red really took place 0.
  EXPECT_EQ(host.HOST_AddIcon(red), 0) << "no list yet";

  IconListEnvironment environment;
  EXPECT_EQ(host.HOST_AddIcon(red), 0);
  EXPECT_EQ(host.HOST_AddIcon(blue), 1);
  EXPECT_EQ(host.HOST_AddIcon(red), 0) << "an icon is added once";
  // Drawing entry 1 checks that the index leads to the blue picture and is not just a count.
  EXPECT_EQ(twltest::DrawnColour(environment.Icons().GetImageList(), 1), RGB(0, 0, 255));

  const int32_t system = host.HOST_GetSystemIconIndex(3);
  EXPECT_EQ(system, environment.Icons().FindSystemIcon(3));
  EXPECT_EQ(host.HOST_GetSystemIconIndex(3), system);
  DestroyIcon(red);
  DestroyIcon(blue);
}

TEST(IconSlots, WhatCannotBeAddedAnswersZeroAndAddsNothing) {
  const HostApiTable& host = *GetHostApiTable();
  IconListEnvironment environment;
  HICON green = twltest::SolidIcon(RGB(0, 255, 0));
  // With green at index 0, an answer of 0 cannot tell a refusal from a valid index. The image
  // count before and after is what proves that nothing was added.
  ASSERT_EQ(host.HOST_AddIcon(green), 0);
  const int before = ImageList_GetImageCount(environment.Icons().GetImageList());
  EXPECT_EQ(host.HOST_AddIcon(nullptr), 0);
  EXPECT_EQ(host.HOST_GetSystemIconIndex(-1), 0);
  EXPECT_EQ(host.HOST_AddIconFromFile(nullptr, 0), 0);
  EXPECT_EQ(host.HOST_AddIconFromFile((twltest::SandboxDir() + "/missing.ico").c_str(), 0), 0);
  EXPECT_EQ(ImageList_GetImageCount(environment.Icons().GetImageList()), before);
  DestroyIcon(green);
}

}  // namespace
