// Exports of RZSampleServer.dll, an in-process server of one class built with the COM kit.
#include <olectl.h>

#include "com/class_factory.h"
#include "com/server.h"
#include "sample_ids.h"
#include "sample_object.h"

namespace {

const rz::com::ClassEntry kClasses[] = {
    {rz::sample::kClassId, rz::sample::kProgId, L"RZ sample automation object", L"Apartment",
     &rz::com::ClassFactory<rz::sample::SampleObject>::GetClassObject},
};

}  // namespace

RZ_COM_SERVER_EXPORTS(kClasses)
