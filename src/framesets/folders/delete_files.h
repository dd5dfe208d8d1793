#pragma once
// Removing the files of a folder that match a pattern, as the BAT run does
// with the renders and night pictures it has taken in.
#include <QString>
#include <cstdint>
#include <functional>

#include "core/job_context.h"

namespace roz {

// Deletes the files of a folder ("" pattern: all of them; else those whose
// names match the pattern, "*" and "?" as wildcards, letter case ignored),
// never sub-folders. A non-empty status text is shown first as the job's
// progress, then the job yields once. Does nothing for the folder "". Returns
// how many matching files could not be deleted (they are skipped, the others
// still go), 0 when all went or there were none. remove deletes one file by
// path (a forced delete when empty).
int32_t deleteFiles(const QString& folder, const QString& pattern, JobContext& context,
                    const QString& statusText = QString(), const std::function<bool(const QString&)>& remove = {});

}  // namespace roz
