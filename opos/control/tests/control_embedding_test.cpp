// What a forms host asks of the control: its type library and class info, the connection
// point, OLE misc status and a fixed extent, design-time drawing and persistence.
#include <windows.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "control_fixture.h"
#include "opos/control/control_ids.h"
#include "opos/control/pos_printer_ctrl_members.h"

namespace rz::opos::testing {
namespace {

using EmbeddingTest = ControlTest;

// Records a failed query as a test failure without ending the test, and then returns an empty
// pointer. The iid must be that of I, since OutVoid carries no type to check it against.
template <class I>
com::ComPtr<I> As(IDispatch* object, const IID& iid) {
  com::ComPtr<I> result;
  EXPECT_EQ(object->QueryInterface(iid, result.OutVoid()), S_OK);
  return result;
}

// Puts by value and by reference both fall into the default case and count as PropertyPut.
com::MemberKind KindOf(INVOKEKIND kind) {
  switch (kind) {
    case INVOKE_PROPERTYGET:
      return com::MemberKind::PropertyGet;
    case INVOKE_FUNC:
      return com::MemberKind::Method;
    default:
      return com::MemberKind::PropertyPut;
  }
}

// Collects name, dispatch id and kind from the type library and from the member table into two
// sets and compares them whole, so an entry that is missing, renamed or renumbered on either side
// fails. A property that can be read and written gives two entries that differ only in kind.
TEST_F(EmbeddingTest, TheTypeLibraryAndTheMemberTableAgree) {
  com::ComPtr<ITypeInfo> info;
  ASSERT_EQ(control->GetTypeInfo(0, 0, info.Out()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
  std::set<std::tuple<std::wstring, DISPID, com::MemberKind>> fromLibrary, fromTable;
  for (UINT i = 0; i < attributes->cFuncs; ++i) {
    FUNCDESC* function = nullptr;
    ASSERT_EQ(info->GetFuncDesc(i, &function), S_OK);
    com::Bstr name;
    info->GetDocumentation(function->memid, name.Out(), nullptr, nullptr, nullptr);
    // IDispatch's own members stand in a dispinterface's type info too.
    if (function->memid >= 0) fromLibrary.insert({name.Text(), function->memid, KindOf(function->invkind)});
    // The description belongs to the type info and must go back to it, which is why its fields are
    // copied into the set first.
    info->ReleaseFuncDesc(function);
  }
  info->ReleaseTypeAttr(attributes);
  for (const com::DispatchMember& member : PosPrinterCtrlMembers()) {
    fromTable.insert({member.name, member.dispid, member.kind});
  }
  EXPECT_EQ(fromLibrary, fromTable);
  // The sum is 219. Sets drop duplicates, so a table entry listed twice would pass the comparison
  // above but not raise this count.
  EXPECT_EQ(fromTable.size(), 145u + 33u + 1u /* PageModePrintArea */ + 3u + 33u + 4u);
}

TEST_F(EmbeddingTest, NamesResolveThroughTheTypeLibrary) {
  // The lower-case close checks that lookup ignores case, and SOError that a callback member
  // resolves like the others.
  const struct {
    const wchar_t* name;
    DISPID dispid;
  } cases[] = {{L"Open", 37}, {L"close", 35}, {L"ResultCode", 22}, {L"DrawRuledLine", 180},
               {L"OpenResult", 49}, {L"SOError", 3}};
  for (const auto& c : cases) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
    DISPID dispid = 0;
    EXPECT_EQ(control->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), S_OK) << c.name;
    EXPECT_EQ(dispid, c.dispid) << c.name;
  }
}

TEST_F(EmbeddingTest, ClassInfoNamesTheEventInterface) {
  auto classInfo = As<IProvideClassInfo2>(control.Get(), IID_IProvideClassInfo2);
  ASSERT_TRUE(classInfo);
  GUID events{};
  // A host asks here which interface to sink and then passes that id to FindConnectionPoint, so
  // both must name the same one.
  EXPECT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
  EXPECT_TRUE(IsEqualGUID(events, DIID__DRZPOSPrinterEvents));
  com::ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(classInfo->GetClassInfo(coclass.Out()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(coclass->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
  EXPECT_TRUE(IsEqualGUID(attributes->guid, CLSID_RZPOSPrinter));
  coclass->ReleaseTypeAttr(attributes);

  auto container = As<IConnectionPointContainer>(control.Get(), IID_IConnectionPointContainer);
  com::ComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(DIID__DRZPOSPrinterEvents, point.Out()), S_OK);
  // A sink for property changes is refused, so a host cannot watch the control's properties this
  // way.
  EXPECT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, point.Out()), CONNECT_E_NOCONNECTION);
}

TEST_F(EmbeddingTest, IsInvisibleAtRunTimeWithAFixedSize) {
  auto object = As<IOleObject>(control.Get(), IID_IOleObject);
  DWORD status = 0;
  EXPECT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  // In decimal this is 132497, the text the registration test expects under the class's MiscStatus
  // key, so the running control and the registry must change together.
  EXPECT_EQ(status, 0x20591u);
  SIZEL before{}, after{};
  ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &before), S_OK);
  EXPECT_GT(before.cx, 0);
  SIZEL larger{before.cx * 3, before.cy * 2};
  // The answer is not checked, since a refusal and an ignored request are equally good; what
  // counts is the extent read back.
  object->SetExtent(DVASPECT_CONTENT, &larger);
  ASSERT_EQ(object->GetExtent(DVASPECT_CONTENT, &after), S_OK);
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_EQ(after.cy, before.cy);
}

// Draws into a white memory bitmap of the given size; counts the pixels that are not white.
int DrawnPixels(IViewObject* view, int size) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  // Made from the screen's context because a new memory context holds a monochrome bitmap, and one
  // compatible with it would be monochrome too.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  RECT all{0, 0, size, size};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECTL bounds{0, 0, size, size};
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory, &bounds, nullptr, nullptr, 0), S_OK);
  int drawn = 0;
  for (int y = 0; y < size; ++y) {
    // The mask keeps the three colour bytes. A failed read gives 0xFFFFFFFF, which the mask turns
    // into white, so it is not counted as drawn.
    for (int x = 0; x < size; ++x) drawn += (GetPixel(memory, x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
  }
  // A bitmap cannot be deleted while it is selected into a context, so the previous one goes back
  // first.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return drawn;
}

TEST_F(EmbeddingTest, DrawsItsBitmapOnlyAtItsOwnSize) {
  auto view = As<IViewObject>(control.Get(), IID_IViewObject);
  // At 28 by 28 more than 392 of the 784 pixels must change; at 40 by 40 nothing may be drawn,
  // neither stretched nor centred.
  EXPECT_GT(DrawnPixels(view.Get(), 28), 28 * 28 / 2);
  EXPECT_EQ(DrawnPixels(view.Get(), 40), 0);
}

TEST_F(EmbeddingTest, PersistsItsVersion) {
  auto persist = As<IPersistStreamInit>(control.Get(), IID_IPersistStreamInit);
  CLSID clsid{};
  EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_RZPOSPrinter));
  com::ComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()), S_OK);
  EXPECT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  // The whole saved state is one DWORD, so the stream holds four bytes.
  EXPECT_EQ(stat.cbSize.QuadPart, sizeof(DWORD));
  LARGE_INTEGER start{};
  // Save leaves the position behind what it wrote, so without this seek the first Load would have
  // nothing to read.
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(persist->Load(stream.Get()), S_OK);
  EXPECT_EQ(persist->Load(stream.Get()), STG_E_READFAULT);  // nothing left to read
}

}  // namespace
}  // namespace rz::opos::testing
