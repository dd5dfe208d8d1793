#pragma once
// The program's icon in every title bar: the picture installed for the
// desktop's menu (data/sc4roz.png), compiled in so that an unpacked build
// shows it too.
#include <QIcon>

namespace roz {

// The resource the icon is compiled in as.
inline constexpr char kProgramIconResource[] = ":/icons/sc4roz.png";

QIcon programIcon();

}  // namespace roz
