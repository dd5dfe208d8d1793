#include "package/exm_options.h"

#include <squish.h>

namespace roz {

bool optionsMadeFor(const ExmOptions& options, const FrameSet& set) {
  return options.modelName == set.modelName && options.GroupIdText == set.groupIdText &&
         options.InstanceIdText == set.instanceIdText;
}

bool optionsReadyForBuild(const ExmOptions& options, bool confirmed, const FrameSet& set, uint32_t groupId,
                          uint32_t instanceId) {
  return confirmed && optionsMadeFor(options, set) && groupId == IdText_Value(options.GroupIdText) &&
         instanceId == IdText_Value(options.InstanceIdText);
}

SquishParams Squish_Params(uint32_t dxtFlags) {
  SquishParams p;
  p.Flags = squish::kDxt3;
  if (dxtFlags & kDxtIterativeClusterFit) {
    p.Flags |= squish::kColourIterativeClusterFit;
  } else if (dxtFlags & kDxtClusterFit) {
    p.Flags |= squish::kColourClusterFit;
  } else {
    p.Flags |= squish::kColourRangeFit;
  }
  if (dxtFlags & kDxtWeightColourByAlpha) p.Flags |= squish::kWeightColourByAlpha;
  if (dxtFlags & kDxtMetricPerceptual) p.Metric = {0.2126f, 0.7152f, 0.0722f};
  return p;
}

namespace {

// Characters that Windows refuses in a file name, and the path separators.
bool Is_BadNameChar(QChar c) {
  if (c.unicode() < 0x20) return true;
  switch (c.unicode()) {
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
      return true;
    default:
      return false;
  }
}

bool Check_NamePart(const QString& part, const char* what, QString* error) {
  if (part.isEmpty()) {
    if (error) *error = QStringLiteral("The %1 is empty.").arg(QLatin1String(what));
    return false;
  }
  for (QChar c : part) {
    if (Is_BadNameChar(c)) {
      if (error) *error = QStringLiteral("The %1 \"%2\" holds a character a file name cannot hold.")
                              .arg(QLatin1String(what), part);
      return false;
    }
  }
  return true;
}

}  // namespace

bool Make_DatName(const QString& modelName, const QString& groupIdText,
                  const QString& instanceIdText, QString* out, QString* error) {
  if (!Check_NamePart(modelName, "model name", error) ||
      !Check_NamePart(groupIdText, "group ID", error) ||
      !Check_NamePart(instanceIdText, "instance ID", error)) {
    return false;
  }
  *out = modelName + QStringLiteral("-0x") + groupIdText + QStringLiteral("-0x") + instanceIdText +
         QStringLiteral(".Dat");
  return true;
}

uint32_t IdText_Value(const QString& text) {
  uint32_t value = 0;
  int digits = 0;
  for (const QChar c : text) {
    const int d = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
    if (d < 0 || digits == 8) break;
    value = (value << 4) | static_cast<uint32_t>(d);
    ++digits;
  }
  return value;
}

}  // namespace roz
