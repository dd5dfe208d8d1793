/*
 * Checks that stored exemplar options still match the model they were confirmed for, turns the
 * stored DXT bits into libsquish arguments, builds the output package name, and reads numeric IDs
 * from their hexadecimal texts.
 */
#include "package/exm_options.h"

#include <squish.h>

namespace roz {

bool optionsMadeFor(const ExmOptions& options, const FrameSet& set) {
  return options.modelName == set.modelName && options.groupIdText == set.groupIdText &&
         options.instanceIdText == set.instanceIdText;
}

bool optionsReadyForBuild(const ExmOptions& options, bool confirmed, const FrameSet& set, uint32_t groupId,
                          uint32_t instanceId) {
  // Both the texts and the numbers must match: a stored text "1A" with a window ID of 0x1A passes,
  // but a changed text or a changed ID fails.
  return confirmed && optionsMadeFor(options, set) && groupId == idFromText(options.groupIdText) &&
         instanceId == idFromText(options.instanceIdText);
}

SquishParams translateDxtFlags(uint32_t dxtFlags) {
  SquishParams p;
  p.flags = squish::kDxt3;
  // The fits exclude each other, in the order iterative, then cluster, then range. The range-fit
  // bit is never tested; range fit is simply what remains. kExmDxtFlags gives DXT3, range fit,
  // colour weighted by alpha and the perceptual weights.
  if (dxtFlags & kDxtIterativeClusterFit) {
    p.flags |= squish::kColourIterativeClusterFit;
  } else if (dxtFlags & kDxtClusterFit) {
    p.flags |= squish::kColourClusterFit;
  } else {
    p.flags |= squish::kColourRangeFit;
  }
  if (dxtFlags & kDxtWeightColourByAlpha) p.flags |= squish::kWeightColourByAlpha;
  if (dxtFlags & kDxtMetricPerceptual) p.metric = {0.2126f, 0.7152f, 0.0722f};
  return p;
}

namespace {

// Characters that Windows refuses in a file name, and the path separators.
bool isBadNameChar(QChar c) {
  // Control characters below 0x20 are also refused.
  if (c.unicode() < 0x20) return true;
  switch (c.unicode()) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return false;
  }
}

bool checkNamePart(const QString& part, const char* what, QString* error) {
  if (part.isEmpty()) {
    if (error) *error = QStringLiteral("The %1 is empty.").arg(QLatin1String(what));
    return false;
  }
  for (QChar c : part) {
    if (isBadNameChar(c)) {
      if (error)
        *error =
            QStringLiteral("The %1 \"%2\" holds a character a file name cannot hold.").arg(QLatin1String(what), part);
      return false;
    }
  }
  return true;
}

}  // namespace

bool makeDatName(const QString& modelName, const QString& groupIdText, const QString& instanceIdText, QString* out,
                 QString* error) {
  // The parts are checked in order, and only the first failure's reason is kept.
  if (!checkNamePart(modelName, "model name", error) || !checkNamePart(groupIdText, "group ID", error) ||
      !checkNamePart(instanceIdText, "instance ID", error)) {
    return false;
  }
  *out =
      modelName + QStringLiteral("-0x") + groupIdText + QStringLiteral("-0x") + instanceIdText + QStringLiteral(".Dat");
  return true;
}

uint32_t idFromText(const QString& text) {
  uint32_t value = 0;
  int digits = 0;
  for (const QChar c : text) {
    const int d = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
    // Reading stops at the first non-hex character or after 8 digits, so the value cannot
    // overflow. For example, "1a2b" gives 0x1A2B, "0x10" gives 0, and "123456789" gives
    // 0x12345678.
    if (d < 0 || digits == 8) break;
    value = (value << 4) | static_cast<uint32_t>(d);
    ++digits;
  }
  return value;
}

}  // namespace roz
