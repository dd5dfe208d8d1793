#pragma once
// Reading the size of the model that the BAT exported into the temp folder.
// The package's bytes and the model names in its file name are read by
// formats/model_package.h.
#include <QString>

namespace roz {

// Reads App.folders.temp/ModelFile (a file name without folder) with
// parseModelSize into App.set.modelSize. False when the file cannot be read or
// is not a sound package; App.set.modelSize is then left as it was.
bool Read_ModelSize(const QString& ModelFile, QString* error = nullptr);

}  // namespace roz
