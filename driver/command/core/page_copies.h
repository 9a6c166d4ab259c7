#pragma once
// Multiple copies: the engine renders each page once and the plug-in repeats the page's
// bytes from its page copy, per page (uncollated) or per document (collated).
#include "job.h"

namespace rz::cmnd {

// At the start of every page (first page: decides whether copies are kept).
bool OpenPageCopy(Job& job);
// At the end of every page: uncollated copies are repeated here.
bool ClosePageCopy(Job& job);
// First thing at the end of the document: collated copies.
bool ReplayCollatedCopies(Job& job);

// Runs `send` with writing to the page copy switched off, between two flushes.
template <typename Send>
bool OutsidePageCopy(Job& job, Send&& send) {
  const bool was = job.out.CopyToPage();
  bool ok = job.out.Flush();
  job.out.SetCopyToPage(false);
  ok = send() && ok;
  ok = job.out.Flush() && ok;
  job.out.SetCopyToPage(was);
  return ok;
}

}  // namespace rz::cmnd
