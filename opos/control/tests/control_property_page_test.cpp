// The control's property page as a host uses it: the class id from ISpecifyPropertyPages,
// the page created by that id, its objects, its page information, and the page activated in
// a (hidden) frame window, shown, moved and taken down again.
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include "com/class_factory.h"
#include "control_fixture.h"
#include "opos/control/control_ids.h"
#include "opos/control/pos_printer_prop_page.h"

namespace rz::opos::testing {
namespace {

// References held on an object by others than the caller.
ULONG References(IUnknown* object) {
  // The pair leaves the count as it was, and Release returns what remains after its decrement. The
  // tests compare two such readings, so the absolute number does not matter.
  object->AddRef();
  return object->Release();
}

class PropertyPageTest : public ControlTest {
 protected:
  // Registers the page's class object in this process, which lets CoCreateInstance find
  // kPropertyPageClassId without a registry entry.
  void SetUp() override {
    ControlTest::SetUp();
    com::ComPtr<IClassFactory> factory;
    ASSERT_EQ(com::ClassFactory<CPOSPrinterPropPage>::GetClassObject(IID_IClassFactory, factory.OutVoid()), S_OK);
    ASSERT_EQ(CoRegisterClassObject(kPropertyPageClassId, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                    &cookie_),
              S_OK);
    // Without WS_VISIBLE the frame stays hidden, and IsWindowVisible would then be false for its
    // children too. This is why the tests read the WS_VISIBLE style bit of the page window
    // instead.
    frame_ = CreateWindowExW(0, L"STATIC", L"frame", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
  }
  // Runs even when an ASSERT ended SetUp early, hence the checks for a null frame and a zero
  // cookie. The page is released first, while its parent window and class object still exist.
  void TearDown() override {
    page.Reset();
    if (frame_ != nullptr) DestroyWindow(frame_);
    if (cookie_ != 0) CoRevokeClassObject(cookie_);
    ControlTest::TearDown();
  }

  // What a host does: asks the control for its pages and creates the first.
  void CreateThePage() {
    // A failed ASSERT returns from this helper but not from the test that called it, so the tests
    // check `page` again afterwards.
    com::ComPtr<ISpecifyPropertyPages> specify;
    ASSERT_EQ(control->QueryInterface(IID_ISpecifyPropertyPages, specify.OutVoid()), S_OK);
    CAUUID pages{};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 1u);
    // The id is copied out because the array belongs to the caller and is freed on the next line.
    const CLSID pageId = pages.pElems[0];
    CoTaskMemFree(pages.pElems);
    EXPECT_TRUE(IsEqualCLSID(pageId, kPropertyPageClassId));
    ASSERT_EQ(CoCreateInstance(pageId, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage2, page.OutVoid()), S_OK);
  }

  // GW_CHILD gives the topmost child, or null when the frame has none, so this also tells whether
  // the page has a window at all.
  HWND PageWindow() const { return GetWindow(frame_, GW_CHILD); }

  com::ComPtr<IPropertyPage2> page;
  HWND frame_ = nullptr;

 private:
  DWORD cookie_ = 0;
};

TEST_F(PropertyPageTest, TheHostCreatesThePageTheControlNames) {
  CreateThePage();
  ASSERT_TRUE(page);
  com::ComPtr<IPropertyPage> plain;
  EXPECT_EQ(page->QueryInterface(IID_IPropertyPage, plain.OutVoid()), S_OK);
  EXPECT_EQ(page->EditProperty(22), E_NOTIMPL);  // no property of its own to show
}

TEST_F(PropertyPageTest, KeepsItsObjectsUntilTheHostTakesThemBack) {
  CreateThePage();
  ASSERT_TRUE(page);
  const ULONG before = References(control.Get());
  IUnknown* objects[] = {control.Get()};
  EXPECT_EQ(page->SetObjects(1, objects), S_OK);
  EXPECT_EQ(References(control.Get()), before + 1);
  // A count of 1 without an array is refused, and the refusal must not drop the object set before:
  // the count stays at before + 1.
  EXPECT_EQ(page->SetObjects(1, nullptr), E_POINTER);
  EXPECT_EQ(References(control.Get()), before + 1);
  // Zero objects is how a host takes them back, so the null array is valid here.
  EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
  EXPECT_EQ(References(control.Get()), before);
}

TEST_F(PropertyPageTest, TellsItsTitleAndSize) {
  CreateThePage();
  ASSERT_TRUE(page);
  PROPPAGEINFO info{};
  ASSERT_EQ(page->GetPageInfo(&info), S_OK);
  EXPECT_EQ(info.cb, sizeof(PROPPAGEINFO));
  ASSERT_NE(info.pszTitle, nullptr);
  EXPECT_STREQ(info.pszTitle, L"General");
  EXPECT_GT(info.size.cx, 100);
  EXPECT_GT(info.size.cy, 30);
  // The title is allocated by the page and becomes the caller's to free.
  CoTaskMemFree(info.pszTitle);
  EXPECT_EQ(page->GetPageInfo(nullptr), E_POINTER);
}

TEST_F(PropertyPageTest, ActivatesShowsMovesAndDeactivatesInTheFrame) {
  CreateThePage();
  ASSERT_TRUE(page);
  IUnknown* objects[] = {control.Get()};
  ASSERT_EQ(page->SetObjects(1, objects), S_OK);
  EXPECT_EQ(page->Show(SW_SHOW), E_UNEXPECTED) << "nothing to show before Activate";

  RECT place{10, 20, 310, 140};
  ASSERT_EQ(page->Activate(frame_, &place, FALSE), S_OK);
  HWND window = PageWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE, 0) << "hidden until shown";
  EXPECT_EQ(page->Activate(frame_, &place, FALSE), E_UNEXPECTED) << "already active";
  EXPECT_EQ(page->Show(SW_SHOW), S_OK);
  EXPECT_NE(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE, 0);

  RECT moved{0, 0, 200, 90};
  EXPECT_EQ(page->Move(&moved), S_OK);
  // A client rectangle starts at 0,0, so right and bottom are its width and height. They equal the
  // 200 by 90 of `moved` only if the page window has no border or caption.
  RECT bounds{};
  GetClientRect(window, &bounds);
  EXPECT_EQ(bounds.right, 200);
  EXPECT_EQ(bounds.bottom, 90);

  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(page->Apply(), S_OK);
  // The test does not fix how Tab is handled. It rules out E_UNEXPECTED, the answer Show gives
  // while the page is inactive.
  MSG message{window, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_NE(page->TranslateAccelerator(&message), E_UNEXPECTED);

  EXPECT_EQ(page->Deactivate(), S_OK);
  EXPECT_EQ(PageWindow(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(page->Show(SW_SHOW), E_UNEXPECTED);
  EXPECT_EQ(page->Activate(frame_, &place, FALSE), S_OK) << "a host may activate the page again";
  // The objects are taken back while the page is still active, which must not hinder the
  // Deactivate that follows.
  EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
  EXPECT_EQ(page->Deactivate(), S_OK);
}

}  // namespace
}  // namespace rz::opos::testing
