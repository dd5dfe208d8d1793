#include "core/utils.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <limits>

namespace roz {

namespace {

TEST(WaitTimeTest, BlocksAboutTheTenthsWithoutProcessingEvents) {
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  QElapsedTimer clock;
  clock.start();
  waitTenths(1.5);
  EXPECT_GE(clock.elapsed(), 150);
  EXPECT_FALSE(fired);  // the window's events wait until the caller yields
  QCoreApplication::processEvents();
  EXPECT_TRUE(fired);
}

TEST(WaitTimeTest, ZeroNegativeAndNonFiniteReturnWithoutCalibrating) {
  QElapsedTimer clock;
  clock.start();
  waitTenths(0);
  waitTenths(-1);
  waitTenths(std::nan(""));
  waitTenths(-std::numeric_limits<double>::infinity());
  // A calibration would take seconds; these must not wait at all.
  EXPECT_LT(clock.elapsed(), 1000);
}

}  // namespace

}  // namespace roz
