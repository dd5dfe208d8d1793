/*
 * Builds the model package's file name and its bytes. The bytes are the DBPF header, the model
 * text, then a one-entry index.
 */
#include "fakebat/fake_model_package.h"

#include <cstring>

#include "formats/dbpf.h"

namespace roz {

QString fakeModelFileName(const QString& modelName, uint32_t groupId) {
  // Example: ("FakeProp", 0x5AC4F00D) gives "SC4BAT-FakeProp-0x5ac4f00d-0x30000.SC4Model". The
  // group is padded to 8 lower-case digits, and the instance has no padding.
  return QStringLiteral("SC4BAT-%1-0x%2-0x%3.SC4Model")
      .arg(modelName)
      .arg(groupId, 8, 16, QLatin1Char('0'))
      .arg(kFakeModelInstance, 0, 16);
}

QByteArray fakeModelPackage(const QString& modelName, uint32_t groupId, const ModelSize& dims) {
  const auto number = [](double v) { return QString::number(v, 'f', 6); };
  const QByteArray model = QStringLiteral("<Model Name=\"%1\" Width=\"%2\" Height=\"%3\" Depth=\"%4\" />\r\n")
                               .arg(modelName, number(dims.width), number(dims.height), number(dims.depth))
                               .toUtf8();

  IndexEntry entry;
  entry.Type = kTypeModel;
  entry.Group = groupId;
  entry.Instance = kFakeModelInstance;
  // The entry sits right after the header and the index right after the entry. IndexOffset is
  // therefore the header size plus the text size, matching the order of concatenation below.
  entry.Offset = DbpfHeader::kSize;
  entry.Size = static_cast<uint32_t>(model.size());

  DbpfHeader header;
  std::memcpy(header.Magic, "DBPF", 4);
  header.MajorVersion = 1;
  header.MinorVersion = 0;
  header.IndexMajorVersion = 7;
  header.IndexCount = 1;
  header.IndexOffset = DbpfHeader::kSize + entry.Size;
  header.IndexSize = IndexEntry::kSize;

  return serializeDbpfHeader(header) + model + serializeDbpfIndex({entry});
}

}  // namespace roz
