#pragma once
// The user's personal documents folder.
#include <QString>

namespace roz {

// Its path without a trailing separator; "" when it cannot be found. The folder
// is not created.
QString documentsFolder();

}  // namespace roz
