/*
 * Turns the build's version numbers into a ProgramVersion and into the about box's "Version a. b.
 * c" line.
 */
#include "startup/program_info.h"

#include "roz_version.h"

namespace roz {

ProgramVersion programVersion() { return {kVersionMajor, kVersionMinor, kVersionRevision}; }

QString versionLine(const ProgramVersion& version) {
  return QStringLiteral("Version %1. %2. %3").arg(version.majorNumber).arg(version.minorNumber).arg(version.revision);
}

}  // namespace roz
