// Pictures for work that refuses when memory runs out: a null picture of a
// real size and the test seam both throw std::bad_alloc; a picture of no size
// is never refused.
#include "core/picture_memory.h"

#include <gtest/gtest.h>

#include <new>

#include "platform/allocation_fault.h"

namespace roz {

namespace {

class PictureMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { clearAllocationFaults(); }
  void TearDown() override { clearAllocationFaults(); }
};

TEST_F(PictureMemoryTest, APictureWithoutMemoryThrows) {
  // A size no machine has: Qt gives a null picture (the sanitizer run lets
  // the allocator say no as a plain one does).
  EXPECT_THROW(allocatePicture(1 << 20, 1 << 20, QImage::Format_RGB32), std::bad_alloc);
  EXPECT_THROW(expectAllocated(QImage(), 3, 2), std::bad_alloc);
  EXPECT_NO_THROW(expectAllocated(QImage(), 0, 2));
  EXPECT_EQ(allocatePicture(3, 2, QImage::Format_RGB32).size(), QSize(3, 2));
  QImage indexed(4, 4, QImage::Format_Indexed8);
  EXPECT_EQ(convertedPicture(indexed, QImage::Format_RGB32).format(), QImage::Format_RGB32);
  EXPECT_TRUE(convertedPicture(QImage(), QImage::Format_RGB32).isNull());
}

// The seam refuses the allocation after the given number, once.
TEST_F(PictureMemoryTest, TheSeamRefusesOneChosenAllocation) {
  injectAllocationFailure(2);
  EXPECT_NO_THROW(allocatePicture(2, 2, QImage::Format_RGB32));
  EXPECT_NO_THROW(allocatePicture(2, 2, QImage::Format_RGB32));
  EXPECT_THROW(allocatePicture(2, 2, QImage::Format_RGB32), std::bad_alloc);
  EXPECT_NO_THROW(allocatePicture(2, 2, QImage::Format_RGB32));
  injectAllocationFailure();
  clearAllocationFaults();
  EXPECT_NO_THROW(allocatePicture(2, 2, QImage::Format_RGB32));
}

}  // namespace

}  // namespace roz
