#pragma once
// Small helpers of the stand-in BAT's tests: whole files read and written,
// and one pixel's bytes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdint>

namespace roz {

namespace fakebatfix {

inline QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

inline void Put(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray Px(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  const char bytes[4] = {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r), static_cast<char>(a)};
  return QByteArray(bytes, 4);
}

}  // namespace fakebatfix

}  // namespace roz
