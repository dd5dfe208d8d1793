#pragma once
// Small routines every subsystem calls.
#include <QByteArray>
#include <QString>
#include <cstdint>

// Deletes the files of a folder ("" pattern: all of them), never sub-folders.
void Del_Files(const QString& folder, const QString& pattern, const QString& statusText);
double Get_NumAfterKey(const QByteArray& buffer, int32_t count, const QString& key);
QString Fmt_Decimal(const QString& text);
double Val_Decimal(const QString& text);
int32_t Add_ID(int32_t id, int32_t n);
int32_t Inc_Long(int32_t& x);
// Blocks for about tenths/10 seconds without processing events; a negative
// argument is accepted and does nothing (no calibration is needed).
void Wait_Time(double tenths);
