#pragma once
// The program's title and version as its about box shows them.
#include <QString>

namespace roz {

inline constexpr char kProgramTitle[] = "SC4ROZ";

struct ProgramVersion {
  int majorNumber = 0;
  int minorNumber = 0;
  int revision = 0;
};

// The version the program was built as, set once in the build files.
ProgramVersion programVersion();

// "Version " followed by the three numbers, each after ". " but the first:
// "Version 1. 1. 90".
QString versionLine(const ProgramVersion& version);

}  // namespace roz
