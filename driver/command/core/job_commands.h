#pragma once
// The commands that frame the raster data: cuts, marks, logos, drawer pulses, buzzer and the
// paper-layout block, each from the job's settings.
#include <cstdint>

#include "job.h"

namespace rz::cmnd {

bool SendCut(Job& job, int16_t cut, int16_t mark);     // page and end cuts
bool SendStartCut(Job& job);                           // the cut before the first page
bool SendMarkCommand(Job& job, int16_t mark);
bool PrintLogo(Job& job, int16_t key);
bool SendRotatedLogo(Job& job, int16_t key);           // GS e z, ESC { 1, logo, ESC { 0, GS e y
bool PulseBuzzer(Job& job);
bool PulseDrawer(Job& job, int drawer, int16_t pulseWidth);
bool SendPaperLayout(Job& job);

}  // namespace rz::cmnd
