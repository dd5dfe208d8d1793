// The number and name readers: decimals, numbers after a key, render names,
// the names and IDs a package's file name gives, typed and stored names and
// IDs, order strings and the settings file.
#include "core/name_check.h"
#include "formats/decimal_text.h"
#include "formats/model_package.h"
#include "formats/order_string.h"
#include "framesets/intake/intake.h"
#include "fuzz_input.h"
#include "startup/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace roz;
  const QByteArray bytes = fuzz::bytesOf(data, size);
  const QString text = QString::fromUtf8(bytes);
  // Only whether they crash counts; their results are not looked at.
  (void)parseDecimal(text);
  (void)formatDecimal(text);
  (void)numberAfterKey(bytes, static_cast<int32_t>(bytes.size()), QStringLiteral("Width="));
  RenderKey key;
  parseRenderName(text, key);
  QString out;
  modelNameFromFile(text, out);
  modelGroupIdFromFile(text, out);
  modelFolderName(text, out);
  nameProblem(text);
  storedNameProblem(text);
  exemplarNameProblem(text);
  checkId(text, IdKind::Group);
  isStoredId(text, IdKind::Instance);
  OrderLayout layout;
  parseOrderString(text, &layout);
  SettingsValues values;
  parseSettings(bytes, &values);
  return 0;
}
