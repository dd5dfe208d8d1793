#pragma once
// The model package of the stand-in BAT's export.
//
// File name: "SC4BAT-" (7 characters), the model name, "-0x", the group ID
// as 8 lower-case hex digits, "-0x30000" (the instance of the model entry)
// and ".SC4Model". The model name thus starts at the 8th character and ends
// before the next "-", and the group ID starts 24 characters before the end
// of the name, as the program reads them.
//
// Content: a DBPF 1.0 package (index version 7) holding one uncompressed
// entry of type 0x88777601 (group: the group ID, instance 0x30000) whose text
// names the model and gives Width="…", Height="…" and Depth="…" in metres
// with six decimals.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "core/box.h"

namespace roz {

inline constexpr uint32_t kFakeModelInstance = 0x30000;

QString fakeModelFileName(const QString& modelName, uint32_t groupId);
QByteArray fakeModelPackage(const QString& modelName, uint32_t groupId, const ModelSize& dims);

}  // namespace roz
