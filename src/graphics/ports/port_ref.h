// A port pointer that empties itself when its port is deleted.
//
// The layout and drawing globals and the scopes that save and restore them hold ports they do
// not own; a port deleted while one of them points to it must not be used or put back later.
#pragma once

#include "graphics/ports/ports.h"

// Every live reference is on one list; a port's destructor empties those that point to it.
class oPortRefBase {
 public:
  oPortRefBase(const oPortRefBase&) = delete;
  oPortRefBase& operator=(const oPortRefBase&) = delete;

 protected:
  explicit oPortRefBase(oMeasurePort* port);
  ~oPortRefBase();
  oMeasurePort* port_;

 private:
  friend void oForgetPort(const oMeasurePort* port);
  oPortRefBase* prev_ = nullptr;
  oPortRefBase* next_ = nullptr;
};

// Empties every reference to port (the port's destructor calls it).
void oForgetPort(const oMeasurePort* port);

template <class Port>
class oPortRef : public oPortRefBase {
 public:
  oPortRef(Port* port = nullptr) : oPortRefBase(port) {}  // NOLINT: a drop-in for Port*
  oPortRef(const oPortRef& other) : oPortRefBase(other.get()) {}
  template <class Other>
  oPortRef(const oPortRef<Other>& other) : oPortRef(other.get()) {}  // NOLINT: as Port* from Other*
  oPortRef& operator=(Port* port) {
    port_ = port;
    return *this;
  }
  oPortRef& operator=(const oPortRef& other) { return *this = other.get(); }

  Port* get() const { return static_cast<Port*>(port_); }
  operator Port*() const { return get(); }  // NOLINT: a drop-in for Port*
  Port* operator->() const { return get(); }
};
