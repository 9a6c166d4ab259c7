/*
 * Repeats pages from their stored bytes. The first page decides whether copies are kept; each page
 * end then replays its copy at once, or leaves it for the document end when collating. Output
 * picks the destination when it flushes, not when bytes are put, so buffered bytes are flushed
 * before copying is switched.
 */
#include "page_copies.h"

#include "job_commands.h"

namespace rz::cmnd {
namespace {

bool BottomLogoDue(const Job& job) {
  return job.priv.Logo_Bottom != 0 && job.RotatedLogos() && job.priv.PaperKind == 0;
}

bool SendPageCutAndFlush(Job& job) {
  return SendCut(job, job.priv.PaperCut_EndPage, job.priv.Mark_EndPage) && job.out.Flush();
}

bool WritePageCopy(Job& job, int page) {
  auto bytes = job.pages->Read(page);
  if (!bytes) return true;  // a copy that cannot be read is skipped
  return job.out.Put(*bytes) && job.out.Flush();
}

}  // namespace

bool OpenPageCopy(Job& job) {
  if (!job.pages) return true;
  bool ok = true;
  if (job.pageCount == 1) {
    job.copies = job.pub.dmCopies;
    if (job.copies > 1) {
      // Keeps the job's opening commands out of page 1's copy.
      ok = job.out.Flush();
      job.out.SetCopyToPage(true);
      job.collatePending = job.pub.dmCollate == 1;
    }
  }
  if (job.out.CopyToPage()) job.out.SetPageOpen(job.pages->Begin(job.pageCount));
  return ok;
}

bool ClosePageCopy(Job& job) {
  if (!job.pages || !job.out.CopyToPage() || !job.out.PageOpen()) return true;
  bool ok = job.out.Flush();
  job.pages->End();
  job.out.SetPageOpen(false);
  if (job.collatePending) return ok;
  job.out.SetCopyToPage(false);
  // Other pages carry their leading cut inside the copy; these two do not, so it is sent before
  // each repeat.
  const bool cutBefore = job.pageCount == 1 || (job.pageFlag == 1 && job.RotatedLogos());
  // The engine's own output is the first copy: copies = 3 runs this twice.
  for (int copy = 1; ok && copy < job.copies; ++copy) {
    if (cutBefore) ok = SendPageCutAndFlush(job);
    if (ok && copy == job.copies - 1 && job.pageFlag == 1 && BottomLogoDue(job)) {
      ok = SendRotatedLogo(job, job.priv.Logo_Bottom);
    }
    if (ok) ok = WritePageCopy(job, job.pageCount);
  }
  job.pages->Remove(job.pageCount);
  job.out.SetCopyToPage(true);
  return ok;
}

bool ReplayCollatedCopies(Job& job) {
  bool ok = job.out.Flush();
  job.out.SetCopyToPage(false);
  if (!job.collatePending || !job.pages) return ok;
  for (int copy = 1; ok && copy < job.copies; ++copy) {
    const bool lastCopy = copy == job.copies - 1;
    for (int page = 1; ok && page <= job.pageCount; ++page) {
      const bool lastPage = page == job.pageCount;
      if (page == 1 || (lastPage && job.RotatedLogos())) ok = SendPageCutAndFlush(job);
      if (ok && lastPage && lastCopy && BottomLogoDue(job)) {
        ok = SendRotatedLogo(job, job.priv.Logo_Bottom);
      }
      if (ok) ok = WritePageCopy(job, page);
    }
  }
  // Runs after a failure too, so no page copy is left behind.
  for (int page = 1; page <= job.pageCount; ++page) job.pages->Remove(page);
  job.collatePending = false;
  return ok;
}

}  // namespace rz::cmnd
