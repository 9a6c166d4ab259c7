/*
 * Pins the rules that tie device names to models and interfaces, in both directions: from a device
 * code to a name prefix, and from a name back to its interface. The later tests use such names as
 * lists of installed keys, to find the models present, to pick the entry shown first and to derive
 * template and drawer names. Some KM66D names carry no interface letters, so the tests name them
 * one by one.
 */
#include "device_names.h"

#include <gtest/gtest.h>

namespace rz::setup {
namespace {

TEST(DeviceNames, PrefixPerModelAndInterface) {
  struct Case {
    Model model;
    Interface iface;
    const char* prefix;  // nullptr: no device entries of that pair
  };
  const Case cases[] = {
      {Model::RZ240, Interface::Usb, "RZ240USB"},      {Model::RZ240, Interface::Serial, "RZ240SER"},
      {Model::RZ240, Interface::Parallel, nullptr},    {Model::RZ240, Interface::Lan, "RZ240LAN"},
      {Model::KM66D, Interface::Usb, "KM66DUSB"},      {Model::KM66D, Interface::Serial, "VI66RUZU"},
      {Model::KM66D, Interface::Parallel, "ZI66VIZA"}, {Model::KM66D, Interface::Lan, "VO66RUZA"},
      {Model::KM738, Interface::Lan, "KM738LAN"},      {Model::KM735, Interface::Usb, nullptr},
      {Model::QVLMT881, Interface::Lan, "QVLMT881LAN"},
  };
  for (const Case& c : cases) {
    const auto prefix = DevicePrefix(MakeDeviceCode(c.model, c.iface));
    // A known model without entries for an interface gives no prefix at all, which callers must
    // tell apart from a text.
    if (c.prefix) {
      EXPECT_EQ(prefix, c.prefix);
    } else {
      EXPECT_FALSE(prefix) << *prefix;
    }
  }
  // Unlike the pairs above that have no entries, this code still falls back to a prefix.
  EXPECT_EQ(DevicePrefix(0xF7), "KM730USB");
}

TEST(DeviceNames, LanNamePrefixAndDisplayName) {
  EXPECT_EQ(LanNamePrefix(0x63), "RZ240LANPRT_");
  EXPECT_EQ(LanNamePrefix(0x33), "VO66RUZAPRT_");
  EXPECT_EQ(LanNamePrefix(0x83), "KM738LANPRT_");
  // 0x60 is the RZ240's USB code, not a LAN code, and gets the KM730 prefix as the fallback.
  EXPECT_EQ(LanNamePrefix(0x60), "KM730LANPRT_");
  EXPECT_EQ(LanDisplayName(0x63), "RZ240");
  EXPECT_EQ(LanDisplayName(0x33), "KM-66D");
}

// "KMSERLANPRT" holds both SER and LAN and must count as serial, which fixes the order in which
// the parts are tested.
TEST(DeviceNames, InterfaceOfNameIsOneTableForEveryName) {
  struct Case {
    const char* name;
    std::optional<Interface> iface;
  };
  const Case cases[] = {
      {"RZ240USBPRT", Interface::Usb},         {"KM730SERPRT", Interface::Serial},
      {"KM730PARPRT", Interface::Parallel},    {"RZ240LANPRT_1.2.3.4", Interface::Lan},
      {"VI66RUZUPRT", Interface::Serial},      {"ZI66VIZAPRT", Interface::Parallel},
      {"VO66RUZAPRT_10.0.0.1", Interface::Lan}, {"KM66DUSBPRT", Interface::Usb},
      {"KMSERLANPRT", Interface::Serial},      {"UNKNOWN", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(InterfaceOfName(c.name), c.iface) << c.name;
}

// The result follows a fixed model order, not the order of the keys. KM735 and QVLMT881 names are
// passed over, while a "_DEF" name is enough to place the LAN interface.
TEST(DeviceNames, ScanCountsKnownModelsAndPlacesThemInOrder) {
  const auto found = ScanInstalledModels({"KM66DUSBPRT", "VO66RUZAPRT_DEF", "KM735LANPRT_DEF", "QVLMT881LANPRT_DEF",
                                          "RZ240USBPRT", "KM730PARPRT", "OTHER"});
  EXPECT_EQ(PlacedModels(found), (std::vector<Model>{Model::KM730, Model::RZ240, Model::KM66D}));
  EXPECT_EQ(PlacedInterfaces(found), (std::vector<Interface>{Interface::Usb, Interface::Parallel, Interface::Lan}));
  EXPECT_TRUE(ScanInstalledModels({"KM735LANPRT_1.1.1.1"}).Empty());
}

TEST(DeviceNames, ListSelectsLastWithoutSecondPrinterElseFirst) {
  const std::vector<std::string> keys = {"KM730USBPRT", "KM730USB2PRT", "KM730SERPRT", "", "KM730USB3PRT"};
  auto list = ListDeviceNames(keys, "KM730USB");
  EXPECT_EQ(list.names, (std::vector<std::string>{"KM730USBPRT", "KM730USB2PRT", "KM730USB3PRT"}));
  // Index 2 is KM730USB3PRT, the last match. A list holding only a second printer selects 0, and
  // an empty list selects -1.
  EXPECT_EQ(list.selected, 2);
  list = ListDeviceNames({"RZ240USB2PRT"}, "RZ240USB");
  EXPECT_EQ(list.selected, 0);
  // An empty prefix lists nothing, although it would match the start of every key.
  EXPECT_TRUE(ListDeviceNames(keys, "").names.empty());
  EXPECT_EQ(ListDeviceNames(keys, "RZ240USB").selected, -1);
}

TEST(DeviceNames, TemplateAndDrawerNames) {
  EXPECT_EQ(LanTemplateName("RZ240LANPRT_192.168.0.20"), "RZ240LANPRT_DEF");
  EXPECT_EQ(LanTemplateName("VO66RUZAPRT_1.2.3.4"), "VO66RUZAPRT_DEF");
  // A template has no template of its own, so the name that already ends in "_DEF" gives none.
  EXPECT_FALSE(LanTemplateName("RZ240LANPRT_DEF"));
  EXPECT_FALSE(LanTemplateName("RZ240USBPRT"));
  EXPECT_EQ(DrawerName("RZ240USBPRT", 1), "RZ240USBDR1");
  // The first 2 belongs to the printer's name and stays; the last one is the drawer number after
  // "DR".
  EXPECT_EQ(DrawerName("KM730USB2PRT", 2), "KM730USB2DR2");
}

}  // namespace
}  // namespace rz::setup
