// The abstract ports: current-port discipline, the measuring-port factory and asserting defaults.
#include "graphics/ports/ports.h"

#include "foundation/objects/errors.h"
#include "graphics/ports/port_ref.h"
#include "graphics/ports/zone_ops.h"

namespace {
// Starts out as the target behind mMiscGrafPort, so measuring has a platform port to select before
// any other is installed.
oPlatformPort gMeasuringScratch;
}  // namespace

oPlatformPort* mThePlatformPort = nullptr;
oPlatformPort* mMiscGrafPort = &gMeasuringScratch;
oMeasurePort* currentport = nullptr;

// currentport is cleared directly because a virtual unsetPort call here would no longer reach the
// derived class. oForgetPort then nulls the references still pointing to this port, so a scope
// that restores one later gets null rather than a dangling pointer.
oMeasurePort::~oMeasurePort() {
  if (currentport == this) currentport = nullptr;
  oForgetPort(this);
}

// Both pointers get the same target, which is what lets mSetThePort recognise this port as already
// set.
void oMeasurePort::setPort() {
  mThePlatformPort = mMiscGrafPort;
  nativePort = mMiscGrafPort;
}

void oMeasurePort::unsetPort() { currentport = nullptr; }

void mSetThePort(oMeasurePort* port) {
  // Being currentport is not enough: mSetAnyPort can move the platform to the scratch target while
  // currentport stays put. The second test catches that and sets the port again. port must not be
  // null.
  if (port == currentport && port->nativePort == mThePlatformPort) return;
  // The old port is unset while it is still current, and currentport is assigned last because
  // oMeasurePort::unsetPort clears it, even when the same port is being set again.
  if (currentport) currentport->unsetPort();
  port->setPort();
  currentport = port;
}

void mResetThePort() {
  // Relies on unsetPort clearing currentport, as the measuring version does; with currentport
  // null, the shortcut in mSetThePort cannot match a live port.
  if (currentport) currentport->unsetPort();
}

void mSetAnyPort() {
  // A current port whose target is still selected serves for measuring as it is; otherwise the
  // scratch target is selected and currentport keeps its value.
  if (currentport && currentport->nativePort == mThePlatformPort) return;
  if (mThePlatformPort != mMiscGrafPort) mThePlatformPort = mMiscGrafPort;
}

void mSetAPortLikeThis(oMeasurePort* port) {
  // A measure-only port is not made current; it needs just some platform target, which saves
  // switching away from the drawing port.
  if (port->measureOnly)
    mSetAnyPort();
  else
    mSetThePort(port);
}

void oInitMeasurePort(oMeasurePort*) {}

// The caller owns the result. Its nativePort stays null until setPort runs.
oMeasurePort* oNewMeasurePort(int32_t scale, unsigned char measureOnly) {
  auto* port = new oMeasurePort;
  port->scale = scale;
  port->unit = oUnitForScale(scale);
  port->measureOnly = measureOnly != 0;
  oInitMeasurePort(port);
  return port;
}

// ---- oGraphPort defaults ----

void oGraphPort::drawString(const char* s, int font, int32_t x, int32_t y) {
  // Goes through the virtual deluxe form, so a device that overrides only that one also gets
  // drawString, in the port's current fore colour.
  drawDeluxeString(s, font, x, y, &fore, kModeOr);
}

void oGraphPort::startLine(int32_t w) { startDeluxeLine(w, &fore, 0, kModeOr); }

bool oGraphPort::saveIsOK(int32_t, int32_t, const oPoint*) { return false; }

// This override hides the measuring version that clears currentport, so a device that can become
// current must supply its own unsetPort and setPort.
void oGraphPort::unsetPort() { oAssertionFailure("oGr::unsetPort"); }
void oGraphPort::setPort() { oAssertionFailure("oGr::setPort"); }
void oGraphPort::drawDeluxeString(const char*, int, int32_t, int32_t, const oColor*,
                                  unsigned char) {
  oAssertionFailure("oGr::drawDeluxeString");
}
void oGraphPort::drawRotatedString(const char*, int, int32_t, int32_t, const oColor*,
                                   unsigned char, int) {
  oAssertionFailure("oGr::drawRotatedString");
}
void oGraphPort::drawAsianString(const unsigned short*, int, int32_t, int32_t, const oColor*,
                                 unsigned char, int) {
  oAssertionFailure("oGr::drawAsianString");
}
void oGraphPort::startDeluxeLine(int32_t, const oColor*, oLineStyle, unsigned char) {
  oAssertionFailure("oGr::startDeluxeLine");
}
void oGraphPort::moveTo(int32_t, int32_t) { oAssertionFailure("oGr::moveTo"); }
void oGraphPort::move(int32_t, int32_t) { oAssertionFailure("oGr::move"); }
void oGraphPort::lineTo(int32_t, int32_t) { oAssertionFailure("oGr::lineTo"); }
void oGraphPort::line(int32_t, int32_t) { oAssertionFailure("oGr::line"); }
void oGraphPort::dotAt(int32_t, int32_t) { oAssertionFailure("oGr::dotAt"); }
void oGraphPort::endLine() { oAssertionFailure("oGr::endLine"); }
void oGraphPort::paintZone(const oZone*, const oColor*) { oAssertionFailure("oGr::paintZone"); }
void oGraphPort::eraseZone(const oZone*) { oAssertionFailure("oGr::eraseZone"); }
void oGraphPort::eraseArea(oRegion*) { oAssertionFailure("oGr::eraseArea"); }
void oGraphPort::paintPolygon(int, const oPoint*, const oColor*, unsigned char, int32_t, int) {
  oAssertionFailure("oGr::paintPolygon");
}
void oGraphPort::frameZone(const oZone*, int32_t, const oColor*, oLineStyle, unsigned char) {
  oAssertionFailure("oGr::frameZone");
}
void oGraphPort::paintCircle(const oZone*) { oAssertionFailure("oGr::paintCircle"); }
void oGraphPort::integralSign(const oZone*, int32_t, int, int, int32_t, int) {
  oAssertionFailure("oGr::integralSign");
}
void oGraphPort::paintHorn(const oZone*, int32_t, int, unsigned char) {
  oAssertionFailure("oGr::paintHorn");
}
void oGraphPort::savePix(int32_t, int32_t, oPixMap*) { oAssertionFailure("oGr::savePix"); }
void oGraphPort::restorePix(int32_t, int32_t, oPixMap*) { oAssertionFailure("oGr::restorePix"); }
void oGraphPort::restoreStretch(const oZone*, oPixMap*) {
  oAssertionFailure("oGr::restoreStretch");
}
void oGraphPort::restoreColorize(int32_t, int32_t, oPixMap*, const oColor*, const oColor*) {
  oAssertionFailure("oGr::restoreColorize");
}
void oGraphPort::drawImage(int32_t, const oZone*, const oColor*, const oColor*, unsigned char) {
  oAssertionFailure("oGr::drawImage");
}
// The message is shortened to strImage, so a search for the method's full name will not find it.
void oGraphPort::stretchImage(int32_t, const oZone*) { oAssertionFailure("oGr::strImage"); }
void oGraphPort::clipToZone(const oZone*) { oAssertionFailure("oGr::clipToZone"); }
void oGraphPort::setColors(const oColor*, const oColor*) { oAssertionFailure("oGr::setColors"); }
