// The list of live port references and their emptying when a port is deleted.
#include "graphics/ports/port_ref.h"

namespace {
// Constant-initialised, so references in static storage may link in at any time.
oPortRefBase* gFirstRef = nullptr;
}  // namespace

oPortRefBase::oPortRefBase(oMeasurePort* port) : port_(port), next_(gFirstRef) {
  if (next_) next_->prev_ = this;
  gFirstRef = this;
}

oPortRefBase::~oPortRefBase() {
  if (prev_) prev_->next_ = next_;
  else gFirstRef = next_;
  if (next_) next_->prev_ = prev_;
}

void oForgetPort(const oMeasurePort* port) {
  for (oPortRefBase* ref = gFirstRef; ref; ref = ref->next_)
    if (ref->port_ == port) ref->port_ = nullptr;
}
