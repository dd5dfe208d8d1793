#pragma once
// Readable failure output: a QString compared in EXPECT_EQ prints as its
// text, not as bytes. It must be declared beside QString (the global
// namespace) for the test framework to find it.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
