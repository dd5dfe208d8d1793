#pragma once
// The one summary line of a benchmark goal, in one shape for every goal:
//   SUMMARY <name> <figure>=<value> goal<=<bound> MET|NOT-MET <details>
//     cpu_ms=... ideal_cpu_ms=... cpu_ratio=... cores_used=... load=<1,5,15 min>
// so that bench/run_figures.sh can take the figure of each goal from many
// runs, and a reader sees beside it how much processor time the work took
// against its ideal, how many cores it kept busy on average (CPU time over
// wall time) and how busy the machine was (a figure taken on a loaded
// machine says little).
#include <sys/resource.h>
#include <time.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace roz {

namespace benchfix {

// The CPU time of the whole process so far (every thread, user and system).
inline double processCpuMillis() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The CPU time of the calling thread so far.
inline double threadCpuMillis() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The wall and process CPU time of turns of one piece of work, summed, and
// the wall time of each turn (for the median and the spread).
struct Spent {
  double wallMs = 0;
  double cpuMs = 0;
  std::vector<double> turnsMs;

  // Runs f once, measured; returns its wall time.
  template <typename F>
  double run(F&& f) {
    const double cpu0 = processCpuMillis();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    add(ms, processCpuMillis() - cpu0);
    return ms;
  }
  void add(double turnWallMs, double turnCpuMs) {
    wallMs += turnWallMs;
    cpuMs += turnCpuMs;
    turnsMs.push_back(turnWallMs);
  }
  int turns() const { return static_cast<int>(turnsMs.size()); }
  double meanMs() const { return turnsMs.empty() ? 0 : wallMs / turns(); }
  double meanCpuMs() const { return turnsMs.empty() ? 0 : cpuMs / turns(); }
};

// The median of the values (0 for none).
inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The load average over 1, 5 and 15 minutes as "a,b,c" ("?" where the system
// does not say).
inline std::string loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) return "?";
  const QList<QByteArray> fields = file.readAll().simplified().split(' ');
  if (fields.size() < 3) return "?";
  return (fields[0] + ',' + fields[1] + ',' + fields[2]).toStdString();
}

// One summary line, put together field by field and printed at the end.
class SummaryLine {
 public:
  explicit SummaryLine(const char* name) : text_(std::string("SUMMARY ") + name) {}

  // The goal's figure and its upper bound, with the verdict.
  SummaryLine& goal(const char* figure, double value, double atMost) {
    return add(figure, value, 3).raw(format("goal<=%.2f %s", atMost, value <= atMost ? "MET" : "NOT-MET"));
  }
  // A figure beside the goal, with the decimals given.
  SummaryLine& add(const char* key, double value, int decimals = 0) {
    return raw(format("%s=%.*f", key, decimals, value));
  }
  SummaryLine& add(const char* key, const QString& value) {
    return raw(std::string(key) + "=\"" + value.toStdString() + '"');
  }
  // The work's CPU time (mean per turn) against its ideal's, idealCpuMs
  // being the ideal's CPU time over as many turns (below 0: no ideal), and
  // the cores the work kept busy on average.
  SummaryLine& cpu(const Spent& work, double idealCpuMs = -1) {
    add("cpu_ms", work.meanCpuMs());
    if (idealCpuMs >= 0) {
      add("ideal_cpu_ms", idealCpuMs / std::max(1, work.turns()));
      add("cpu_ratio", idealCpuMs > 0 ? work.cpuMs / idealCpuMs : 0, 3);
    }
    return add("cores_used", work.wallMs > 0 ? work.cpuMs / work.wallMs : 0, 2);
  }
  // Prints the line with the load average of now.
  void print() {
    raw("load=" + loadAverage());
    std::printf("%s\n", text_.c_str());
    std::fflush(stdout);
  }

 private:
  template <typename... A>
  static std::string format(const char* f, A... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, f, args...);
    return buffer;
  }
  SummaryLine& raw(const std::string& field) {
    text_ += ' ' + field;
    return *this;
  }
  std::string text_;
};

}  // namespace benchfix

}  // namespace roz
