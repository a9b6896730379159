// The display's shared state: its scope guard never leaves or puts back a deleted port.
#include "display/math/display_state.h"

#include <gtest/gtest.h>

#include "display_fixture.h"

namespace {

using DisplayStateTest = DisplayTest;

TEST_F(DisplayStateTest, APortDeletedBeforeOrInsideAGuardIsNeverPutBack) {
  // Deleted by its owner while the globals still held it, before the guard was taken.
  auto* earlier = new RecordingPort;
  SetDrawPort(earlier);
  delete earlier;
  EXPECT_TRUE(SizePort == nullptr);
  EXPECT_TRUE(DrawPort == nullptr);
  {
    oDisplayStateGuard guard;
    SetSizePort(port.get());
  }
  EXPECT_TRUE(SizePort == nullptr);
  EXPECT_TRUE(DrawPort == nullptr);

  // Deleted while a guard held it.
  auto* inner = new RecordingPort;
  SetDrawPort(inner);
  {
    oDisplayStateGuard guard;
    SetSizePort(port.get());
    delete inner;
  }
  EXPECT_TRUE(SizePort == nullptr);
  EXPECT_TRUE(DrawPort == nullptr);

  // A live port is put back with its metrics.
  SetSizePort(port.get());
  const int32_t sixteen = dSixteen;
  {
    oDisplayStateGuard guard;
    std::unique_ptr<oMeasurePort> printer(oNewMeasurePort(64, 1));
    SetSizePort(printer.get());
    EXPECT_EQ(dSixteen, 64);
  }
  EXPECT_TRUE(SizePort == port.get());
  EXPECT_EQ(dSixteen, sixteen);
}

}  // namespace
