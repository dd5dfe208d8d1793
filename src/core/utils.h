#pragma once
// Small routines every subsystem calls.
#include <QByteArray>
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
                    const QString& statusText = QString(),
                    const std::function<bool(const QString&)>& remove = {});
// The number (digits and ".") right after the first occurrence of key in the
// first count bytes of buffer; 0 when the key does not occur there.
double numberAfterKey(const QByteArray& buffer, int32_t count, const QString& key);
// "." as decimal separator and always a decimal part: "12" -> "12.0", "1,5" -> "1.5".
QString formatDecimal(const QString& text);
// Reads "," or "." as decimal separator, to six decimals (the rest cut off);
// a leading minus applies to the whole number.
double parseDecimal(const QString& text);
// Adds n to an ID below its top bit and keeps the top bit as it was.
int32_t offsetInstanceId(int32_t id, int32_t n);
// Blocks for about tenths/10 seconds without processing events; zero, a
// negative or a non-finite argument returns at once (no calibration is needed).
void waitTenths(double tenths);

}  // namespace roz
